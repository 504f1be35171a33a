#pragma once
// What the grid's file formats share: the progress event, the HTML settings
// object, and the helpers that read and write 8-bit text files.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "components/grid/Ravobj.h"
#include "platform/core/CodePages.h"
#include "platform/core/Component.h"

class TRavArodozIdad;
class TSafeSave;
class TStream;

using TGridProgressEvent = std::function<void(TObject* Sender, short Progress)>;

// Options of the HTML export, owned by the grid.
class THTMLSettings : public TPersistent {
public:
    THTMLSettings();
    ~THTMLSettings() override;
    void Assign(TPersistent* Source) override;

    bool SaveColor = true;
    bool SaveFonts = true;
    AnsiString FooterFile;
    AnsiString HeaderFile;
    int BorderSize = 1;
    int CellSpacing = 0;
    int CellPadding = 0;
    AnsiString TableStyle;
    AnsiString PrefixTag;
    AnsiString SuffixTag;
    int Width = 100;
    TIntList* ColWidths() const { return FColWidths.get(); }
    bool XHTML = false;

private:
    std::unique_ptr<TIntList> FColWidths;
};

namespace RavgridFile {

// The program's text in an 8-bit file (Windows-1252, or code page 850 with the OEM conversion) and back.
AnsiString ToFile(const AnsiString& Text, bool Oem = false);
AnsiString FromFile(const AnsiString& Bytes, bool Oem = false);

// Whether a text file or stream of Bytes bytes can hold the grid its header claims. Every
// column has a width line, so there are never more columns than bytes. Rows have no line of
// their own (a grid of a million empty rows is written in a few bytes), so any row count up
// to kRowsWithoutBytes, far above a real grid, is taken from any file; beyond it a row must
// cost the file a byte. This keeps a damaged header from making a grid of a billion rows,
// over which every later save, sort or print would run for minutes.
constexpr long long kRowsWithoutBytes = 1LL << 24;
inline bool HeaderFits(long long Cols, long long Rows, long long Bytes)
{
    return Cols >= 0 && Rows >= 0 && Cols <= Bytes && Rows <= std::max(Bytes, kRowsWithoutBytes);
}

// A whole file's bytes; false when it cannot be opened.
bool ReadAll(const AnsiString& FileName, AnsiString& Data);

// The text of a file's (or stream's) bytes: bytes that start with a byte order mark hold
// UTF-8 or UTF-16 text, decoded to the program's text (Marked); false when the text does
// not match its mark. Bytes without a mark stay as they are, 8-bit text in the code page.
bool DecodeText(AnsiString& Data, bool& Marked);

// Lines of a file's bytes: a line ends at LF or CR LF, a CR not followed by LF
// is dropped; a last line without its end counts, an end of file after a line end adds none.
// A file that starts with a byte order mark holds UTF-8 or UTF-16 text and is read as such;
// one without holds 8-bit text in the code page, which Text turns into the program's text.
class TLineReader {
public:
    // Raises VEvoRaraVedad naming FileName when the text does not match its mark.
    TLineReader(AnsiString Data, const AnsiString& FileName);
    // The text the lines are read from (without the mark).
    const AnsiString& Data() const { return FData; }
    // Bytes of a line as the program's text.
    AnsiString Text(const AnsiString& Bytes, bool Oem = false) const { return FMarked ? Bytes : FromFile(Bytes, Oem); }
    // Whether the lines are UTF-8 text (the file had a mark), whose characters are not bytes.
    bool Marked() const { return FMarked; }
    bool Next(AnsiString& Line);
    bool AtEnd() const { return FPos >= FData.size(); }
    size_t Pos() const { return FPos; }
    void SetPos(size_t Pos) { FPos = Pos; }

private:
    AnsiString FData;
    size_t FPos = 0;
    bool FMarked = false;
};

// An output file; every line is written with CR LF, or with the line end of the file
// appended to. Write errors raise EInOutError "Cannot write file <name>: <reason>".
class TTextWriter {
public:
    TTextWriter();
    ~TTextWriter();
    TTextWriter(const TTextWriter&) = delete;
    TTextWriter& operator=(const TTextWriter&) = delete;
    // Creates (or, with Append, appends to) the file; false when it cannot. A created
    // file replaces one of the same name at Close, whole; given up, it leaves the old one.
    // Appended lines go on in the file's encoding and with its line end, on a line of
    // their own; a UTF-16 file cut within a character raises VEvoRaraVedad untouched.
    bool Open(const AnsiString& FileName, bool Append);
    // Why the file was refused or could not be made or written (by Open, Write or Close), as
    // ": the reason" to follow a message with the file's name; "" while nothing failed.
    AnsiString Why() const;
    void Write(std::string_view Bytes);
    // Bytes, then the line end.
    void Line(std::string_view Bytes);
    // The program's text as a line of the file: 8-bit text in the code page (or code page
    // 850 with Oem), or in the encoding of the marked file appended to.
    void TextLine(std::string_view Text, bool Oem = false);
    // Whether the file appended to has a byte order mark, whose encoding holds every character.
    bool Marked() const { return FMark != TTextMark::None; }
    void Close();

private:
    void TakeEnding(const AnsiString& FileName);
    AnsiString FFileName;
    std::unique_ptr<TSafeSave> FSave;  // a created file
    std::FILE* FAppend = nullptr;      // an appended one
    AnsiString FWhy;                   // why appending failed
    TTextMark FMark = TTextMark::None; // None: 8-bit text
    AnsiString FLineEnd = "\r\n";      // as the file holds it
};

// The columns C0..C1 a save writes, each the grid's column it stands for (hidden ones
// skipped unless they are saved too), read a row at a time in one pass over the row.
class TSavedColumns {
public:
    TSavedColumns(TRavArodozIdad* Grid, int C0, int C1);
    void Read(int ARow);
    // The grid's column that saved column ACol shows.
    int Source(int ACol) const { return FSource[size_t(ACol - FC0)]; }
    // GetCellEx of that column in the row read last.
    std::string_view Text(int ACol) const
    {
        const int s = Source(ACol);
        return s < 0 ? std::string_view() : FTexts[size_t(s)];
    }
    // SaveCell of that column in the row read last (the exports' value); valid until the
    // next call.
    std::string_view Saved(int ACol)
    {
        if (!FSaveCellOverridden)
            if (const std::string_view t = Text(ACol); !t.empty())
                return t;
        return SavedSlow(ACol);
    }

private:
    std::string_view SavedSlow(int ACol);
    TRavArodozIdad* FGrid;
    int FC0;
    int FRow = -1;
    bool FSaveCellOverridden;
    std::vector<int> FSource;
    std::vector<std::string_view> FTexts;
    std::vector<AnsiString> FBufs;
    AnsiString FSaved;
};

// Raises the grid's OnFileProgress when the percentage changed since the last one raised.
class TProgress {
public:
    explicit TProgress(TRavArodozIdad* Grid);
    bool Wanted() const;
    void Report(long long Numerator, long long Denominator);

private:
    TRavArodozIdad* FGrid;
    int FLast = -1;
};

// The column and row counts a binary cell stream holds, read from its first record.
TPoint BinStreamSize(TStream* Stream);

} // namespace RavgridFile
