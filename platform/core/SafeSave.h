#pragma once
// Files written whole or not at all: the bytes go to a temporary file beside the target,
// reach the disk, and only then take the target's place in one rename, so that a failure
// or a crash at any moment leaves either the old file or the whole new one.
//
// Each save's temporary file is its own: a file without a name (O_TMPFILE), which a killed
// save leaves nowhere, named only for the instant of the rename; where the file system makes
// none, a fresh name "<file>.saving-XXXXXXXX" made exclusively (<file> cut where the whole would
// be longer than the file system takes, see NameBeside). Neither follows a link nor
// writes, takes or removes any file that was there before, so two saves at once, a link
// planted beside the file, or a file left by a killed save cannot mix into a save.
#include <string>
#include <string_view>
#include <ctime>
#include <sys/types.h>

#include "platform/core/Types.h"

struct stat;

// Why a save failed, told from the system's error number: a full disk is "the disk is full";
// Creating is true where the file (in Folder) was to be made.
AnsiString SaveErrorWhy(int Error, bool Creating, const AnsiString& Folder = AnsiString());

// Gives the unnamed file File (made with O_TMPFILE) the name Name, only where there is nothing
// of that name (errno EEXIST otherwise): what it holds appears with its name, never before.
bool LinkUnnamed(int File, const AnsiString& Name);

// A name in the folder of Path made of Prefix, Path's file name and Suffix, as long as that folder's
// file system takes (NAME_MAX); where the whole would be longer, the file name is cut (at a
// character's start) and a digest of the whole of it put after the cut, so that two files' names
// stay two, and one file's name gives the same every time. The folder's path is not included.
AnsiString NameBeside(const AnsiString& Path, const AnsiString& Prefix, const AnsiString& Suffix);

// Brings the entries of the folder holding Path (a new name, a rename, a removal) to the disk.
void SyncFolderOf(const AnsiString& Path);

// What a file was when a save first looked at it: another program that writes it, or puts
// another file in its place, changes one of these.
struct TFileLook {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified = {};
    timespec Changed = {};
    nlink_t Links = 0;
};
bool operator==(const TFileLook& A, const TFileLook& B);
TFileLook LookOf(const struct stat& St);
// The file a save of Path replaces (SavedPath(Path)) as it is now.
TFileLook LookAt(const AnsiString& Path);

// Why a save of Path, whose file was First when looked at, is refused before it starts ("" when
// it is not): see TSafeSave.
AnsiString SaveRefusal(const AnsiString& Path, const TFileLook& First);

// One save of a file. Bytes are gathered in a large buffer and written in large blocks; the
// disk is set to work on what was written while the rest is still being made, so that the
// final sync waits only for the last blocks. Given up (or destroyed uncommitted), the
// temporary file goes and the target stays as it was.
class TSafeSave {
public:
    // Opens a temporary file of its own beside SavedPath(Path) (through a symbolic link, the
    // file it names is the target, created when it does not exist yet), with the target's
    // permissions (a new file's: 0666 less the umask); IsOpen() is false when it cannot, with
    // Why(), and refused when the target may not be written, has more names
    // than this one (replacing it would change one of them only), or is named by a link that
    // leads into no folder. First is what the target was when the save first looked at it
    // (read it); by default, now.
    explicit TSafeSave(const AnsiString& Path);
    TSafeSave(const AnsiString& Path, const TFileLook& First);
    ~TSafeSave();
    TSafeSave(const TSafeSave&) = delete;
    TSafeSave& operator=(const TSafeSave&) = delete;

    bool IsOpen() const { return FFile >= 0; }
    // Appends Bytes; false once any write has failed (the save can then only fail).
    bool Write(std::string_view Bytes);
    // Appends the bytes of the file FileName; false when it cannot be read or a write fails.
    bool WriteFileOf(const AnsiString& FileName);
    // A name by which a library that writes only to a file it opens by name writes this save's
    // own file (it then writes the whole of it, Write not used).
    AnsiString OwnFileName() const;
    // Writes the rest, syncs the data to the disk, closes, renames onto the target and
    // syncs the folder. On any failure, an earlier write error included, the temporary
    // file is removed, the target stays as it was and false is returned. Last, just before the
    // rename, the target must still be the file first looked at: one another program changed
    // or replaced meanwhile is left as that program left it (Changed()). Saves of this program
    // into one folder take that last look and rename one at a time, so of two saves into one
    // file at once the later one sees the earlier one's file and is refused. Without
    // SyncFolder the folder is not synced: the file is still whole at any crash, but a power cut
    // may take it back to the old one until the caller syncs the folder (SyncFolderOf).
    bool Commit(bool SyncFolder = true);
    // Closes and removes the temporary file.
    void Abandon();
    // Why the save was refused or failed, for the user ("" while it has not).
    const AnsiString& Why() const { return FWhy; }
    // Whether the commit was refused because another program changed the target.
    bool Changed() const { return FChanged; }

private:
    bool Flush();
    bool WriteOut(const char* Data, size_t Size);
    bool Fail(int Error, bool Creating = false);
    bool Publish(bool SyncFolder);
    void Discard();

    AnsiString FPath;
    TFileLook FFirst;
    AnsiString FWhy;
    bool FChanged = false;
    int FFile = -1;
    AnsiString FTemp; // the temporary file's name; "" while it has none
    bool FFailed = false;
    std::string FBuffer;
    off_t FWritten = 0; // bytes handed to the system
    off_t FStarted = 0; // bytes the disk was set to write
};
