// The grid's cell graphics: the store, check boxes, bitmaps and radio groups.
#include <algorithm>

#include "components/grid/Ravgrid.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "components/grid/Ravobj.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImageList.h"

using namespace Ravgrid;

// Keeps at most one graphic object per cell, held in the cell's properties, and creates, measures,
// changes and clicks it. The methods that add a graphic go through CreateCellGraphic, which frees
// the old one first; the readers go through GetCellGraphic. The graphic's CellType decides how its
// CellObject, CellIndex and CellBoolean are to be read. The state of a check box or radio group
// can live in the graphic or in the cell's text, so the toggles look at both. GraphicClick joins
// these parts for the mouse and turns the display column into a real one before it looks anything
// up.
TCellGraphic* TRavArodozIdad::CreateCellGraphic(int ACol, int ARow)
{
    FreeCellGraphic(ACol, ARow);
    auto* g = new TCellGraphic;
    GetCellProperties(ACol, ARow)->SetGraphicObject(g);
    return g;
}

TCellGraphic* TRavArodozIdad::GetCellGraphic(int ACol, int ARow)
{
    // The cast gives null both for a cell with no graphic object and for one holding an object of
    // another class.
    return dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(ACol, ARow));
}

TCellType TRavArodozIdad::GetCellType(int ACol, int ARow)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    return g ? g->CellType : ctEmpty;
}

bool TRavArodozIdad::FreeCellGraphic(int ACol, int ARow)
{
    TCellProperties* p = CellPropertiesOrNil(ACol, ARow);
    // Works on a graphic object of whatever class, not just a TCellGraphic. With nothing to free
    // it returns false and asks for no repaint.
    if (!p || !p->GraphicObject())
        return false;
    delete p->GraphicObject();
    // Cleared before the repaint, so that a lookup made while painting cannot reach the deleted
    // object.
    p->SetGraphicObject(nullptr);
    RepaintCell(ACol, ARow);
    return true;
}

bool TRavArodozIdad::RemoveCellGraphic(int ACol, int ARow, TCellType CellType)
{
    return GetCellType(ACol, ARow) == CellType && FreeCellGraphic(ACol, ARow);
}

// Measures the room the graphic takes in the cell. A bitmap, icon or image list image that shares
// the cell with text but does not stand beside it counts with width 0, though its height still
// counts. Full alignment replaces the result at the end.
TPoint TRavArodozIdad::GetCellGraphicSize(int ACol, int ARow)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g)
        return TPoint(0, 0);
    TPoint s(0, 0);
    const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
    switch (g->CellType) {
    case ctBitmap:
        if (auto* b = dynamic_cast<TBitmap*>(g->CellObject)) {
            s.x = beside || Cells(ACol, ARow).empty() ? b->Width() : 0;
            s.y = b->Height();
        }
        break;
    case ctIcon:
        if (auto* i = dynamic_cast<TIcon*>(g->CellObject)) {
            s.x = beside || Cells(ACol, ARow).empty() ? i->Width() : 0;
            s.y = i->Height();
        }
        break;
    case ctImageList:
        if (FGridImages) {
            s.x = beside || Cells(ACol, ARow).empty() ? FGridImages->Width() : 0;
            s.y = FGridImages->Height();
        }
        break;
    case ctImages:
        if (auto* l = dynamic_cast<TIntList*>(g->CellObject); l && FGridImages) {
            // CellBoolean lays the images out in a row, otherwise in a column: three 16 by 16
            // images measure 48 by 16 or 16 by 48.
            s.x = FGridImages->Width() * (g->CellBoolean ? l->Count() : 1);
            s.y = FGridImages->Height() * (g->CellBoolean ? 1 : l->Count());
        }
        break;
    case ctPicture:
    case ctFilePicture: {
        const TRect R = CellRect(ACol, ARow);
        s = g->GetPictureSize(R.Width(), R.Height());
        break;
    }
    case ctCheckBox:
    case ctDataCheckBox:
        s.x = s.y = ControlLook()->CheckSize();
        break;
    case ctRadio:
        if (auto* items = dynamic_cast<TStrings*>(g->CellObject)) {
            const int gh = Canvas()->TextHeight("gh");
            if (g->CellBoolean) {
                // Side by side, the items add up: texts 30 and 40 wide give 42 + 52 = 94, one text
                // line high.
                for (int i = 0; i < items->Count(); ++i)
                    s.x += Canvas()->TextWidth(items->Strings(i)) + 12;
                s.y = gh;
            } else {
                // Stacked, the widest item counts: the texts 30 and 40 wide give 52. Starting at
                // 12 leaves room for the button even when the texts are empty.
                s.x = 12;
                for (int i = 0; i < items->Count(); ++i)
                    s.x = std::max(s.x, Canvas()->TextWidth(items->Strings(i)) + 12);
                s.y = gh * items->Count();
            }
        }
        break;
    case ctButton:
    case ctBitButton:
        // A button packs its size into CellIndex, the width in the low 16 bits and the height
        // above them: 1310800 is 20 * 65536 + 80, so 80 wide and 20 high.
        s.x = g->CellIndex & 0xFFFF;
        s.y = g->CellIndex / 65536;
        break;
    default:
        break;
    }
    // Done after the switch so that it overrides the measured size, each direction on its own; it
    // also gives a size to types the switch leaves at 0.
    if (g->CellVAlign == vaFull || g->CellHAlign == haFull) {
        const TRect R = CellRect(ACol, ARow);
        if (g->CellVAlign == vaFull)
            s.y = R.Height();
        if (g->CellHAlign == haFull)
            s.x = R.Width();
    }
    return s;
}

// Hands the caller a new, still empty bitmap to draw into. CellCreated marks it as made here,
// which AddBitmap does not do for a bitmap passed in.
TBitmap* TRavArodozIdad::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    auto* b = new TBitmap;
    g->SetBitmap(b, Transparent, HAlign, VAlign);
    g->CellCreated = true;
    return b;
}

void TRavArodozIdad::AddBitmap(int ACol, int ARow, TBitmap* Bitmap, bool Transparent, TCellHAlign HAlign,
                               TCellVAlign VAlign)
{
    CreateCellGraphic(ACol, ARow)->SetBitmap(Bitmap, Transparent, HAlign, VAlign);
    RepaintCell(ACol, ARow);
}

TBitmap* TRavArodozIdad::GetBitmap(int ACol, int ARow)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    return g && g->CellType == ctBitmap ? dynamic_cast<TBitmap*>(g->CellObject) : nullptr;
}

void TRavArodozIdad::AddCheckBox(int ACol, int ARow, bool State, bool Data)
{
    const TCellVAlign va = VAlignment() == Ravbase::TVAlignment::vtaCenter   ? vaCenter
                           : VAlignment() == Ravbase::TVAlignment::vtaBottom ? vaBottom
                                                                               : vaTop;
    CreateCellGraphic(ACol, ARow)->SetCheckBox(State, Data, true, haBeforeText, va);
    RepaintCell(ACol, ARow);
}

bool TRavArodozIdad::RemoveCheckBox(int ACol, int ARow)
{
    return HasCheckBox(ACol, ARow) && FreeCellGraphic(ACol, ARow);
}

bool TRavArodozIdad::HasCheckBox(int ACol, int ARow)
{
    // The question is answered for the base cell, so a position that BaseCell maps elsewhere
    // reports the check box found there.
    const TPoint b = BaseCell(ACol, ARow);
    const TCellType t = GetCellType(b.x, b.y);
    return t == ctCheckBox || t == ctDataCheckBox;
}

// State is written only when the result is true. A plain check box keeps its state in the graphic;
// a data check box is checked when the cell's text equals the checked text, and unchecked for
// every other text.
bool TRavArodozIdad::GetCheckBoxState(int ACol, int ARow, bool& State)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g)
        return false;
    if (g->CellType == ctCheckBox)
        State = g->CellBoolean;
    else if (g->CellType == ctDataCheckBox)
        State = GetCellEx(ACol, ARow) == GetCheckTrue(ACol, ARow);
    else
        return false;
    return true;
}

// Writes the state where GetCheckBoxState reads it. The cell's read-only state is not asked,
// unlike in a toggle made by the user.
bool TRavArodozIdad::SetCheckBoxState(int ACol, int ARow, bool State)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g)
        return false;
    if (g->CellType == ctCheckBox) {
        g->CellBoolean = State;
        RepaintCell(ACol, ARow);
    } else if (g->CellType == ctDataCheckBox)
        SetCellEx(ACol, ARow, State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
    else
        return false;
    return true;
}

bool TRavArodozIdad::ToggleCheck(int ACol, int ARow, bool FromUser)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || (g->CellType != ctCheckBox && g->CellType != ctDataCheckBox))
        return false;
    if (FromUser) {
        // Starts as true, so the cell can be changed unless GetCellReadOnly clears the flag.
        bool canEdit = true;
        GetCellReadOnly(ACol, ARow, canEdit);
        if (!canEdit)
            return false;
    }
    if (g->CellType == ctCheckBox)
        g->CellBoolean = !g->CellBoolean;
    else {
        // A text that is neither of the two values counts as unchecked and so becomes checked:
        // with Y and N, Y turns into N, while N and X both turn into Y.
        const AnsiString t = GetCheckTrue(ACol, ARow);
        SetCellEx(ACol, ARow, GetCellEx(ACol, ARow) == t ? GetCheckFalse(ACol, ARow) : t);
    }
    RepaintCell(ACol, ARow);
    return true;
}

bool TRavArodozIdad::ToggleRadio(int ACol, int ARow, bool FromUser)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    auto* items = g && g->CellType == ctRadio ? dynamic_cast<TStrings*>(g->CellObject) : nullptr;
    if (!items || items->Count() == 0)
        return false;
    if (FromUser) {
        bool canEdit = true;
        GetCellReadOnly(ACol, ARow, canEdit);
        if (!canEdit)
            return false;
    }
    // A negative CellIndex means the choice is kept in the cell's text alone. IndexOf gives -1 for
    // a text not in the list, so the step then lands on item 0. With three items, index 2 steps to
    // 3 and wraps to 0.
    int next = g->CellIndex >= 0 ? g->CellIndex + 1 : items->IndexOf(GetCellEx(ACol, ARow)) + 1;
    if (next >= items->Count())
        next = 0;
    // A negative index is left as it is, or the group would stop following the cell's text.
    if (g->CellIndex >= 0)
        g->CellIndex = next;
    SetCellEx(ACol, ARow, items->Strings(next));
    return true;
}

// Any Direction but 0 lays the items side by side. A negative Index makes the group take its
// choice from the cell's text.
void TRavArodozIdad::AddRadio(int ACol, int ARow, int Direction, int Index, TStrings* Items)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctRadio;
    g->CellObject = Items;
    g->CellIndex = Index;
    g->CellBoolean = Direction != 0;
    g->CellAngle = Items ? Items->Count() : 0;
    RepaintCell(ACol, ARow);
}

TStrings* TRavArodozIdad::CreateRadio(int ACol, int ARow, int Direction, int Index)
{
    auto* items = new TStringList;
    AddRadio(ACol, ARow, Direction, Index, items);
    // Set after AddRadio, because that call replaces the cell's graphic with a new one.
    GetCellGraphic(ACol, ARow)->CellCreated = true;
    return items;
}

bool TRavArodozIdad::GetRadioIdx(int ACol, int ARow, int& Index)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g)
        return false;
    // Written for any kind of graphic, before the type is tested, so a caller may use Index only
    // when the result is true.
    Index = g->CellIndex;
    return g->CellType == ctRadio;
}

bool TRavArodozIdad::SetRadioIdx(int ACol, int ARow, int Index)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || g->CellType != ctRadio)
        return false;
    // Changes the stored index only; the cell's text stays, whereas ToggleRadio and a click write
    // both.
    g->CellIndex = Index;
    RepaintCell(ACol, ARow);
    return true;
}

TStrings* TRavArodozIdad::GetRadioStrings(int ACol, int ARow)
{
    const TPoint b = BaseCell(ACol, ARow);
    TCellGraphic* g = GetCellGraphic(b.x, b.y);
    return g && g->CellType == ctRadio ? dynamic_cast<TStrings*>(g->CellObject) : nullptr;
}

// ---- clicks ----

bool TRavArodozIdad::MayWorkStaticEdit(int RealCol, int ARow)
{
    // Either grid-wide setting opens the cells to clicks; the single cell is asked only after
    // that, so it cannot open itself while both settings are off.
    bool canEdit = (Options() & goEditing) || MouseActions()->RangeSelectAndEdit();
    if (canEdit)
        GetCellReadOnly(RealCol, ARow, canEdit);
    return canEdit;
}

bool TRavArodozIdad::ToggleCheckAndReport(int RealCol, int CellRow, int ACol, int ARow)
{
    if (!ToggleCheck(RealCol, CellRow, true))
        return false;
    // Read back after the toggle, so the handler gets the new state wherever it is stored. The
    // handler receives the display column, not the real one.
    bool state = false;
    GetCheckBoxState(RealCol, CellRow, state);
    if (OnCheckBoxClick)
        OnCheckBoxClick(this, ACol, ARow, state);
    return true;
}

// True means the graphic has used up the press. Graphics and texts are looked up by the real
// column rc, while rectangles, selection and events use the display column ACol.
bool TRavArodozIdad::GraphicClick(int ACol, int ARow, int X, int Y)
{
    const int rc = RealColIndex(ACol);
    TCellGraphic* g = GetCellGraphic(rc, ARow);
    if (!g)
        return false;
    if (g->CellType == ctCheckBox || g->CellType == ctDataCheckBox) {
        // Only a cell open to editing toggles; otherwise the press selects it like any cell.
        if (ACol < FixedCols() || !MayWorkStaticEdit(rc, ARow) || !ToggleCheckAndReport(rc, ARow, ACol, ARow))
            return false;
        MoveColRow(ACol, ARow, true, true);
        return true;
    }
    if (g->CellType == ctNode) {
        const int real = RemapRowInv(ARow);
        // Read once before the call, so the event chosen below matches what was done even if the
        // node's flag changes meanwhile.
        const bool expand = g->CellBoolean;
        if (expand)
            ExpandNode(real);
        else
            ContractNode(real);
        if (const TNodeClickEvent& e = expand ? OnExpandNode : OnContractNode)
            e(this, ARow, real);
        SetRow(ARow);
        return true;
    }
    if (g->CellType == ctButton || g->CellType == ctBitButton) {
        // Pressed here, clicked when released (MouseUp).
        HideInplaceEdit();
        SetSelection(TGridRect{ACol, ARow, ACol, ARow});
        const TRect b = ButtonRect(ACol, ARow);
        // The right and bottom edges lie outside the button. A press in the cell but beside the
        // button still selects the cell and fires OnClickCell, yet pushes nothing.
        if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) {
            PushButton(ACol, ARow, true);
            FPressedButton = TPoint(ACol, ARow);
        }
        if (OnClickCell)
            OnClickCell(this, ARow, ACol);
        return true;
    }
    auto* items = g->CellType == ctRadio ? dynamic_cast<TStrings*>(g->CellObject) : nullptr;
    if (!items)
        return false;
    if (!IsEditable(rc, ARow))
        return false;
    // An open editor is closed first and the group's cell becomes current, as for a check
    // box: Space after the click works this group, not the cell that was current before.
    HideInplaceEdit();
    MoveColRow(ACol, ARow, true, true);
    // The item under the point, laid out as DrawCellRadio lays them out.
    const TRect R = CellRect(ACol, ARow);
    TCanvas* cv = Canvas();
    // Text widths depend on the canvas font, so the grid's font is set before anything is
    // measured.
    cv->Font()->Assign(Font());
    const int size = ControlLook()->ControlStyle() > csFlat ? 16 : ControlLook()->RadioSize();
    int hit = -1;
    if (g->CellBoolean) {
        // With size 12 and texts 30 and 40 wide, the first item covers 42 pixels from R.Left + 2
        // and the second the next 52.
        int x = R.Left + 2;
        for (int i = 0; i < items->Count() && hit < 0; ++i) {
            const int w = size + cv->TextWidth(items->Strings(i));
            if (X >= x && X < x + w)
                hit = i;
            x += w;
        }
    } else {
        // The 1 keeps the divisor above zero. With items 16 high, a point 35 below the start gives
        // item 2. A point just above the start would also divide to 0, hence the separate test of
        // Y.
        const int i = (Y - R.Top - 2) / std::max({1, size, cv->TextHeight("gh")});
        if (Y >= R.Top + 2 && i < items->Count())
            hit = i;
    }
    // A press beside the items leaves the choice alone but is still used up, as the cell has
    // already become current.
    if (hit < 0)
        return true;
    if (g->CellIndex >= 0)
        g->CellIndex = hit;
    SetCellEx(rc, ARow, items->Strings(hit));
    if (OnRadioClick)
        OnRadioClick(this, ACol, ARow, hit);
    return true;
}
