/*
 * Builds a one-field modal form around a typed edit, runs it and hands the text back. The edit
 * gets its start-up, text and type first, then the optional settings, and the modal loop starts
 * last.
 */
#include "components/controls/VodurizQuery.h"

#include <memory>

#include "components/controls/Voduriz.h"
#include "platform/forms/InputForm.h"

bool RavInputQuery(TVodUrizType EditType, const TQueryParams* Params, const AnsiString& Caption,
                   const AnsiString& Prompt, AnsiString& Value)
{
    TInputForm box(Caption, Prompt);
    TForm* form = box.Form();
    auto* edit = new TVodUriz(form);
    edit->SetParent(form);
    box.PlaceField(edit);
    edit->SetMaxLength(255);
    edit->SetFocusColor(clNone);
    edit->BeginLoading(); // the edit's start-up, as a form's edits get it
    edit->EndLoading();
    edit->SetInDialog(true);
    edit->SetText(Value);
    edit->SelectAll();
    edit->SetEditType(EditType);
    // Without Params the edit keeps its own defaults for these settings.
    if (Params) {
        edit->SetPrefix(Params->Prefix);
        edit->SetSuffix(Params->Suffix);
        edit->SetPrecision(Params->Precision);
        edit->SetLengthLimit(Params->LengthLimit);
        edit->SetFlat(Params->Flat);
        if (Params->Flat)
            edit->SetHeight(edit->Height() - 4);
    }
    form->SetActiveControl(edit);

    box.AddButtons();

    if (form->ShowModal() != mrOk)
        return false;
    // Reached only after OK, so a cancelled dialog leaves the caller's Value untouched.
    Value = edit->GetText();
    return true;
}
