#include "platform/forms/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <utility>

#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/InputForm.h"
#include "platform/forms/Label.h"

using namespace zvqt;

namespace {

// The window a box or dialog opens over: a modal window on top (the print preview, a dialog of
// the toolkit's own) where there is one, so that nothing opens behind it, else the active form.
QWidget* ActiveWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (Screen && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated())
        return zvforms::ImplOf(Screen->ActiveForm())->widget;
    return nullptr;
}

AnsiString Title()
{
    if (!Application)
        return AnsiString();
    return Application->Title();
}

QMessageBox::Icon IconOf(unsigned Flags)
{
    switch (Flags & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

constexpr QChar WrapPoint(0x200B); // zero width space

// A word of more than 24 characters (a file's path) may break after any of its characters:
// the box's label breaks lines only between words, and would run such a word on past the
// box's edge.
QString Wrappable(const QString& Text)
{
    constexpr int LongWord = 24;
    QString out;
    out.reserve(Text.size() * 2);
    for (int i = 0; i < Text.size();) {
        int end = i;
        while (end < Text.size() && !Text[end].isSpace())
            ++end;
        const bool longWord = end - i > LongWord;
        for (; i < end; ++i) {
            out += Text[i];
            if (longWord && i + 1 < end && !Text[i].isHighSurrogate())
                out += WrapPoint;
        }
        for (; i < Text.size() && Text[i].isSpace(); ++i)
            out += Text[i];
    }
    return out;
}

// The box copies its text without the break points.
class TWrappedTextBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QMessageBox::keyPressEvent(e);
        if (e->matches(QKeySequence::Copy))
            if (QClipboard* c = QGuiApplication::clipboard())
                c->setText(c->text().remove(WrapPoint));
    }
};

// Shows a real box with the named buttons; returns the index of the one pressed
// (Escape: the index of EscapeIndex). The text is shown as it is, never as markup.
int RealBox(const AnsiString& Caption, const AnsiString& Text, QMessageBox::Icon Icon,
            const std::vector<AnsiString>& Buttons, int EscapeIndex)
{
    TWrappedTextBox box(Icon, ToQString(Caption), QString(), QMessageBox::NoButton, ActiveWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(Wrappable(ToQString(Text)));
    std::vector<QAbstractButton*> btns;
    for (const auto& b : Buttons)
        btns.push_back(box.addButton(ToQString(b), QMessageBox::AcceptRole));
    if (EscapeIndex >= 0 && EscapeIndex < static_cast<int>(btns.size()))
        box.setEscapeButton(btns[static_cast<size_t>(EscapeIndex)]);
    box.exec();
    for (size_t i = 0; i < btns.size(); ++i)
        if (box.clickedButton() == btns[i])
            return static_cast<int>(i);
    return EscapeIndex;
}

TModalRequest Request(TModalKind Kind, const AnsiString& Caption, const AnsiString& Text,
                      std::vector<AnsiString> Buttons)
{
    TModalRequest r;
    r.Kind = Kind;
    r.Caption = Caption;
    r.Text = Text;
    r.Buttons = std::move(Buttons);
    return r;
}

// A box of R's buttons giving Ids; Escape (and a scripted cancel) gives Cancel.
int RunButtonBox(const TModalRequest& R, QMessageBox::Icon Icon, const std::vector<int>& Ids, int Cancel)
{
    TModalAnswer c;
    c.Result = Cancel;
    return ModalScript::Run(
               R,
               [&] {
                   int esc = 0;
                   for (size_t i = 0; i < Ids.size(); ++i)
                       if (Ids[i] == Cancel)
                           esc = static_cast<int>(i);
                   TModalAnswer x;
                   x.Result = Ids[static_cast<size_t>(RealBox(R.Caption, R.Text, Icon, R.Buttons, esc))];
                   return x;
               },
               c)
        .Result;
}

// An OK/Cancel dialog: Result 1 when accepted, 0 when cancelled.
TModalAnswer RunDialog(const TModalRequest& R, const std::function<TModalAnswer()>& Real)
{
    TModalAnswer c;
    c.Result = 0;
    return ModalScript::Run(R, Real, c);
}

} // namespace

int ShowMessageBox(const AnsiString& Text, const AnsiString& Caption, unsigned Flags)
{
    std::vector<AnsiString> names;
    std::vector<int> ids;
    int cancel = IDOK;
    switch (Flags & 0x0F) {
    case MB_OKCANCEL: names = {"OK", "Cancel"}; ids = {IDOK, IDCANCEL}; cancel = IDCANCEL; break;
    case MB_ABORTRETRYIGNORE: names = {"Abort", "Retry", "Ignore"}; ids = {IDABORT, IDRETRY, IDIGNORE}; cancel = IDABORT; break;
    case MB_YESNOCANCEL: names = {"Yes", "No", "Cancel"}; ids = {IDYES, IDNO, IDCANCEL}; cancel = IDCANCEL; break;
    case MB_YESNO: names = {"Yes", "No"}; ids = {IDYES, IDNO}; cancel = IDNO; break;
    case MB_RETRYCANCEL: names = {"Retry", "Cancel"}; ids = {IDRETRY, IDCANCEL}; cancel = IDCANCEL; break;
    default: names = {"OK"}; ids = {IDOK}; cancel = IDOK; break;
    }
    TModalRequest r = Request(TModalKind::MessageBox, Caption, Text, names);
    r.Flags = Flags;
    return RunButtonBox(r, IconOf(Flags), ids, cancel);
}

int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int)
{
    static const struct {
        TMsgDlgBtnBit bit;
        const char* name;
        int result;
    } kButtons[] = {
        {mbYes, "Yes", mrYes}, {mbNo, "No", mrNo}, {mbOK, "OK", mrOk}, {mbCancel, "Cancel", mrCancel},
        {mbAbort, "Abort", mrAbort}, {mbRetry, "Retry", mrRetry}, {mbIgnore, "Ignore", mrIgnore},
        {mbAll, "All", mrAll}, {mbNoToAll, "No to All", mrNoToAll}, {mbYesToAll, "Yes to All", mrYesToAll},
        {mbHelp, "Help", mrNone},
    };
    std::vector<AnsiString> names;
    std::vector<int> ids;
    for (const auto& b : kButtons)
        if (Buttons & b.bit) {
            names.push_back(b.name);
            ids.push_back(b.result);
        }
    if (names.empty()) {
        names = {"OK"};
        ids = {mrOk};
    }
    int cancel = ids.front();
    if (Buttons & mbCancel)
        cancel = mrCancel;
    else if (Buttons & mbNo)
        cancel = mrNo;
    else if (Buttons & mbOK)
        cancel = mrOk;
    AnsiString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (DlgType) {
    case mtWarning: caption = "Warning"; icon = QMessageBox::Warning; break;
    case mtError: caption = "Error"; icon = QMessageBox::Critical; break;
    case mtInformation: caption = "Information"; icon = QMessageBox::Information; break;
    case mtConfirmation: caption = "Confirm"; icon = QMessageBox::Question; break;
    default: caption = Title(); break;
    }
    TModalRequest r = Request(TModalKind::MessageDlg, caption, Msg, names);
    r.Flags = static_cast<unsigned>(DlgType);
    return RunButtonBox(r, icon, ids, cancel);
}

void ShowMessage(const AnsiString& Msg) { MessageDlg(Msg, mtCustom, mbOK); }

// The class library's input box, a form of the platform's own: its field holds the keys
// from the moment it shows, also when it comes again right after a message box.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value)
{
    TInputForm box(ACaption, APrompt);
    TForm* form = box.Form();
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    box.PlaceField(edit);
    edit->SetMaxLength(255);
    edit->SetText(Value);
    edit->SelectAll();
    form->SetActiveControl(edit);
    box.AddButtons();

    TModalRequest r = Request(TModalKind::InputQuery, ACaption, APrompt, {"OK", "Cancel"});
    r.Value = Value;
    // A scripted answer without an action is the text typed and OK (Result 1) or Cancel (0).
    const TModalResult result = form->ShowModalAs(r, [&](const TModalAnswer& a) { edit->SetText(a.Value); });
    if (result != mrOk)
        return false;
    Value = edit->Text();
    return true;
}

AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault)
{
    AnsiString v = ADefault;
    return InputQuery(ACaption, APrompt, v) ? v : ADefault;
}

bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory)
{
    return SelectDirectory(Caption, Root, Directory, 0);
}

bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory, unsigned Options)
{
    return SelectDirectory(Caption, Root, Directory, Options, TDialogPlacement());
}

bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory, unsigned Options,
                     const TDialogPlacement& Place)
{
    TModalRequest r = Request(TModalKind::SelectDirectory, Caption, Caption, {"OK", "Cancel"});
    r.Value = Directory;
    r.Folder = Root;
    r.Flags = Options;
    // The toolkit's own dialog: a desktop's native one cannot be placed.
    QFileDialog dlg(ActiveWindow(), ToQString(Caption), ToQString(Directory.empty() ? Root : Directory));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                   ((Options & sdNoNewFolder) ? QFileDialog::ReadOnly : QFileDialog::Options()));
    if (Place) {
        dlg.adjustSize();
        const TPoint at = Place(dlg.width(), dlg.height());
        dlg.move(at.x, at.y);
        r.Bounds = TRect(at.x, at.y, at.x + dlg.width(), at.y + dlg.height());
    }
    const TModalAnswer a = RunDialog(
        r,
        [&] {
            TModalAnswer x;
            x.Result = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? 1 : 0;
            x.Value = x.Result ? FromQString(dlg.selectedFiles().first()) : AnsiString();
            return x;
        });
    if (a.Result == 0)
        return false;
    Directory = a.Value;
    return true;
}

// ---------------------------------------------------------------- file dialogs

bool NamesNoFile(const AnsiString& Name)
{
    const auto slash = Name.find_last_of("/\\");
    const AnsiString base = slash == AnsiString::npos ? Name : Name.substr(slash + 1);
    if (slash != AnsiString::npos && base.empty())
        return false;
    const auto dot = base.rfind('.');
    if (dot == 0)
        return false; // ".pdf": a hidden file's name
    const AnsiString stem = base.substr(0, dot);
    return std::all_of(stem.begin(), stem.end(), [](char c) { return c == ' ' || c == '\t'; });
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

namespace {
// The patterns of a type, as a list: "*.txt;*.csv", "*.txt *.csv" and "*.txt, *.csv" alike.
QStringList Patterns(const QString& Text)
{
    static const QRegularExpression between("[;, ]+");
    return Text.split(between, Qt::SkipEmptyParts);
}

// "Text (*.txt)|*.txt|All|*.*" becomes Qt's "Text (*.txt);;All (*.*)". Qt shows a type's text
// whole and reads its patterns from the parentheses it ends in: a description that ends in its
// own patterns is taken as it is (else they would read twice), one that names none gets them.
QStringList QtFilters(const AnsiString& Filter)
{
    static const QRegularExpression shown(R"(\(([^()]*)\)\s*$)");
    QStringList out;
    const QStringList parts = ToQString(Filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts[i];
        const QStringList pats = Patterns(parts[i + 1]);
        const QRegularExpressionMatch m = shown.match(text);
        if (m.hasMatch() && Patterns(m.captured(1)) == pats)
            out << text;
        else
            out << (text.isEmpty() ? QString() : text + ' ') + '(' + pats.join(' ') + ')';
    }
    return out;
}

// Qt's file dialog, which takes no name that names no file: it stays open, as for an empty name.
class TFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && NamesNoFile(FromQString(files.front())))
            return;
        QFileDialog::accept();
    }
};

// A name typed without a folder lies in the folder the dialog shows, as the window system's
// dialog gives it back (a scripted answer is a typed name too).
AnsiString InFolder(const AnsiString& Name, const AnsiString& Folder)
{
    const bool placed = Name.empty() || Name[0] == '/' || Name[0] == '\\' || (Name.size() > 1 && Name[1] == ':');
    if (placed || Folder.empty())
        return Name;
    return Folder + (Folder.back() == '/' ? "" : "/") + Name;
}

// A folder's name stays as it is, for the save to refuse as a folder rather than write beside it.
AnsiString WithDefaultExt(const AnsiString& Name, const AnsiString& Ext)
{
    struct stat st;
    if (Name.empty() || Ext.empty() || (::stat(Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return Name;
    const auto slash = Name.find_last_of("/\\");
    const auto dot = Name.rfind('.');
    if (dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash))
        return Name;
    return Name + (Ext[0] == '.' ? "" : ".") + Ext;
}
} // namespace

bool TOpenDialog::Execute()
{
    const AnsiString caption = FTitle.empty() ? (IsSave() ? "Save As" : "Open") : FTitle;
    TModalRequest r = Request(IsSave() ? TModalKind::SaveDialog : TModalKind::OpenDialog, caption, caption,
                              {IsSave() ? "Save" : "Open", "Cancel"});
    r.Flags = FOptions;
    r.Value = FFileName;
    r.Filter = FFilter;
    r.Folder = FInitialDir;
    const auto real = [&] {
        TFileDialog dlg(ActiveWindow(), ToQString(r.Caption), ToQString(FInitialDir));
        dlg.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(IsSave() ? QFileDialog::AnyFile
                                 : (FOptions & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const QStringList filters = QtFilters(FFilter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
                dlg.selectNameFilter(filters[FFilterIndex - 1]);
        }
        if (!FDefaultExt.empty())
            dlg.setDefaultSuffix(ToQString(FDefaultExt));
        if (!FFileName.empty())
            dlg.selectFile(ToQString(FFileName));
        if (!(FOptions & ofOverwritePrompt))
            dlg.setOption(QFileDialog::DontConfirmOverwrite);
        TModalAnswer x;
        x.Result = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? 1 : 0;
        if (x.Result) {
            x.Value = FromQString(dlg.selectedFiles().front());
            const int idx = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
            if (idx >= 0)
                FFilterIndex = idx + 1;
        }
        return x;
    };
    // A dialog that gives back a name of no file (as a desktop's own may) is shown again.
    TModalAnswer a;
    do
        a = RunDialog(r, real);
    while (a.Result != 0 && NamesNoFile(a.Value));
    if (a.Result == 0)
        return false;
    FFileName = WithDefaultExt(InFolder(a.Value, FInitialDir), FDefaultExt);
    return true;
}

TColorDialog::TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TColorDialog::Execute()
{
    TModalRequest r = Request(TModalKind::ColorDialog, "Color", "Color", {"OK", "Cancel"});
    r.Color = FColor;
    const TModalAnswer a = RunDialog(
        r,
        [&] {
            const QColor q = QColorDialog::getColor(ToQColor(FColor), ActiveWindow());
            TModalAnswer x;
            x.Result = q.isValid() ? 1 : 0;
            x.Color = q.isValid() ? FromQColor(q) : FColor;
            return x;
        });
    if (a.Result == 0)
        return false;
    FColor = a.Color;
    return true;
}
