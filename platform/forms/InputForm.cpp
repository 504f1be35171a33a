/*
 * Builds a small dialog whose measures follow its font. The constructor takes the font's character
 * size first, because X and Y turn dialog units into pixels with it and give 0 until it is set.
 * The prompt, the field and the buttons are then placed through the same two conversions, so they
 * keep their proportions in another font.
 */
#include "platform/forms/InputForm.h"

#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Label.h"

TInputForm::TInputForm(const AnsiString& Caption, const AnsiString& Prompt)
    : FForm(std::make_unique<TForm>(Application))
{
    TCanvas* c = FForm->Canvas();
    c->Font()->Assign(FForm->Font());
    // The string has 52 letters: a width of 364 gives an average of 7, and X(180) is then 180 * 7
    // / 4 = 315 pixels.
    const TSize size = c->TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dialog units: a quarter of the average character width, an eighth of its height.
    FCharWidth = size.cx / 52;
    FCharHeight = size.cy;
    FForm->SetBorderStyle(bsDialog);
    FForm->SetCaption(Caption);
    FForm->SetClientWidth(X(180));
    FForm->SetClientHeight(Y(63));
    FForm->SetPosition(poScreenCenter);

    auto* label = new TLabel(FForm.get());
    label->SetParent(FForm.get());
    label->SetAutoSize(true);
    label->SetLeft(X(8));
    label->SetTop(Y(8));
    label->SetCaption(Prompt);
}

// Only the height stays the field's own.
void TInputForm::PlaceField(TControl* Field) const { Field->SetBounds(X(8), Y(19), X(164), Field->Height()); }

void TInputForm::AddButtons() const
{
    auto button = [&](const char* caption, int left, TModalResult result) {
        auto* b = new TButton(FForm.get());
        b->SetParent(FForm.get());
        b->SetCaption(caption);
        b->SetModalResult(result);
        b->SetBounds(X(left), Y(41), X(50), Y(14));
        b->SetTabStop(true);
        return b;
    };
    // In the width of 180 units the pair runs from 38 to 142, which leaves 38 on either side.
    button("OK", 38, mrOk)->SetDefault(true);
    button("Cancel", 92, mrCancel)->SetCancel(true);
}
