/*
 * Checks INI files and streams against the exact bytes on disk. The INI cases prepare a file or
 * make sure it is absent, work on it through TIniFile or TMemIniFile, then compare the raw bytes
 * or read them back through a second object. TIniFile puts each change on disk at once, while
 * TMemIniFile holds changes until UpdateFile. Text passes in and out of both as UTF-8, whatever
 * encoding the file has. The cases share the folder TestDir("ini"), so each needs file names of
 * its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/IniFiles.h"
#include "platform/core/Streams.h"

#include "tests/support/TestSupport.h"

TEST(IniFile, WritesThroughWithCrLfAndReadsBack)
{
    auto name = (TestDir("ini") / "setup.ini").string();
    // A file left by an earlier run would be loaded first, and its keys would spoil the byte
    // comparison below.
    std::filesystem::remove(name);
    {
        TIniFile ini(name);
        ini.WriteString("Port", "Name", "COM3");
        ini.WriteInteger("Port", "Baud", 9600);
        ini.WriteBool("Log", "On", true);
        ini.WriteFloat("Log", "Level", 1.5);
    }
    // An empty line parts two sections but does not follow the last one. A true value is stored as
    // 1.
    EXPECT_EQ(ReadBytes(name), "[Port]\r\nName=COM3\r\nBaud=9600\r\n\r\n[Log]\r\nOn=1\r\nLevel=1.5\r\n");
    TIniFile back(name);
    EXPECT_EQ(back.ReadString("PORT", "name", "?"), "COM3"); // sections and keys ignore case
    EXPECT_EQ(back.ReadInteger("Port", "Baud", 0), 9600);
    EXPECT_TRUE(back.ReadBool("Log", "On", false));
    EXPECT_DOUBLE_EQ(back.ReadFloat("Log", "Level", 0), 1.5);
    EXPECT_EQ(back.ReadString("Port", "Missing", "dflt"), "dflt");
    EXPECT_EQ(back.ReadInteger("Port", "Name", -1), -1); // not a number
}

TEST(IniFile, ReadsLfFilesAndKeepsCommentsWhenWritingBack)
{
    auto name = TestDir("ini") / "lf.ini";
    // The input mixes what a hand-edited file may hold: bare LF ends, blanks around "=", a
    // hexadecimal number and a value that contains "=" itself.
    WriteBytes(name, "; settings\n[A]\nx = 1\n; note\ny=0x1F\n\n[b]\nz=text with = sign\n");
    TIniFile ini(name.string());
    EXPECT_EQ(ini.ReadInteger("a", "X", 0), 1);
    // The 0x prefix is honoured: 0x1F is 1 x 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("A", "y", 0), 31);
    // Only the first "=" parts key from value; later ones belong to the value.
    EXPECT_EQ(ini.ReadString("B", "z", ""), "text with = sign");
    TStringList sections, keys, values;
    ini.ReadSections(&sections);
    // Names come back in the file's own spelling, "b" here, although lookups with "B" find the
    // section.
    EXPECT_EQ(sections.CommaText(), "A,b");
    ini.ReadSection("A", &keys);
    // The "; note" line between the two keys is not listed as a key.
    EXPECT_EQ(keys.CommaText(), "x,y");
    ini.ReadSectionValues("A", &values);
    EXPECT_EQ(values.Values("y"), "0x1F");
    EXPECT_TRUE(ini.SectionExists("B"));
    EXPECT_TRUE(ini.ValueExists("A", "Y"));
    EXPECT_FALSE(ini.ValueExists("A", "q"));

    // The three edits reach the disk while the object is still open. The new key goes after the
    // last key of its section, before the empty line, and the LF ends become CR LF throughout.
    ini.WriteString("A", "w", "new");
    ini.DeleteKey("A", "x");
    ini.EraseSection("b");
    EXPECT_EQ(ReadBytes(name), "; settings\r\n[A]\r\n; note\r\ny=0x1F\r\nw=new\r\n\r\n");
}

TEST(IniFile, MemIniFileWritesOnlyOnUpdate)
{
    auto name = TestDir("ini") / "mem.ini";
    std::filesystem::remove(name);
    TMemIniFile ini(name.string());
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(std::filesystem::exists(name));
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(name), "[S]\r\nk=v\r\n");
}

// Each write of a setting leaves what is beside the file alone: a link planted at the name an
// earlier save wrote its temporary file under is not followed, the user's own file of that
// name stays, and nothing is left beside the file.
TEST(IniFile, WritesLeaveWhatIsBesideTheFileAlone)
{
    const auto folder = TestDir("ini") / "beside";
    // create_symlink throws when the link already exists, so the folder has to start empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string name = (folder / "s.ini").string(), victim = (folder / "victim.txt").string();
    WriteBytes(victim, "the victim");
    std::filesystem::create_symlink(victim, name + ".saving");
    WriteBytes(name + ".part", "mine");
    {
        TIniFile ini(name);
        ini.WriteString("S", "a", "1");
        // A second write checks that saving works again over a file just saved, with the first key
        // kept.
        ini.WriteString("S", "b", "2");
    }
    // Had the planted link been moved into place as the saved file, the name itself would now be a
    // link.
    EXPECT_FALSE(std::filesystem::is_symlink(name));
    EXPECT_EQ(ReadBytes(name), "[S]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(ReadBytes(victim), "the victim");
    EXPECT_EQ(ReadBytes(name + ".part"), "mine");
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"s.ini", "s.ini.part", "s.ini.saving", "victim.txt"}));
}

// The refusal names the file and says why.
TEST(IniFile, UnwritableFileRaisesTheIniError)
{
    const auto folder = (TestDir("ini") / "no-such-dir").string();
    auto name = folder + "/x.ini";
    // Opening under a folder that does not exist raises nothing; only the write does.
    TIniFile ini(name);
    EXPECT_EQ(ErrorOf([&] { ini.WriteString("S", "k", "v"); }),
              "EIniFileException: Unable to write to " + name + ": the folder " + folder + " does not exist");
}

namespace {

// Widens each byte with a zero byte, so it is right for ASCII text only. Little-endian "[" gives
// FF FE 5B 00, the mark included.
std::string Utf16(const std::string& Ascii, bool BigEndian)
{
    std::string out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : Ascii)
        out += BigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

} // namespace

// A marked file keeps its first section and is written back in its own encoding.
TEST(IniFile, ReadsUtf8AndUtf16FilesByTheirMark)
{
    // Twenty sections let the count show a lost first one: a mark taken as part of the "[S1]" line
    // would leave 19.
    std::string text;
    for (int i = 1; i <= 20; ++i)
        text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    // For UTF-16 the expected start is four bytes, the mark and "[", so the width and byte order
    // of the text are checked too.
    const struct { const char* Name; std::string Bytes; std::string Mark; } files[] = {
        {"bom8.ini", "\xEF\xBB\xBF" + text, "\xEF\xBB\xBF"},
        {"le16.ini", Utf16(text, false), Utf16("[", false)},
        {"be16.ini", Utf16(text, true), Utf16("[", true)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        auto name = (TestDir("ini") / f.Name).string();
        WriteBytes(name, f.Bytes);
        TIniFile ini(name);
        TStringList sections;
        ini.ReadSections(&sections);
        EXPECT_EQ(sections.Count(), 20);
        EXPECT_EQ(ini.ReadInteger("S1", "k", 0), 1);
        EXPECT_EQ(ini.ReadInteger("S20", "k", 0), 20);
        ini.WriteString("S1", "k", "\xC3\xA9"); // e acute
        TIniFile back(name);
        EXPECT_EQ(back.ReadString("S1", "k", ""), "\xC3\xA9");
        EXPECT_EQ(ReadBytes(name).substr(0, f.Mark.size()), f.Mark);
    }
}

// A file is read in its own encoding, Windows-1252 where its bytes are not UTF-8, and
// written back in it: unchanged, byte for byte, when nothing changed.
TEST(IniFile, FilesKeepTheEncodingTheyWereReadIn)
{
    // The literal is split before the last "e" because a hex escape takes every hex digit that
    // follows it.
    const std::string body = "; caf\xC3\xA9 menu\r\n[Caf\xC3\xA9]\r\nName=cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\r\n";
    const std::string body1252 = "; caf\xE9 menu\r\n[Caf\xE9]\r\nName=cr\xE8me br\xFBl\xE9" "e\r\n";
    std::string body16;
    for (char c : body1252)
        body16 += std::string{c, '\0'}; // these characters are all below U+0100
    // The UTF-16 addition has 11 characters, so 22 bytes; the length is given since the literal
    // holds zero bytes. The euro sign, U+20AC, is stored as AC 20. The split before "3" keeps "\0"
    // from being read as the octal escape "\03".
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Added; // "Price=<euro> 3" as the file holds it
    } files[] = {
        {"utf8.ini", body, "Price=\xE2\x82\xAC 3\r\n"},
        {"ansi.ini", body1252, "Price=\x80 3\r\n"},
        {"bom8.ini", "\xEF\xBB\xBF" + body, "Price=\xE2\x82\xAC 3\r\n"},
        {"le16.ini", "\xFF\xFE" + body16, std::string("P\0r\0i\0c\0e\0=\0\xAC\x20 \0" "3\0\r\0\n\0", 22)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        const auto name = (TestDir("ini") / f.Name).string();
        WriteBytes(name, f.Bytes);
        {
            TMemIniFile ini(name);
            EXPECT_EQ(ini.ReadString("caf\xC3\xA9", "name", ""), "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e");
            ini.UpdateFile();
        }
        EXPECT_EQ(ReadBytes(name), f.Bytes);
        TIniFile ini(name);
        // The section is the last in the file, so the new key lands at the very end and the
        // expected bytes are the old ones plus the addition.
        ini.WriteString("Caf\xC3\xA9", "Price", "\xE2\x82\xAC 3");
        EXPECT_EQ(ReadBytes(name), f.Bytes + f.Added);
        EXPECT_EQ(TIniFile(name).ReadString("Caf\xC3\xA9", "Price", ""), "\xE2\x82\xAC 3");
    }
}

// A character Windows-1252 lacks is not turned into "?": the file becomes UTF-8.
TEST(IniFile, AWindows1252FileTakesUtf8RatherThanLoseACharacter)
{
    const auto name = (TestDir("ini") / "ohm.ini").string();
    WriteBytes(name, "[Range]\r\nUnit=\xB5" "F\r\n");
    TIniFile ini(name);
    ini.WriteString("Range", "Load", "50 \xCE\xA9"); // Greek capital omega
    // The whole file is converted, not just the new line: the micro sign goes from B5 to C2 B5. No
    // UTF-8 mark is added.
    EXPECT_EQ(ReadBytes(name), "[Range]\r\nUnit=\xC2\xB5" "F\r\nLoad=50 \xCE\xA9\r\n");
    TIniFile back(name);
    EXPECT_EQ(back.ReadString("Range", "Unit", ""), "\xC2\xB5" "F");
    EXPECT_EQ(back.ReadString("Range", "Load", ""), "50 \xCE\xA9");
}

// A file whose text is not what its mark says is refused, and a memory file reloaded from
// one keeps what it held.
TEST(IniFile, TextThatIsNotItsEncodingIsRefusedNotReadInPart)
{
    // UTF-16 without its mark, a marked file cut in the middle of a character, and
    // Windows-1252 behind a UTF-8 mark.
    const std::string utf16 = Utf16("[A]\r\nk=1\r\n", false);
    // The full text is 22 bytes: the mark and ten characters. Dropping the first two removes the
    // mark, and dropping the last leaves half a character. In the third file E9 would open a
    // three-byte UTF-8 sequence, but a CR follows.
    const struct { const char* Name; std::string Bytes; } files[] = {
        {"nomark16.ini", utf16.substr(2)},
        {"odd16.ini", utf16.substr(0, utf16.size() - 1)},
        {"bom8ansi.ini", "\xEF\xBB\xBF[A]\r\nk=caf\xE9\r\n"},
    };
    const auto kept = (TestDir("ini") / "kept.ini").string();
    WriteBytes(kept, "[A]\r\nk=kept\r\n");
    for (const auto& f : files) {
        auto name = (TestDir("ini") / f.Name).string();
        WriteBytes(name, f.Bytes);
        EXPECT_EQ(ErrorOf([&] { TIniFile ini(name); }), "EIniFileException: Unable to read " + name + ": not a text file");
        TMemIniFile mem(kept);
        // Rename with true reloads from the new name, so a failed load must not have cleared the
        // sections already held.
        EXPECT_EQ(ErrorOf([&] { mem.Rename(name, true); }), "EIniFileException: Unable to read " + name + ": not a text file");
        EXPECT_EQ(mem.ReadString("A", "k", ""), "kept") << f.Name;
    }
}

TEST(Streams, FileStreamModesAndErrors)
{
    auto name = (TestDir("ini") / "stream.bin").string();
    {
        TFileStream f(name, fmCreate | fmShareExclusive);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
    }
    {
        TFileStream f(name, fmOpenReadWrite);
        // Offsets count from zero: 6 is the "w" of "world".
        f.Seek(6, soBeginning);
        f.WriteBuffer("W", 1);
        f.SetPosition(0);
        char buf[5];
        f.ReadBuffer(buf, 5);
        EXPECT_EQ(std::string(buf, 5), "hello");
        EXPECT_EQ(f.Position(), 5);
        char more[20];
        // Read may return fewer bytes than asked: from position 5 of 11 only 6 are left.
        EXPECT_EQ(f.Read(more, 20), 6);
        EXPECT_EQ(std::string(more, 6), " World");
        // Three bytes remain from position 8. ReadBuffer needs all ten, so it raises where Read
        // would give a short count.
        f.SetPosition(8);
        EXPECT_EQ(ErrorOf([&] { f.ReadBuffer(more, 10); }), "EReadError: Stream read error");
    }
    auto missing = (TestDir("ini") / "missing.bin").string();
    EXPECT_EQ(ErrorOf([&] { TFileStream f(missing, fmOpenRead); }),
              "EFOpenError: Cannot open file \"" + missing + "\". No such file or directory");
    auto bad = (TestDir("ini") / "no-dir" / "x.bin").string();
    // fmCreate makes the file but not the folder it belongs in.
    EXPECT_EQ(ErrorOf([&] { TFileStream f(bad, fmCreate); }),
              "EFCreateError: Cannot create file \"" + bad + "\". No such file or directory");
}

TEST(Streams, AFailedReadIsReportedNotTakenForTheEnd)
{
    // Reading a folder fails even for root: the stream says so instead of giving 0 bytes.
    const int fd = ::open(TestDir("ini").c_str(), O_RDONLY | O_CLOEXEC);
    // Opening a folder read-only succeeds on Linux; it is the read that fails.
    ASSERT_GE(fd, 0);
    {
        THandleStream s(fd);
        char buf[8];
        EXPECT_EQ(s.Read(buf, sizeof buf), -1);
        EXPECT_EQ(ErrorOf([&] { s.ReadBuffer(buf, sizeof buf); }), "EReadError: Stream read error");
    }
    ::close(fd);
}

TEST(Streams, MemoryAndStringStreamsCopy)
{
    TStringStream src("0123456789");
    src.SetPosition(2);
    TMemoryStream mem;
    // With a count, copying starts at the source's current position, so this takes "23456" and
    // leaves the source at 7.
    EXPECT_EQ(mem.CopyFrom(&src, 5), 5);
    EXPECT_EQ(mem.Size(), 5);
    TStringStream all;
    all.CopyFrom(&src, 0); // 0 copies the whole source
    EXPECT_EQ(all.DataString(), "0123456789");
    // The copy left the position at the end; without going back to 0 there would be nothing to
    // read for the next one.
    mem.SetPosition(0);
    TStringStream dst;
    dst.CopyFrom(&mem, mem.Size());
    EXPECT_EQ(dst.DataString(), "23456");
    dst.SetPosition(1);
    EXPECT_EQ(dst.ReadString(3), "345");
    // Shrinking cuts the stream to its new size.
    mem.SetSize(2);
    EXPECT_EQ(mem.Size(), 2);
}
