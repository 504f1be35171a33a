#pragma once
// The form of an input box: caption, prompt, OK and Cancel, laid out in dialog units of
// the form's font around the one field its maker adds.
#include <memory>

#include "platform/forms/Form.h"

class TLabel;

class TInputForm {
public:
    // The form with its prompt; the field comes next, then AddButtons.
    TInputForm(const AnsiString& Caption, const AnsiString& Prompt);
    TForm* Form() const { return FForm.get(); }
    // Where the field goes: under the prompt, across the form.
    void PlaceField(TControl* Field) const;
    // OK (the default) and Cancel, after the field in the tab order.
    void AddButtons() const;

private:
    int X(int DialogUnits) const { return DialogUnits * FCharWidth / 4; }
    int Y(int DialogUnits) const { return DialogUnits * FCharHeight / 8; }

    std::unique_ptr<TForm> FForm; // frees the label, the field and the buttons it owns
    int FCharWidth = 0;
    int FCharHeight = 0;
};
