#pragma once
// Files written whole or not at all: the bytes go to a temporary file beside the target,
// reach the disk, and only then take the target's place in one rename, so that a failure
// or a crash at any moment leaves either the old file or the whole new one.
#include <string>
#include <string_view>
#include <ctime>
#include <sys/types.h>

#include "platform/core/Types.h"

struct stat;

// The temporary file a save of Path writes ("<Path>.saving").
AnsiString SavingPath(const AnsiString& Path);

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
    // Opens SavingPath of SavedPath(Path) for writing (through a symbolic link, the file it
    // names is the target, created when it does not exist yet); IsOpen() is false when it
    // cannot, and refused, with Why(), when the target may not be written, has more names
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
    // Writes the rest, syncs the data to the disk, closes, renames onto the target and
    // syncs the folder. On any failure, an earlier write error included, the temporary
    // file is removed, the target stays as it was and false is returned. Last, just before the
    // rename, the target must still be the file first looked at: one another program changed
    // or replaced meanwhile is left as that program left it (Changed()).
    bool Commit();
    // Closes and removes the temporary file.
    void Abandon();
    // Why the save was refused, for the user ("" for a failure of the system's own).
    const AnsiString& Why() const { return FWhy; }
    // Whether the commit was refused because another program changed the target.
    bool Changed() const { return FChanged; }

private:
    bool Flush();
    bool WriteOut(const char* Data, size_t Size);

    AnsiString FPath;
    TFileLook FFirst;
    AnsiString FWhy;
    bool FChanged = false;
    int FFile = -1;
    bool FFailed = false;
    std::string FBuffer;
    off_t FWritten = 0; // bytes handed to the system
    off_t FStarted = 0; // bytes the disk was set to write
};
