// The binary cell format: a rectangle of cells with their properties and
// graphics as a sequence of small self-describing records. Each record is a
// signature, its class name, its properties as name, type and value (those
// equal to their default left out), and an end mark; the record classes,
// property names, order and conditions are the format.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <variant>

#include "components/grid/Ravgrid.h"
#include "platform/core/IntConvert.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PngData.h"

using namespace Ravgrid;

namespace {

// These bytes open every record, not just the stream, so the reader notices at the next record
// when it has lost its place.
constexpr char kSignature[4] = {'Z', 'G', 'R', '1'};
// The numbers are stored in the stream, so changing one makes existing data unreadable. vtEnd has
// to stay 0, because the reader meets the end mark where a property name would start and takes it
// for a name of length 0.
enum TValueTag : Byte { vtEnd = 0, vtInt = 1, vtString = 2, vtFalse = 3, vtTrue = 4, vtDouble = 5, vtBinary = 6,
                        vtObject = 7, vtList = 8 };

// Declared ahead because TValue refers to it through a shared_ptr, which works with an incomplete
// type and lets records nest.
struct TRecord;
using TValue = std::variant<Int64, AnsiString, bool, double, std::vector<Byte>, std::shared_ptr<TRecord>,
                            std::vector<AnsiString>>;

// One record (or nested object) as read: its properties by name.
struct TRecord {
    AnsiString ClassName;
    std::map<AnsiString, TValue> Props;

    // A missing property gives the default, since the writer leaves such values out. A property of
    // another type raises an error instead of being converted. T must be one of the types in
    // TValue, which is why Int asks for Int64 and narrows the result.
    template <typename T>
    T Get(const AnsiString& Name, T Default) const
    {
        auto it = Props.find(Name);
        if (it == Props.end())
            return Default;
        if (const T* v = std::get_if<T>(&it->second))
            return *v;
        throw EReadError("Invalid property value " + ClassName + "." + Name);
    }
    int Int(const AnsiString& Name, int Default = 0) const { return int(Get<Int64>(Name, Default)); }
    const TRecord* Object(const AnsiString& Name) const
    {
        // The record keeps its own reference to the nested object, so the returned pointer is
        // valid as long as the record lives and the property is not replaced. Null means that the
        // property is missing.
        auto p = Get<std::shared_ptr<TRecord>>(Name, nullptr);
        return p.get();
    }
};

// Collects one record in memory and writes it in a single call. The constructor puts down the
// signature and class name, then come the properties, and WriteTo comes last and once, because it
// adds the end mark. BeginObject and EndObject must be paired, or the reader takes the wrong zero
// byte for the end of the record.
class TRecordWriter {
public:
    explicit TRecordWriter(const char* ClassName)
    {
        FData.append(kSignature, 4);
        Short(ClassName);
    }
    void Int(const char* Name, Int64 V, Int64 Default = 0)
    {
        // The default given here must match the one used on loading, as a value left out comes
        // back as the reader's default.
        if (V == Default)
            return;
        Short(Name);
        FData += char(vtInt);
        U32(Int64ToU32(V));
    }
    void Str(const char* Name, const AnsiString& V)
    {
        if (V.empty())
            return;
        Short(Name);
        FData += char(vtString);
        Long(V);
    }
    void Bool(const char* Name, bool V, bool Default = false)
    {
        if (V == Default)
            return;
        Short(Name);
        // The tag is the value, so no further byte follows.
        FData += char(V ? vtTrue : vtFalse);
    }
    void Double(const char* Name, double V)
    {
        if (V == 0)
            return;
        Short(Name);
        FData += char(vtDouble);
        char b[8];
        // The eight bytes go out as they lie in memory, and the reader takes them back the same
        // way. The integers, in contrast, are put together byte by byte in a fixed order.
        std::memcpy(b, &V, 8);
        FData.append(b, 8);
    }
    void Binary(const char* Name, const std::vector<Byte>& V)
    {
        if (V.empty())
            return;
        Short(Name);
        FData += char(vtBinary);
        U32(std::uint32_t(V.size()));
        FData.append(reinterpret_cast<const char*>(V.data()), V.size());
    }
    void List(const char* Name, TStrings* V)
    {
        // A null list and an empty one are both left out, and the reader then returns an empty
        // list.
        if (!V || V->Count() == 0)
            return;
        Short(Name);
        FData += char(vtList);
        U32(std::uint32_t(V->Count()));
        for (int i = 0; i < V->Count(); ++i)
            Long(V->Strings(i));
    }
    void BeginObject(const char* Name)
    {
        // A nested object has no signature or class name of its own. Its properties follow
        // directly, up to the zero byte from EndObject.
        Short(Name);
        FData += char(vtObject);
    }
    void EndObject() { FData += char(vtEnd); }
    void WriteTo(TStream* Stream)
    {
        FData += char(vtEnd);
        Stream->WriteBuffer(FData.data(), int(FData.size()));
    }

private:
    // Values are kept to 32 bits with their sign: -1 is stored as FF FF FF FF, and the reader's
    // cast through int32 makes it -1 again.
    static std::uint32_t Int64ToU32(Int64 V) { return std::uint32_t(std::int32_t(V)); }
    void U32(std::uint32_t V)
    {
        // Lowest byte first, whatever the machine's order: 258 is written as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            FData += char((V >> (8 * i)) & 0xFF);
    }
    void Short(const AnsiString& S)
    {
        // The length has one byte, so a name is cut at 255 characters. An empty name must not be
        // written, as its zero length would read as the end mark.
        FData += char(std::min<size_t>(S.size(), 255));
        FData.append(S, 0, 255);
    }
    void Long(const AnsiString& S)
    {
        // Texts get a length of four bytes, so cell text is not bound to the 255 characters of a
        // name.
        U32(std::uint32_t(S.size()));
        FData += S;
    }
    AnsiString FData;
};

// A name read from the stream, as a message shows it: the bytes of a damaged stream or of a
// file that is no grid file are not shown raw.
AnsiString ShownName(const AnsiString& Name)
{
    const bool plain = !Name.empty() && Name.size() <= 64 && std::all_of(Name.begin(), Name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    return plain ? Name : AnsiString("(unreadable name)");
}

// Reads what TRecordWriter writes, straight from the stream and without owning it. After a record
// the position is at the next signature, so the caller has to know which class comes next and ask
// for it.
class TRecordReader {
public:
    explicit TRecordReader(TStream* Stream) : FStream(Stream) {}

    // The next record, which must be of the class expected and have only the properties named.
    TRecord Read(const char* ClassName, std::initializer_list<const char*> Names)
    {
        char sig[4];
        FStream->ReadBuffer(sig, 4);
        if (std::memcmp(sig, kSignature, 4) != 0)
            throw EReadError("Invalid stream format");
        TRecord r;
        r.ClassName = Short();
        if (r.ClassName != ClassName)
            throw EReadError("Expected record " + AnsiString(ClassName) + ", found " + ShownName(r.ClassName));
        ReadProps(r, Names);
        return r;
    }

private:
    void ReadProps(TRecord& R, std::initializer_list<const char*> Names)
    {
        while (true) {
            const AnsiString name = Short();
            // The end mark: a zero byte read as a name of length 0. It closes a record and a
            // nested object alike.
            if (name.empty())
                return;
            // An empty list of names switches the check off, as for nested objects. An unknown
            // name directly in a record is an error, while one inside a nested object is read and
            // then ignored.
            if (Names.size() && std::find_if(Names.begin(), Names.end(),
                                             [&](const char* n) { return name == n; }) == Names.end())
                throw EReadError("Error reading " + R.ClassName + "." + ShownName(name) + ": Property " +
                                 ShownName(name) + " does not exist");
            R.Props[name] = Value(R.ClassName + "." + ShownName(name));
        }
    }
    TValue Value(const AnsiString& Where)
    {
        switch (Byte tag = U8()) {
        case vtInt:
            // The cast through int32 restores the sign before widening; without it a stored -1
            // would come back as 4294967295.
            return Int64(std::int32_t(U32()));
        case vtString:
            return Long();
        case vtFalse:
            return false;
        case vtTrue:
            return true;
        case vtDouble: {
            double d = 0;
            FStream->ReadBuffer(&d, 8);
            return d;
        }
        case vtBinary: {
            std::vector<Byte> b(Size());
            if (!b.empty())
                FStream->ReadBuffer(b.data(), int(b.size()));
            return b;
        }
        case vtList: {
            std::vector<AnsiString> l;
            for (std::uint32_t n = Count(); n > 0; --n)
                l.push_back(Long());
            return l;
        }
        case vtObject: {
            auto o = std::make_shared<TRecord>();
            // The path serves as the class name, so an error inside the object reads like
            // TGridCellPropIO.CellProperties.FontSize.
            o->ClassName = Where;
            ReadProps(*o, {});
            return o;
        }
        // vtEnd also ends up here: it is valid in place of a name, not as the type of a value.
        default:
            throw EReadError("Invalid property value type " + IntToStr(int(tag)) + " in " + Where);
        }
    }
    Byte U8()
    {
        Byte b = 0;
        FStream->ReadBuffer(&b, 1);
        return b;
    }
    std::uint32_t U32()
    {
        Byte b[4];
        FStream->ReadBuffer(b, 4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    // A length that the rest of the stream can hold (a corrupt one must not allocate gigabytes).
    std::uint32_t Size()
    {
        const std::uint32_t n = U32();
        // Compared as Int64, so that a length above the int range is not taken for a negative
        // number.
        if (Int64(n) > FStream->Size() - FStream->Position())
            throw EReadError("Stream read error");
        return n;
    }
    // The byte limit suits a number of strings as well, because each string takes at least the
    // four bytes of its length.
    std::uint32_t Count() { return Size(); }
    AnsiString Short()
    {
        AnsiString s(U8(), '\0');
        if (!s.empty())
            FStream->ReadBuffer(s.data(), int(s.size()));
        return s;
    }
    AnsiString Long()
    {
        AnsiString s(Size(), '\0');
        if (!s.empty())
            FStream->ReadBuffer(s.data(), int(s.size()));
        return s;
    }
    TStream* FStream;
};

// Graphics whose object is stored only when the grid made it.
bool HasOwnedObject(TCellType T)
{
    return T == ctBitmap || T == ctIcon || T == ctRadio || T == ctImages || T == ctPicture || T == ctFilePicture ||
           T == ctBitButton;
}

std::vector<int> IntList(const AnsiString& S, int Count)
{
    std::vector<int> v;
    TStringList parts;
    parts.SetCommaText(S);
    for (int i = 0; i < parts.Count(); ++i)
        v.push_back(StrToInt(parts[i]));
    // Extra numbers are accepted, missing ones are not: "64,80,100" passes for a count of 3 and
    // raises an error for 4.
    if (int(v.size()) < Count)
        throw EListError("List index out of bounds (" + IntToStr(int(v.size())) + ")");
    return v;
}

} // namespace

TPoint RavgridFile::BinStreamSize(TStream* Stream)
{
    // Only the head record is read, and the stream is left just behind it. A caller that goes on
    // to load from the same stream must first set the position back.
    TRecordReader in(Stream);
    const TRecord head = in.Read("TGridPropIO", {"ColCount", "RowCount", "ColWidths", "RowHeights", "FullGrid"});
    return TPoint{head.Int("ColCount"), head.Int("RowCount")};
}

// Writes a head record and then the stored cells, column by column. A cell gives a TGridCellIO
// record, followed by TGridCellPropIO if HasProp is set, TGridGraphicIO if HasGraphic is set, and
// an object record for the graphic types that have one. The loader follows the same flags and
// types, so a change in the order or conditions here needs the same change in LoadBinRecords and
// ReadGraphic.
void TRavArodozIdad::SaveRectToBinStream(const TRect& R, TStream* Stream)
{
    // Both ends of R belong to the rectangle: columns 2 to 4 make 3 columns.
    const int rows = R.Bottom - R.Top + 1, cols = R.Right - R.Left + 1;
    {
        AnsiString widths, heights;
        for (int c = R.Left; c <= R.Right; ++c)
            widths += (c > R.Left ? "," : "") + IntToStr(ColWidths(c));
        for (int r = R.Top; r <= R.Bottom; ++r)
            heights += (r > R.Top ? "," : "") + IntToStr(RowHeights(r));
        TRecordWriter w("TGridPropIO");
        w.Int("ColCount", cols);
        w.Int("RowCount", rows);
        w.Str("ColWidths", widths);
        w.Str("RowHeights", heights);
        // This flag decides how the data is loaded: a full grid sets the target's size, widths and
        // heights, while a part is placed at a point and leaves them alone.
        w.Bool("FullGrid", RowCount() == rows && ColCount() == cols);
        w.WriteTo(Stream);
    }
    for (int c = R.Left; c <= R.Right; ++c)
        for (int r = R.Top; r <= R.Bottom; ++r) {
            const AnsiString text = GetCellEx(c, r);
            TCellProperties* p = CellPropertiesOrNil(c, r);
            // An empty cell without properties gets no record, so the first record need not belong
            // to the corner of the rectangle.
            if (text.empty() && !p)
                continue;
            TRecordWriter cell("TGridCellIO");
            // The position is the one in this grid, not relative to R; the loader works out the
            // shift.
            cell.Int("Col", c);
            cell.Int("Row", r);
            cell.Str("Cell", text);
            cell.Bool("HasProp", p != nullptr);
            cell.WriteTo(Stream);
            if (!p)
                continue;
            TCellGraphic* g = GetCellGraphic(c, r);
            // A graphic that is left out, because the grid did not make its object, does not hold
            // back the cell: its text and properties are still stored.
            const bool hasGraphic = g && g->CellType != ctEmpty && (!HasOwnedObject(g->CellType) || g->CellCreated);
            TRecordWriter prop("TGridCellPropIO");
            prop.BeginObject("CellProperties");
            // The defaults in this block have to agree with those in LoadBinRecords. A span of -1,
            // for example, is not written, and the loader puts -1 back.
            prop.Bool("IsBaseCell", p->IsBaseCell(), true);
            prop.Int("CellSpanX", p->CellSpanX(), -1);
            prop.Int("CellSpanY", p->CellSpanY(), -1);
            prop.Int("OwnerCol", p->OwnerCol());
            prop.Int("OwnerRow", p->OwnerRow());
            prop.Int("Alignment", p->Alignment());
            prop.Int("BorderColor", Int64(p->BorderColor()), Int64(clBlack));
            prop.Int("BorderWidth", p->BorderWidth());
            prop.Int("BrushColor", Int64(p->BrushColor()), Int64(clNone));
            prop.Int("BrushStyle", p->BrushStyle(), bsSolid);
            prop.Int("FontColor", Int64(p->FontColor()), Int64(clNone));
            prop.Str("FontName", p->FontName());
            prop.Int("FontSize", p->FontSize());
            prop.Int("FontStyle", p->FontStyle());
            prop.Int("Editor", p->Editor());
            prop.Bool("ReadOnly", p->ReadOnly());
            prop.Int("VAlignment", p->VAlignment());
            prop.Bool("WordWrap", p->WordWrap());
            prop.Int("NodeLevel", p->NodeLevel());
            prop.EndObject();
            prop.Bool("HasGraphic", hasGraphic);
            prop.WriteTo(Stream);
            if (!hasGraphic)
                continue;
            TRecordWriter gw("TGridGraphicIO");
            gw.BeginObject("CellGraphic");
            gw.Int("CellType", g->CellType);
            gw.Int("CellVAlign", g->CellVAlign);
            gw.Int("CellHAlign", g->CellHAlign);
            gw.Int("CellIndex", g->CellIndex);
            gw.Bool("CellTransparent", g->CellTransparent);
            gw.Bool("CellCreated", g->CellCreated);
            gw.Bool("CellBoolean", g->CellBoolean);
            gw.Int("CellAngle", g->CellAngle);
            gw.Double("CellValue", g->CellValue);
            gw.Int("CellErrFrom", g->CellErrFrom);
            gw.Int("CellErrLen", g->CellErrLen);
            gw.Str("CellText", g->CellText);
            gw.EndObject();
            gw.WriteTo(Stream);
            // The object of the graphic, as far as the store holds one of the kind.
            switch (g->CellType) {
            case ctBitmap:
            case ctBitButton: {
                TRecordWriter o("TGridBMPIO");
                o.Binary("Bitmap", GraphicToPng(dynamic_cast<TGraphic*>(g->CellObject)));
                o.WriteTo(Stream);
                break;
            }
            case ctIcon: {
                TRecordWriter o("TGridIconIO");
                o.Binary("Icon", GraphicToPng(dynamic_cast<TGraphic*>(g->CellObject)));
                o.WriteTo(Stream);
                break;
            }
            case ctPicture: {
                auto* pic = dynamic_cast<TPicture*>(g->CellObject);
                TRecordWriter o("TGridPicIO");
                o.Binary("Picture", GraphicToPng(pic ? pic->Graphic() : nullptr));
                o.WriteTo(Stream);
                break;
            }
            case ctFilePicture: {
                auto* fp = dynamic_cast<TFilePicture*>(g->CellObject);
                TRecordWriter o("TGridFilePicIO");
                o.BeginObject("Picture");
                // Just the file name is stored, not the image, so the file must still be reachable
                // after loading.
                o.Str("Filename", fp ? fp->Filename() : AnsiString());
                o.EndObject();
                o.WriteTo(Stream);
                break;
            }
            case ctRadio:
            case ctImages: {
                TStringList items;
                // A TIntList goes out as strings split from its comma text, so both kinds of list
                // share one record class. ReadGraphic tells them apart by the cell type.
                if (auto* il = dynamic_cast<TIntList*>(g->CellObject))
                    items.SetCommaText(il->GetStrValue());
                else if (auto* sl = dynamic_cast<TStrings*>(g->CellObject))
                    items.Assign(sl);
                TRecordWriter o("TGridSLIO");
                o.List("Strings", &items);
                o.WriteTo(Stream);
                break;
            }
            default:
                break;
            }
        }
}

void TRavArodozIdad::SaveToBinStream(TStream* Stream)
{
    // The bounds cover the whole grid, so the head record gets FullGrid and a later load restores
    // the size as well.
    SaveRectToBinStream(TRect(0, 0, ColCount() - 1, RowCount() - 1), Stream);
}

namespace {

// One stored cell as read, before anything of it reaches the grid.
struct TReadCell {
    // These are the positions in the saved grid; the place in the target is worked out later. The
    // pointers own what was read, so an error further on in the stream frees it.
    int Col = 0, Row = 0;
    AnsiString Text;
    std::optional<TRecord> Props; // the nested CellProperties object
    std::unique_ptr<TCellGraphic> Graphic;
    std::unique_ptr<TObject> Object;    // the graphic's bitmap, icon, picture or captions
    std::vector<AnsiString> ImageItems; // a ctImages graphic's indexes, made a list at its target cell
};

// The graphic record of a cell and the object record that follows it.
void ReadGraphic(TRecordReader& In, TReadCell& Cell)
{
    // The object record follows at once for the types listed in the switch. It has to be read even
    // if its content is empty, or the next cell would start at the wrong record.
    const TRecord gr = In.Read("TGridGraphicIO", {"CellGraphic"});
    auto read = std::make_unique<TCellGraphic>();
    if (const TRecord* o = gr.Object("CellGraphic")) {
        read->CellType = TCellType(o->Int("CellType"));
        read->CellVAlign = TCellVAlign(o->Int("CellVAlign"));
        read->CellHAlign = TCellHAlign(o->Int("CellHAlign"));
        read->CellIndex = o->Int("CellIndex");
        read->CellTransparent = o->Get<bool>("CellTransparent", false);
        read->CellCreated = o->Get<bool>("CellCreated", false);
        read->CellBoolean = o->Get<bool>("CellBoolean", false);
        read->CellAngle = o->Int("CellAngle");
        read->CellValue = o->Get<double>("CellValue", 0);
        read->CellErrFrom = short(o->Int("CellErrFrom"));
        read->CellErrLen = short(o->Int("CellErrLen"));
        read->CellText = o->Get<AnsiString>("CellText", "");
    }
    switch (read->CellType) {
    case ctBitmap:
    case ctBitButton: {
        const TRecord o = In.Read("TGridBMPIO", {"Bitmap"});
        auto b = std::make_unique<TBitmap>();
        const auto png = o.Get<std::vector<Byte>>("Bitmap", {});
        // Without image data the bitmap stays empty, but the object is still made, so the cell
        // keeps its type with an object behind it.
        if (!png.empty())
            PngToGraphic(png, b.get());
        Cell.Object = std::move(b);
        break;
    }
    case ctIcon: {
        const TRecord o = In.Read("TGridIconIO", {"Icon"});
        auto i = std::make_unique<TIcon>();
        const auto png = o.Get<std::vector<Byte>>("Icon", {});
        if (!png.empty())
            PngToGraphic(png, i.get());
        Cell.Object = std::move(i);
        break;
    }
    case ctPicture: {
        const TRecord o = In.Read("TGridPicIO", {"Picture"});
        auto pic = std::make_unique<TPicture>();
        const auto png = o.Get<std::vector<Byte>>("Picture", {});
        if (!png.empty()) {
            // The image was stored as PNG and is read into a bitmap, so the picture holds a bitmap
            // after loading, whatever kind of graphic it had when saved.
            TBitmap b;
            PngToGraphic(png, &b);
            pic->SetGraphic(&b);
        }
        Cell.Object = std::move(pic);
        break;
    }
    case ctFilePicture: {
        const TRecord o = In.Read("TGridFilePicIO", {"Picture"});
        auto fp = std::make_unique<TFilePicture>();
        if (const TRecord* f = o.Object("Picture"))
            fp->SetFilename(f->Get<AnsiString>("Filename", ""));
        Cell.Object = std::move(fp);
        break;
    }
    case ctRadio:
    case ctImages: {
        const TRecord o = In.Read("TGridSLIO", {"Strings"});
        const auto items = o.Get<std::vector<AnsiString>>("Strings", {});
        // The index list is built with the column and row of its cell, which are not known until
        // the cell is placed. The strings wait in ImageItems until then.
        if (read->CellType == ctImages)
            Cell.ImageItems = items;
        else {
            auto list = std::make_unique<TStringList>();
            for (const AnsiString& i : items)
                list->Add(i);
            Cell.Object = std::move(list);
        }
        break;
    }
    default:
        break;
    }
    Cell.Graphic = std::move(read);
}

} // namespace

void TRavArodozIdad::LoadAtPointFromBinStream(const TPoint& P, TStream* Stream)
{
    LoadWhole("the grid stream", [&] { LoadBinRecords(P, Stream); });
}

// Works in two steps: it reads the records into a list of TReadCell, then changes the grid from
// that list. Errors in the stream's structure, sizes and image data therefore appear before the
// first cell changes.
void TRavArodozIdad::LoadBinRecords(const TPoint& P, TStream* Stream)
{
    // The whole stream is read before the grid is touched: a stream that breaks off
    // part-way raises its error with the user's cells as they were.
    TRecordReader in(Stream);
    const TRecord head = in.Read("TGridPropIO", {"ColCount", "RowCount", "ColWidths", "RowHeights", "FullGrid"});
    const bool full = head.Get<bool>("FullGrid", false);
    const int rows = head.Int("RowCount"), cols = head.Int("ColCount");
    std::vector<int> widths, heights;
    if (full) {
        // Checked first, because a negative count would pass the test in IntList, which only
        // refuses lists shorter than the count.
        if (rows < 0 || cols < 0)
            throw EReadError("Invalid grid size in stream");
        // The lists are checked before the grid takes the counts, so that a damaged count
        // cannot make the grid reserve what the stream never held.
        widths = IntList(head.Get<AnsiString>("ColWidths", ""), cols);
        heights = IntList(head.Get<AnsiString>("RowHeights", ""), rows);
    }
    std::vector<TReadCell> read;
    // A single byte left over at the end is ignored; with two or more, another record is expected
    // and must be complete.
    while (Stream->Size() - Stream->Position() >= 2) {
        const TRecord cell = in.Read("TGridCellIO", {"Col", "Row", "Cell", "HasProp"});
        TReadCell c;
        c.Col = cell.Int("Col");
        c.Row = cell.Int("Row");
        c.Text = cell.Get<AnsiString>("Cell", "");
        if (cell.Get<bool>("HasProp", false)) {
            const TRecord prop = in.Read("TGridCellPropIO", {"CellProperties", "HasGraphic"});
            const TRecord* o = prop.Object("CellProperties");
            // Without the nested object an empty record is used, so the cell still gets
            // properties, with the default values.
            c.Props = o ? *o : TRecord{};
            if (prop.Get<bool>("HasGraphic", false))
                ReadGraphic(in, c);
        }
        read.push_back(std::move(c));
    }

    if (full) {
        Clear();
        // The counts come before the widths and heights, which are set by index and need their
        // columns and rows to exist.
        SetRowCountEx(rows);
        SetColCountEx(cols);
        for (int c = 0; c < cols; ++c)
            SetColWidths(c, widths[size_t(c)]);
        for (int r = 0; r < rows; ++r)
            SetRowHeights(r, heights[size_t(r)]);
    }
    // A whole grid goes back to its own place; a part lands with its first stored cell at the point.
    const int baseCol = full || read.empty() ? 0 : read.front().Col;
    const int baseRow = full || read.empty() ? 0 : read.front().Row;
    // For a part, the target is the stored position minus the base plus the point. With the first
    // cell at column 2, row 5 and the point at 4, 1, a cell from column 3, row 6 goes to column 5,
    // row 2.
    const int atCol = full ? 0 : P.x, atRow = full ? 0 : P.y;
    for (TReadCell& cell : read) {
        // Int64 keeps the sum from overflowing when a stored position is near the limit of int, so
        // that the range test sees the true value.
        const Int64 tc64 = Int64(cell.Col) - baseCol + atCol, tr64 = Int64(cell.Row) - baseRow + atRow;
        // A target outside the grid is read past, never written.
        if (tc64 < 0 || tc64 >= ColCount() || tr64 < 0 || tr64 >= RowCount())
            continue;
        const int tc = int(tc64), tr = int(tr64);
        // An empty text is written too and clears the target. Positions that had no record are not
        // visited, so in a partial load the cells there keep their content.
        SetCellEx(tc, tr, cell.Text);
        if (!cell.Props)
            continue;
        const TRecord* o = &*cell.Props;
        // A new object takes the old one's place whole (keeping its cell object and footer),
        // so that a load that fails later can put the old one back.
        TCellPropsPtr props = MakeProps(tc, tr);
        if (TCellProperties* old = CellPropertiesOrNil(tc, tr)) {
            props->Assign(old);
            props->SetCellObject(old->CellObject());
            props->SetFooterCalc(old->FooterCalc());
        }
        // From here on the stored values replace those taken from the old object. A property
        // missing from the record is set to its default and does not keep the old cell's value.
        props->SetIsBaseCell(o->Get<bool>("IsBaseCell", true));
        props->SetCellSpanX(o->Int("CellSpanX", -1));
        props->SetCellSpanY(o->Int("CellSpanY", -1));
        props->SetOwnerCol(o->Int("OwnerCol"));
        props->SetOwnerRow(o->Int("OwnerRow"));
        props->SetAlignment(TAlignment(o->Int("Alignment")));
        props->SetBorderColor(TColor(o->Int("BorderColor", int(clBlack))));
        props->SetBorderWidth(o->Int("BorderWidth"));
        props->SetBrushColor(TColor(o->Int("BrushColor", int(clNone))));
        props->SetBrushStyle(TBrushStyle(o->Int("BrushStyle", bsSolid)));
        props->SetFontColor(TColor(o->Int("FontColor", int(clNone))));
        props->SetFontName(o->Get<AnsiString>("FontName", ""));
        props->SetFontSize(o->Int("FontSize"));
        props->SetFontStyle(TFontStyles(o->Int("FontStyle")));
        props->SetEditor(TEditorType(o->Int("Editor")));
        props->SetReadOnly(o->Get<bool>("ReadOnly", false));
        props->SetVAlignment(TVAlignment(o->Int("VAlignment")));
        props->SetWordWrap(o->Get<bool>("WordWrap", false));
        props->SetNodeLevel(o->Int("NodeLevel"));
        if (cell.Graphic) {
            if (cell.Graphic->CellType == ctImages) {
                auto il = std::make_unique<TIntList>(tc, tr);
                TStringList items;
                for (const AnsiString& i : cell.ImageItems)
                    items.Add(i);
                // Undoes the saving step: the strings are joined to comma text again, and the list
                // takes its numbers from that.
                il->SetStrValue(items.CommaText());
                cell.Object = std::move(il);
            }
            auto g = std::make_unique<TCellGraphic>();
            g->Assign(cell.Graphic.get());
            // Ownership moves from the unique_ptr to the raw pointer in the graphic, so Object is
            // empty afterwards.
            g->CellObject = cell.Object.release();
            // An object made here counts as created by the grid. Without the flag, the next save
            // would leave the graphic out, as the saving test asks for it.
            g->CellCreated = g->CellObject != nullptr || cell.Graphic->CellCreated;
            props->SetGraphicObject(g.release());
        }
        // Without a graphic of its own, the cell keeps the one it has.
        Store().ReplaceProps(tc, tr, std::move(props));
        RepaintCell(tc, tr);
    }
    Invalidate();
}

void TRavArodozIdad::LoadFromBinStream(TStream* Stream)
{
    LoadAtPointFromBinStream(TPoint(0, 0), Stream);
    // Counted afresh once the cells are in place, since the load can add node cells in column 0 or
    // replace them. Fixed rows do not count.
    FNodeCount = 0;
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (GetCellType(0, r) == ctNode)
            ++FNodeCount;
    if (FNodeCount > 0)
        RepaintCol(0);
}

void TRavArodozIdad::SaveToBinFile(const AnsiString& FileName)
{
    // The data is built in memory first, so an error while the cells are being written out leaves
    // an existing file as it was.
    TMemoryStream ms;
    SaveToBinStream(&ms);
    ms.SaveToFile(FileName);
}

void TRavArodozIdad::LoadFromBinFile(const AnsiString& FileName)
{
    // LoadWhole is entered a second time inside this call, through LoadFromBinStream and
    // LoadAtPointFromBinStream, so it must allow nesting. The outer call also covers reading the
    // file and recounting the nodes.
    LoadWhole(FileName, [&] {
        TMemoryStream ms;
        ms.LoadFromFile(FileName);
        LoadFromBinStream(&ms);
    });
}
