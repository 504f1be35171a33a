// Fetch replies: their number fields shown with units on the instrument pages or written
// into the result tables of a run, and the comparator result with its bin counts.
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "graph/GraphPublic.h"
#include "list/ListPublic.h"
#include "panel/PanelPictures.h"
#include "main/Lcr.h"
#include "main/Public.h"
#include "link/ReplyForm.h"
#include "platform/core/Exceptions.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/StaticText.h"
#include "platform/graphics/Picture.h"
#include "platform/win/Paths.h"

// Cuts a fetch reply into fields at fixed columns, turns them into text with units, and sends them
// to the instrument pages' labels or a run's grid. ProcessFetchReply works in two passes: the
// first checks fields and stores them in MeasValueText, the second adds units and shows them, so a
// bad number field ends the work before any value is shown. What a reply means depends on state
// set elsewhere: LastCommand, PageId, the measuring function and the current list step or sweep.
// ShowBinResult gets the comparator field from the first pass, colours the result labels and keeps
// the bin counts.
bool IsNumericReply(const AnsiString& Text)
{
    // Only the characters are tested, not their order, and an empty text passes; BadField adds the
    // length check and the parse. A capital E is refused.
    for (char c : Text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e'))
            return false;
    return true;
}

// On an instrument page MeasFunction 12 decides. On a run page MeasFunction is not consulted: the
// list step's function cell or the sweep's function box must read "DCR". A running list or sweep
// is asked on other pages too.
bool ReplyInDcrForm()
{
    TLCRForm* f = LCRForm;
    const bool runPage = f->PageId >= 7 && f->PageId <= 9;
    if (!runPage && f->MeasFunction == 12)
        return true;
    if ((f->PageId == 7 || f->ListMeasRunning) && f->ListSetupGrid->GetCellEx(1, f->ListStep) == "DCR")
        return true;
    return (f->PageId == 9 || f->SweepRunning) && f->SweepGraphFunBox->Text() == "DCR";
}

namespace {

// A unit picture that cannot be read leaves the picture empty; the reading goes on.
void LoadUnitPicture(TImage* Image, const AnsiString& File)
{
    // No file name means no unit, so the picture of the reading before must be cleared.
    if (File.empty())
        Image->Picture()->Assign(nullptr);
    else
        LoadPanelPicture(Image, File);
}

// The longer texts get the smaller font so that they fit. Dashes shrink only where SmallAlso is
// passed, which the monitor labels do.
void ShowNumber(TStaticText* Label, const AnsiString& Number, int Normal, int Small, bool SmallAlso = false)
{
    const bool small = Number == "OVERLOAD" || (SmallAlso && Number == "--------");
    Label->Font()->SetSize(small ? Small : Normal);
    Label->SetCaption(Number);
}

// A number field that is not a number of the instrument's form.
bool BadField(const AnsiString& Field)
{
    // The parsed parts are not used here; only whether the parse succeeds counts. "+1.00000e+03"
    // has the required 12 characters, while a field cut off at the reply's end is shorter and
    // fails.
    double m = 0;
    int e = 0;
    return Field.size() != 12 || !IsNumericReply(Field) || !ParseReplyField(Field, m, e);
}

// Entry is the index in MeasValueText: 0 primary, 1 secondary, 2 and 3 the monitors. The labels of
// every page that has the entry are set, not just those of the page in view.
void ShowOnInstrumentPages(int Entry, int F, int Code, const TValueUnit& u)
{
    TLCRForm* f = LCRForm;
    switch (Entry) {
    case 0:
        for (TImage* i : {f->MeasDispFunc1UnitIma, f->EnlaDispFunc1UnitIma, f->BinMeasFunc1UnitIma})
            LoadUnitPicture(i, u.Picture);
        ShowNumber(f->MeasDispFunc1ValueSta, u.Number, 40, 26);
        ShowNumber(f->EnlaDispFunc1ValueSta, u.Number, 52, 34);
        ShowNumber(f->BinMeasFunc1ValueSta, u.Number, 28, 18);
        break;
    case 1: {
        // For other functions the secondary value has no unit picture, and the image is hidden
        // rather than cleared.
        const bool unit = F == 1 || F == 3 || F == 5 || F == 7 || F == 11 || F == 13 || F == 14;
        for (TImage* i : {f->MeasDispFunc2UnitIma, f->EnlaDispFunc2UnitIma, f->BinMeasFunc2UnitIma}) {
            i->SetVisible(unit);
            if (unit)
                LoadUnitPicture(i, u.Picture);
        }
        for (TStaticText* s : {f->MeasDispFunc2ValueSta, f->EnlaDispFunc2ValueSta, f->BinMeasFunc2ValueSta})
            s->SetVisible(F != 12);
        if (F != 12) {
            ShowNumber(f->MeasDispFunc2ValueSta, u.Number, 40, 26);
            ShowNumber(f->EnlaDispFunc2ValueSta, u.Number, 52, 34);
            ShowNumber(f->BinMeasFunc2ValueSta, u.Number, 28, 18);
        }
        break;
    }
    default: {
        const bool first = Entry == 2;
        TImage* units[2] = {first ? f->MeasDispMon1UnitIma : f->MeasDispMon2UnitIma,
            first ? f->EnlaDispMon1UnitIma : f->EnlaDispMon2UnitIma};
        TStaticText* labels[2] = {first ? f->MeasDispMon1ValueSta : f->MeasDispMon2ValueSta,
            first ? f->EnlDispMon1ValueSta : f->EnlDispMon2ValueSta};
        // Codes 0, 2 and 3 show no unit. Code 0 hides the value as well and leaves its caption as
        // it was.
        const bool unit = Code != 0 && Code != 2 && Code != 3 && F != 12;
        for (TImage* i : units) {
            i->SetVisible(unit);
            if (unit)
                LoadUnitPicture(i, u.Picture);
        }
        for (TStaticText* s : labels)
            s->SetVisible(Code != 0);
        if (Code != 0) {
            ShowNumber(labels[0], u.Number, 19, 10, true);
            ShowNumber(labels[1], u.Number, 32, 18, true);
        }
        break;
    }
    }
}

// Reads MeasValueText, so the unit must already be in the entry. A list run writes columns 7 to 10
// of the current record, a sweep columns 4 to 7.
void WriteResultCell(int Entry)
{
    TLCRForm* f = LCRForm;
    const AnsiString& text = f->MeasValueText[Entry];
    if (!f->SweepIsActiveTest) {
        f->ListMeasGrid->SetCellEx(7 + Entry, f->ListRecordNo, text);
        return;
    }
    // The second pass goes below the first: with 50 points, point 3 is written to row 3, then to
    // row 53. In any other pass the row stays 0 and nothing is written.
    int row = 0;
    if (f->ComparePass == 1)
        row = f->SweepPoint;
    else if (f->ComparePass == 2)
        row = f->SweepPoint + f->SweepPointCount;
    if (row > 0)
        f->SweepResultGrid->SetCellEx(4 + Entry, row, text);
}

} // namespace

void ProcessFetchReply(const AnsiString& Reply)
{
    TLCRForm* f = LCRForm;
    // A copy, so that the whole reply is read by one command even if a call below changes
    // LastCommand.
    const AnsiString cmd = f->LastCommand;
    const bool runPage = f->PageId >= 7 && f->PageId <= 9;
    const bool dcr = ReplyInDcrForm();
    const bool sweep = f->SweepIsActiveTest;
    auto listCell = [f](int col) { return f->ListSetupGrid->GetCellEx(col, f->ListStep); };

    int F = f->MeasFunction;
    if (runPage) {
        // While the level is still settling, a run's reply is dropped before anything is stored,
        // and DiscardReply is left alone.
        if (f->AlcSettle.Settling(f->AlcOn == 1))
            return;
        F = FunctionIndex(sweep ? f->SweepGraphFunBox->Text() : listCell(1));
    } else {
        // The query must come before MeasFunction is read into F, so that the units follow the
        // function just reported.
        if (f->TrigSource != 1 && f->AutoLcz == 1)
            QueryFunction();
        F = f->MeasFunction;
    }
    int C1 = f->Monitor1, C2 = f->Monitor2;
    if (runPage || f->PageId == 4) {
        C1 = MonitorIndex(sweep ? f->SweepGraphMon1Box->Text() : listCell(16));
        C2 = MonitorIndex(sweep ? f->SweepGraphMon2Box->Text() : listCell(17));
    }
    // Sweeps are not judged here, nor is a list step whose column 6 reads "OFF".
    const bool judged = !sweep && (f->PageId == 7 || f->ListMeasRunning) && listCell(6) != "OFF";

    // Columns count from 1. A column past the end gives an empty text, where substr alone would
    // throw. With 20 characters, a 12-character field at column 14 comes back with 7, which
    // BadField refuses.
    auto field = [&Reply](size_t column, size_t length = TReplyForm::FieldLength) {
        return column - 1 < Reply.size() ? Reply.substr(column - 1, length) : AnsiString();
    };
    int N = 0;
    int firstEntry = 0;
    const TReplyForm form = ReplyFormOf(cmd, dcr);
    if (form.Main) {
        N = cmd == "FETC?" ? 2 : 4;
        const AnsiString primary = field(TReplyForm::FieldColumn(0));
        if (BadField(primary)) {
            f->DiscardReply = true;
            return;
        }
        f->MeasValueText[0] = FormatReplyValue(primary, 7);
        // In the DCR form there is no secondary field to check, and MeasValueText[1] keeps its
        // earlier text.
        if (!dcr) {
            const AnsiString secondary = field(TReplyForm::FieldColumn(1));
            if (BadField(secondary)) {
                f->DiscardReply = true;
                return;
            }
            f->MeasValueText[1] = FormatReplyValue(secondary, 7);
        }
        // The comparator field's place and length depend on the reply's form, so they are asked of
        // it.
        if (f->CompOn == 1) {
            f->MeasValueText[4] = field(static_cast<size_t>(form.ComparatorColumn()),
                                        static_cast<size_t>(form.ComparatorFieldLength()));
            ShowBinResult(f->MeasValueText[4]);
        }
        // On a run page this is decided anew from F, the function of the step or sweep, because
        // MeasFunction belongs to the instrument pages.
        bool monitors = cmd == "FETC:IMP?" && f->PageId != 4 && f->MeasFunction != 12;
        if (runPage)
            monitors = cmd == "FETC:IMP?" && F != 12;
        if (monitors) {
            const int codes[2] = {C1, C2};
            for (int k = 0; k < 2; ++k) {
                // A monitor that is off is skipped unchecked, so whatever stands in its columns
                // cannot discard the reply. The other monitor's column does not move.
                if (codes[k] <= 0)
                    continue;
                const AnsiString value = field(TReplyForm::FieldColumn(2 + k));
                if (BadField(value)) {
                    f->DiscardReply = true;
                    return;
                }
                f->MeasValueText[2 + k] = FormatReplyValue(value, 6);
            }
        }
    } else if (cmd == "FETC:MON1?" || cmd == "FETC:MON2?") {
        // The single value stands in the first field but belongs to entry 2 or 3.
        N = 1;
        firstEntry = cmd == "FETC:MON1?" ? 2 : 3;
        const AnsiString value = field(TReplyForm::FieldColumn(0));
        if (BadField(value)) {
            f->DiscardReply = true;
            return;
        }
        f->MeasValueText[firstEntry] = FormatReplyValue(value, 6);
    } else {
        // Nothing asks for the main values alone; such a reply changes nothing shown.
        return;
    }

    static TVodUriz* TLCRForm::*const edits[4] = {&TLCRForm::PrimaryEdit, &TLCRForm::SecondEdit, &TLCRForm::Mon1Edit,
        &TLCRForm::Mon2Edit};
    // FETC:MON2? gives one round with entry 3 and code C2; a four-entry reply goes through entries
    // 0 to 3.
    for (int slot = 0; slot < N; ++slot) {
        const int entry = firstEntry + slot;
        const int code = entry == 2 ? C1 : entry == 3 ? C2 : 0;
        if (N == 4 && entry >= 2 && code == 0)
            continue;
        // A DCR reply ends after its primary value, so the comparison that otherwise follows the
        // secondary one is made here.
        if (entry == 1 && dcr) {
            if (runPage && judged)
                CompareListStep(f->ListStep);
            return;
        }
        const TValueKind kind = entry == 0 ? TValueKind::Primary
            : entry == 1                    ? TValueKind::Secondary
                                            : TValueKind::Monitor;
        const TValueUnit u = ApplyValueUnit(kind, F, code, f->MeasValueText[entry]);
        // Stored before the display calls, since WriteResultCell takes its text from here.
        f->MeasValueText[entry] = u.Text;
        if (!runPage)
            ShowOnInstrumentPages(entry, F, code, u);
        else {
            WriteResultCell(entry);
            // Compared once both main values are in the grid, without waiting for the monitors.
            if (entry == 1 && judged)
                CompareListStep(f->ListStep);
        }
        (f->*edits[entry])->SetText(u.Text);
    }
}

// ---- Comparator result ----

void ShowBinResult(const AnsiString& Field)
{
    TLCRForm* f = LCRForm;
    // A 14-character field such as "BIN1,AUX-OK,OK" holds the bin at 0, the AUX text at 5 and the
    // judgement at 12. In any other length the judgement is looked for at 5, and the size tests
    // keep substr within the text.
    const bool full = Field.size() == 14;
    const AnsiString bin = Field.substr(0, 4);
    const AnsiString aux = full ? Field.substr(5, 6) : AnsiString();
    const AnsiString judgement = full ? (Field.size() > 12 ? Field.substr(12, 2) : AnsiString())
                                      : (Field.size() > 5 ? Field.substr(5, 2) : AnsiString());
    const bool open = bin == "OPEN";
    // The blank in "OUT " counts, as the bin is always compared as four characters. OPEN is a
    // rejection only with OpenLimit set; otherwise it is shown in green like a good bin.
    const bool rejected = bin == "OUT " || (open && f->OpenLimit != 0);
    // Colour values have red in the lowest byte, so 0x0000FF is red.
    constexpr TColor red = TColorOf(0x0000FF);
    constexpr TColor green = TColorOf(0x00FF00);
    constexpr TColor orange = TColorOf(0x4080FF);
    TStaticText* m1 = f->BinMeasMessage1;
    TStaticText* m2 = f->BinMeasMessage2;
    TStaticText* m3 = f->BinMeasMessage3;
    TStaticText* pf = f->EnlaPassFailLab;
    auto set = [](TStaticText* s, TColor c, const AnsiString& t) {
        s->Font()->SetColor(c);
        s->SetCaption(t);
    };
    // PASS and FAIL are shown only with a single bin; with more the label stays empty.
    const bool single = f->BinNumber == 1;
    // Without an AUX text (the DCR field) the result is judged by its bin alone.
    const bool auxJudged = f->AuxOn != 0 && (aux == "AUX-OK" || aux == "AUX-NG" || rejected);

    if (!auxJudged && rejected) {
        set(m1, open ? orange : red, bin);
        set(m2, green, "");
        set(m3, red, open ? "" : judgement);
        if (single)
            set(pf, red, "FAIL");
        else
            pf->SetCaption("");
    } else if (!auxJudged) {
        set(m1, green, bin);
        set(m3, green, judgement);
        m2->SetCaption("");
        set(pf, green, single ? "PASS" : "");
    } else if (rejected) {
        set(m1, open ? orange : red, bin);
        set(m3, red, open ? "" : judgement);
        if (aux == "AUX-NG")
            set(m2, orange, "AUX");
        else
            set(m2, green, "");
        if (single)
            set(pf, red, "FAIL");
        else
            set(pf, green, "");
    } else {
        set(m1, green, bin);
        if (aux == "AUX-OK") {
            set(m2, green, "");
            m3->Font()->SetColor(green);
            pf->Font()->SetColor(green);
        } else {
            set(m2, orange, "AUX");
            m3->Font()->SetColor(red);
            pf->Font()->SetColor(red);
        }
        m3->SetCaption(judgement);
        pf->SetCaption(single ? (aux == "AUX-OK" ? "PASS" : "FAIL") : "");
    }

    // Slot 0 is the switch for counting, not a count, which is why the reset below starts at 1.
    if (f->BinCounts[0] != 1)
        return;
    int counted = 0;
    // "BIN3" adds to slot 3 and its label BinCountResultLab3. A part that failed AUX is kept out
    // of its bin's count.
    if (bin.size() == 4 && bin.compare(0, 3, "BIN") == 0 && bin[3] >= '1' && bin[3] <= '9' && aux != "AUX-NG") {
        counted = bin[3] - '0';
        ++f->BinCounts[counted];
        f->CurBinCountResultLab =
            dynamic_cast<TStaticText*>(f->FindComponent("BinCountResultLab" + std::to_string(counted)));
        if (f->CurBinCountResultLab)
            f->CurBinCountResultLab->SetCaption(" " + std::to_string(f->BinCounts[counted]));
    } else if (bin == "OUT ") {
        // Tested before AUX, so a part that is out and also AUX-NG counts once, in slot 11.
        counted = 11;
        ++f->BinCounts[11];
        f->BinCountOutLab->SetCaption(" " + std::to_string(f->BinCounts[11]));
    } else if (aux == "AUX-NG" && f->AuxOn == 1) {
        counted = 10;
        ++f->BinCounts[10];
        f->BinCountAuxLab->SetCaption(" " + std::to_string(f->BinCounts[10]));
    }
    // Zero means nothing was counted, as for OPEN without AUX-NG. Counts rise by one, so the
    // equality catches the moment any of them reaches 100000.
    if (counted == 0 || f->BinCounts[counted] != 100000)
        return;
    // The counts start again together, and every label shows it.
    for (int i = 1; i <= 11; ++i)
        f->BinCounts[i] = 0;
    for (int i = 1; i <= 9; ++i)
        if (auto* lab = dynamic_cast<TStaticText*>(f->FindComponent("BinCountResultLab" + std::to_string(i))))
            lab->SetCaption(" 0");
    f->BinCountAuxLab->SetCaption(" 0");
    f->BinCountOutLab->SetCaption(" 0");
}
