// The report preview's Print to File and Print, as the user does them at the window: the
// display server's mouse and keys through the preview, its page setup, the file dialog and the
// boxes. What the user sees (every box and where it opens, whether the preview stays) and what
// the file holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QPointer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/InputMark.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/PrintPreview_p.h"
#include "platform/forms/Printer.h"
#include "platform/forms/TestScreen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PngData.h"
#include "tests/platform/report/GraphReport.h"
#include "tests/support/AsAUser.h"
#include "tests/support/FileDialogTypes.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

namespace {

namespace fs = std::filesystem;

std::string At(const QWidget* W)
{
    const QPoint p = W->mapToGlobal(W->rect().center());
    return std::to_string(p.x()) + " " + std::to_string(p.y());
}

// What the user does once the preview shows.
struct TUserScript {
    std::string Command = "Print to File"; // the preview's button clicked ("": the user closes the preview)
    bool PortraitFirst = false;            // first Page Setup, Portrait, OK
    std::vector<double> Margins;           // first Page Setup, these margins (mm: left, top, right, bottom), OK
    std::string Zoom, Page;                // typed into the zoom factor box and the page number field (each
                                           // then Return) before the command
    std::vector<std::string> Names;        // typed into the file dialogs in turn; then Escape
    std::vector<std::string> Buttons;      // clicked in the boxes in turn; then OK
    std::string QtFile;                    // a file set on Qt's print dialog, as a Qt offering one would
    std::vector<std::string> Given;        // names file dialogs give back unseen first (as a dialog of
                                           // the desktop's own may), before those on the screen
};

// What the user saw.
struct TPrinted {
    std::vector<std::string> Boxes;         // "Caption: Text" of each box, in order
    std::vector<std::string> Over;          // over what each box and file dialog opened
    int FileDialogs = 0, DialogsStayed = 0; // file dialogs shown; those that stayed after the name
    bool PreviewStayed = false;             // the preview was still open after the command
    bool QtPrintDialog = false;             // Qt's print dialog showed
    std::vector<std::string> FileTypes;     // the file types the first file dialog offers, as it shows them
    std::string Zoom, Page;                 // the zoom factor box and the page number field ("1 / 3") as
    std::string ZoomSet, PageSet;           // the preview opened, and after the user's typing
    QImage Opened, Typed;                   // the preview's pages on the screen at those times
    QImage AtCommand;                       // and as the command was clicked
    std::string MarginUnit;                 // the page setup's margins are in this unit ("mm")
};

QPushButton* ButtonNamed(QWidget* W, const std::string& Name)
{
    for (QPushButton* b : W->findChildren<QPushButton*>()) {
        QString t = b->text();
        t.remove('&');
        if (b->isVisible() && t.toStdString() == Name)
            return b;
    }
    return nullptr;
}

// The margin fields of a page setup as they lie on it: left, top, right, bottom.
std::vector<QDoubleSpinBox*> MarginFields(QWidget* Setup)
{
    std::vector<QDoubleSpinBox*> f;
    for (QDoubleSpinBox* b : Setup->findChildren<QDoubleSpinBox*>())
        if (b->isVisible() && b->isEnabled())
            f.push_back(b);
    if (f.size() != 4)
        return {};
    auto x = [Setup](QWidget* W) { return W->mapTo(Setup, W->rect().center()).x(); };
    auto y = [Setup](QWidget* W) { return W->mapTo(Setup, W->rect().center()).y(); };
    auto byX = [&](QWidget* a, QWidget* b) { return x(a) < x(b); };
    auto byY = [&](QWidget* a, QWidget* b) { return y(a) < y(b); };
    return {*std::min_element(f.begin(), f.end(), byX), *std::min_element(f.begin(), f.end(), byY),
            *std::max_element(f.begin(), f.end(), byX), *std::max_element(f.begin(), f.end(), byY)};
}

// The preview's pages as the screen shows them now: its view of them (without its frame and
// scroll bars), cut out of the screen.
QImage PagesShown(TPrintPreviewWindow* Preview)
{
    const QWidget* view = Preview->findChild<QPrintPreviewWidget*>()->findChild<QGraphicsView*>()->viewport();
    TBitmap screen;
    TestScreen::Grab(&screen);
    const std::vector<Byte> png = GraphicToPng(&screen);
    const QImage all = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
    return all.copy(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
}

// The page number field and the page count beside it, as they read: "1 / 3".
std::string PageShown(TPrintPreviewWindow* Preview)
{
    std::string shown;
    if (auto* page = Preview->findChild<QSpinBox*>())
        shown = page->text().toStdString();
    for (QLabel* l : Preview->findChildren<QLabel*>())
        if (l->isVisible() && l->text().startsWith('/'))
            shown += " " + l->text().toStdString();
    return shown;
}

// The user at the window: the display server's mouse and keys through the preview, the page
// setup, the file dialogs and the boxes, as Script says. Every box is clicked (each read and
// its screen kept as a PNG); the preview is closed when it is still there after all that.
class TPrintingUser {
public:
    TPrintingUser(TUserScript Script, std::string Shots) : FScript(std::move(Script)), FShots(std::move(Shots))
    {
        FTimer.setInterval(100);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start();
        FStarted = std::chrono::steady_clock::now();
    }

    TPrinted Seen;

private:
    // Over the preview, not behind it or over another window.
    void Where(QWidget* W)
    {
        QWidget* parent = W->parentWidget() ? W->parentWidget()->window() : nullptr;
        const bool over = parent && dynamic_cast<TPrintPreviewWindow*>(parent) &&
            parent->frameGeometry().contains(W->frameGeometry().center());
        Seen.Over.push_back(over ? "the preview" : parent ? parent->windowTitle().toStdString() : "no window");
    }
    void Step()
    {
        if (FBusy > 0) {
            int status = 0;
            if (::waitpid(FBusy, &status, WNOHANG) == 0)
                return;
            FBusy = -1;
        }
        // Every key and click of the last action reached the program and was carried out: a
        // loaded machine may hold them back long enough for the screen not to show them yet.
        if (FMarkDue) {
            if (!FMark.Passed())
                return;
            FMarkDue = false;
            FSettled = std::chrono::steady_clock::now();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - FSettled < std::chrono::milliseconds(400))
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
            return;                                      // not on the screen yet
        if (!dynamic_cast<TPrintPreviewWindow*>(w))
            FPreviewFrom.reset();
        if (now - FStarted > std::chrono::seconds(60)) { // the user gives up
            ADD_FAILURE() << "the dialogs did not end";
            w->close();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (box != FBox) { // a new box (one still there after its click is clicked again)
                FBox = box;
                ++FSince;
                // Without the points where the box may break a long word.
                Seen.Boxes.push_back(box->windowTitle().toStdString() + ": " + box->text().remove(QChar(0x200B)).toStdString());
                Where(box);
                Shot("_box" + std::to_string(Seen.Boxes.size()));
                FButton = FNextButton < FScript.Buttons.size() ? FScript.Buttons[FNextButton++] : "OK";
            } else if (!ActAgain(now))
                return;
            QAbstractButton* b = ButtonNamed(box, FButton);
            Act("mousemove " + At(b ? b : box->buttons().front()) + " click 1");
        } else if (auto* files = qobject_cast<QFileDialog*>(w)) {
            if (files != FFiles) { // a new file dialog
                FFiles = files;
                ++FSince;
                ++Seen.FileDialogs;
                Where(files);
                FTyped.reset();
                FReturns = FTypings = 0;
                FStayed = false;
                if (Seen.FileTypes.empty())
                    Seen.FileTypes = FileTypesShown(files);
            }
            QLineEdit* name = qobject_cast<QLineEdit*>(files->focusWidget());
            ASSERT_TRUE(name) << "the file name has not the keys";
            const bool typed = FTyped && name->text().toStdString() == *FTyped;
            if ((!FTyped && FNextName < FScript.Names.size()) ||
                (FTyped && FReturns == 0 && !typed && FTypings < 3 && ActAgain(now))) {
                if (!FTyped)
                    FTyped = FScript.Names[FNextName++];
                ++FTypings;
                // Typed (again, where the field does not show it whole), then read before Return.
                Act("mousemove " + At(name) + " click 1 key ctrl+a BackSpace" +
                    (FTyped->empty() ? "" : " type --delay 2 '" + *FTyped + "'"));
                return;
            }
            if (FTyped && FReturns == 0 && typed) {
                ++FReturns;
                Act("key Return");
                return;
            }
            if (!ActAgain(now))
                return;
            if (typed && ++FReturns <= 3) {
                Act("key Return"); // the list of names that came up took the first Return
                return;
            }
            if (!FStayed) { // the dialog took no name: the user gives up
                FStayed = true;
                ++Seen.DialogsStayed;
            }
            Act("key Escape");
        } else if (auto* setup = qobject_cast<QPageSetupDialog*>(w)) {
            ++FSince;
            QRadioButton* portrait = nullptr;
            for (QRadioButton* r : setup->findChildren<QRadioButton*>())
                if (r->isVisible() && r->text().remove('&') == "Portrait")
                    portrait = r;
            ASSERT_TRUE(portrait) << "no Portrait in the page setup";
            if (FScript.PortraitFirst && !portrait->isChecked()) { // on its round mark: the rest of its
                                                                   // width takes no click
                const QPoint mark = portrait->mapToGlobal(QPoint(8, portrait->height() / 2));
                Act("mousemove " + std::to_string(mark.x()) + " " + std::to_string(mark.y()) + " click 1");
                return;
            }
            if (!FScript.Margins.empty()) {
                const std::vector<QDoubleSpinBox*> margins = MarginFields(setup);
                ASSERT_EQ(margins.size(), 4u) << "no four margins in the page setup";
                for (size_t i = 0; i < margins.size(); ++i) {
                    if (std::abs(margins[i]->value() - FScript.Margins[i]) < 0.05)
                        continue;
                    if (FMarginTyped == int(i) && !ActAgain(now))
                        return; // typed again only where the field did not take it
                    FMarginTyped = int(i);
                    Act("mousemove " + At(margins[i]) + " click 1 key ctrl+a BackSpace type '" +
                        std::to_string(std::lround(FScript.Margins[i])) + "' key Tab");
                    return;
                }
                Seen.MarginUnit = margins[0]->suffix().trimmed().toStdString();
            }
            Shot("_setup");
            FSetUp = true;
            Act("mousemove " + At(ButtonNamed(setup, "OK")) + " click 1");
        } else if (auto* print = qobject_cast<QPrintDialog*>(w)) {
            ++FSince;
            Seen.QtPrintDialog = true;
            if (FScript.QtFile.empty()) {
                print->close();
                return;
            }
            print->printer()->setOutputFileName(QString::fromStdString(FScript.QtFile));
            Act("key Return");
        } else if (auto* preview = dynamic_cast<TPrintPreviewWindow*>(w)) {
            const bool setup = (FScript.PortraitFirst || !FScript.Margins.empty()) && !FSetUp;
            if (FClicked && FSince > 0 && !setup) {
                // The next box may still be on its way on a loaded machine: the preview stays
                // when it is the window on top for a while.
                if (!FPreviewFrom)
                    FPreviewFrom = now;
                if (now - *FPreviewFrom < std::chrono::seconds(2))
                    return;
                Seen.PreviewStayed = true;
                preview->close(); // the user closes it
                return;
            }
            // Clicked again while nothing came of the click.
            if (FClicked && now - FClickedAt < std::chrono::seconds(3))
                return;
            if (!setup && !Look(preview, now))
                return;
            if (!setup && FScript.Command.empty()) {
                Shot("_preview_seen");
                preview->close(); // seen: the user closes it
                return;
            }
            const std::string command = setup ? "Page Setup" : FScript.Command;
            Shot(setup ? "_preview" : FSetUp ? "_preview_set_up" : "");
            if (!setup)
                Seen.AtCommand = PagesShown(preview);
            for (QToolButton* b : preview->findChildren<QToolButton*>())
                if (b->defaultAction() && b->defaultAction()->text().toStdString() == command && b->isVisible()) {
                    FClicked = !setup;
                    FClickedAt = now;
                    FSince = 0;
                    if (!setup && !FGiven) { // (queued now: the preview itself takes the queue's first answer)
                        FGiven = true;
                        for (const std::string& g : FScript.Given)
                            ModalScript::AnswerFile(g);
                    }
                    Act("mousemove " + At(b) + " click 1");
                    return;
                }
            ADD_FAILURE() << "no " << command << " on the preview's toolbar";
            preview->close();
        }
    }
    // The zoom factor and the page number as they show when the preview opens, then each typed
    // into its field (read back before its Return), then as they show: true once done.
    bool Look(TPrintPreviewWindow* Preview, std::chrono::steady_clock::time_point Now)
    {
        if (FLooked || (FScript.Zoom.empty() && FScript.Page.empty()))
            return true;
        auto* zoom = Preview->findChild<QComboBox*>();
        auto* page = Preview->findChild<QSpinBox*>();
        if (!zoom || !page) {
            ADD_FAILURE() << "no zoom factor box or page number field on the preview";
            return FLooked = true;
        }
        if (!FOpenedSeen) {
            FOpenedSeen = true;
            Shot("_preview_opened");
            Seen.Zoom = zoom->currentText().toStdString();
            Seen.Page = PageShown(Preview);
            Seen.Opened = PagesShown(Preview);
            Seen.Opened.save(QString::fromStdString(TestOutputPath(FShots + "_pages_opened.png")));
        }
        const std::pair<QWidget*, std::string> fields[] = {{zoom, FScript.Zoom}, {page, FScript.Page}};
        while (FField < 2 && fields[FField].second.empty())
            ++FField;
        if (FField < 2) {
            const auto& [field, text] = fields[FField];
            const QString shown = field == zoom ? zoom->currentText() : page->text();
            if (shown.toStdString() != text) {
                if (FFieldTypings > 0 && !ActAgain(Now))
                    return false;
                if (++FFieldTypings > 3) {
                    ADD_FAILURE() << "the field does not take " << text << ": it shows " << shown.toStdString();
                    return FLooked = true;
                }
                Act("mousemove " + At(field) + " click 1 key ctrl+a BackSpace type '" + text + "'");
                return false;
            }
            Act("key Return");
            ++FField;
            FFieldTypings = 0;
            return false;
        }
        Shot("_preview_typed");
        Seen.ZoomSet = zoom->currentText().toStdString();
        Seen.PageSet = PageShown(Preview);
        Seen.Typed = PagesShown(Preview);
        Seen.Typed.save(QString::fromStdString(TestOutputPath(FShots + "_pages_typed.png")));
        return FLooked = true;
    }
    // The screen as the user sees it, kept as a PNG (Suffix "": none).
    void Shot(const std::string& Suffix)
    {
        if (Suffix.empty() || !FShot.insert(Suffix).second)
            return;
        TBitmap screen;
        TestScreen::Grab(&screen);
        const std::vector<Byte> png = GraphicToPng(&screen);
        WriteBytes(TestOutputPath(FShots + Suffix + ".png"), std::string(png.begin(), png.end()));
    }
    void Act(const std::string& Script)
    {
        FBusy = Spawn({"sh", "-c", "xdotool " + Script}, {}, TestOutputPath("xdotool.txt"));
        FMarkDue = true;
        FActedAt = std::chrono::steady_clock::now();
    }
    // Whether the window still on top after the last action is acted on again: only once it has
    // had a while to go, so that a key or click meant for it never reaches the next window.
    bool ActAgain(std::chrono::steady_clock::time_point Now) const { return Now - FActedAt >= std::chrono::seconds(2); }

    TUserScript FScript;
    std::string FShots;
    QTimer FTimer;
    pid_t FBusy = -1;
    TUserInputMark FMark;
    bool FMarkDue = false;
    bool FClicked = false, FSetUp = false, FStayed = false, FGiven = false, FLooked = false, FOpenedSeen = false;
    int FMarginTyped = -1;
    size_t FField = 0;    // the field of the preview typed into now: the zoom factor, the page
    int FFieldTypings = 0; // its typings so far
    int FSince = 0; // dialogs and boxes since the command
    QPointer<QMessageBox> FBox;
    QPointer<QFileDialog> FFiles;
    std::string FButton;
    std::set<std::string> FShot;
    size_t FNextName = 0, FNextButton = 0;
    std::optional<std::string> FTyped;
    int FReturns = 0, FTypings = 0;
    std::chrono::steady_clock::time_point FStarted, FSettled, FClickedAt, FActedAt;
    std::optional<std::chrono::steady_clock::time_point> FPreviewFrom;
};

// The user prints the preview Preview shows as Script says, the program's main window open at
// the bottom left of the screen, away from the preview: what the user saw. Every box and file
// dialog is the program's own, and opens over the preview.
TPrinted AtTheWindow(const std::function<void()>& Preview, const TUserScript& Script, const std::string& Shots)
{
    const bool strict = ModalScript::Strict();
    ModalScript::SetStrict(false); // the real windows and boxes
    ModalScript::ClearLog();
    TForm main(nullptr);
    main.SetCaption("Main window");
    main.SetBounds(0, 900, 400, 100);
    main.Show();
    TPrinted seen;
    {
        TPrintingUser user(Script, Shots);
        Preview();
        seen = user.Seen;
    }
    main.Hide();
    ModalScript::SetStrict(strict);
    std::vector<std::string> program;
    int files = 0;
    for (const TModalRequest& r : ModalScript::Log()) {
        if (r.Kind == TModalKind::MessageBox)
            program.push_back(r.Caption + ": " + r.Text);
        if (r.Kind == TModalKind::SaveDialog && r.Caption == "Print to File")
            ++files;
    }
    EXPECT_EQ(program, seen.Boxes);
    EXPECT_EQ(ModalScript::PendingAnswers(), 0);
    ModalScript::ClearAnswers();
    // Each file dialog was the program's Print to File: no dialog of Qt's took the name.
    EXPECT_EQ(files, seen.FileDialogs + int(Script.Given.size()));
    EXPECT_EQ(seen.Over, std::vector<std::string>(seen.Over.size(), "the preview"));
    return seen;
}

// The same with the preview of Report.
TPrinted PrintAtTheWindow(TReport& Report, const TUserScript& Script, const std::string& Shots)
{
    return AtTheWindow([&] { Report.Preview(); }, Script, Shots);
}

const std::string kOverwrite = "Warning: Overwrite the exists file !";

// The program's box of an error: its title, the message, a period after a word.
std::string Refusal(const std::string& Why)
{
    return Application->Title() + ": Cannot write file " + Why + (std::isalpha(Why.back()) ? "." : "");
}

// Print to File into Name.
TUserScript ToFile(const std::string& Name, std::vector<std::string> Buttons = {})
{
    TUserScript s;
    s.Names = {Name};
    s.Buttons = std::move(Buttons);
    return s;
}

} // namespace

// Onto a full disk over the user's PDF, into a folder the user may not write, onto a read-only
// file system: one box names the file and the reason, the preview stays open, the old PDF is
// kept byte for byte and nothing is left beside it. Cancel at the question keeps the file and
// starts nothing. A new name prints whole. The name is taken by the program's own Print to File
// and every box is the program's, over the preview: no dialog of Qt's ever writes the file.
TEST(PreviewPrintToFile, APdfThatCannotBeWrittenIsOneBoxAndTheOldFileStays)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path root = TestDir("print_to_file").lexically_normal();
    const struct {
        const char* Name;
        bool Old;                                        // the user's PDF is there already
        std::function<bool(const fs::path&)> Make;       // before the old file; false where it cannot be made here
        std::function<bool(const fs::path&)> After;      // once the old file is there
        std::function<std::string(const fs::path&)> Why; // "" the user cancels at the question
        bool AsAUser;
    } cases[] = {
        {"full", true, [](const fs::path& d) { return SmallDiskOver(d, "1m"); },
         [](const fs::path& d) {
             FillDiskOf(d);
             return true;
         },
         [](const fs::path& d) { return (d / "report.pdf").string() + ": the disk is full"; }, false},
        {"read_only", true, [](const fs::path& d) { return SmallDiskOver(d, "1m"); },
         [](const fs::path& d) { return ::mount(nullptr, d.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; },
         [](const fs::path& d) { return (d / "report.pdf").string() + ": the file system is read-only"; }, false},
        {"not_ours", false, [](const fs::path&) { return true; },
         [](const fs::path& d) { return ::chmod(d.c_str(), 0555) == 0; },
         [](const fs::path& d) {
             return (d / "report.pdf").string() + ": the folder " + d.lexically_normal().string() +
                 " may not be written (permission denied)";
         },
         true},
        {"cancelled", true, [](const fs::path&) { return true; }, [](const fs::path&) { return true; },
         [](const fs::path&) { return std::string(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = root / c.Name;
        fs::create_directories(folder);
        if (!c.Make(folder)) {
            std::printf("%s cannot be made here: not checked\n", c.Name);
            continue;
        }
        const std::string file = (folder / "report.pdf").string();
        std::string old;
        if (c.Old) {
            report.PrintToPdf(file);
            old = ReadBytes(file);
            ASSERT_GT(old.size(), 10000u);
        }
        ASSERT_TRUE(c.After(folder));
        const std::vector<std::string> before = FolderEntries(folder);
        std::optional<TAsAUser> user;
        if (c.AsAUser) {
            ASSERT_TRUE(user.emplace().Ok());
        }

        const std::string why = c.Why(folder);
        const TPrinted seen = PrintAtTheWindow(report, ToFile(file, {why.empty() ? "Cancel" : "OK"}),
                                               std::string("print_to_file_") + c.Name);
        user.reset();
        std::vector<std::string> boxes;
        if (c.Old)
            boxes.push_back(kOverwrite);
        if (!why.empty())
            boxes.push_back(Refusal(why));
        EXPECT_EQ(seen.Boxes, boxes);
        EXPECT_EQ(seen.FileDialogs, 1);
        EXPECT_TRUE(seen.PreviewStayed);
        EXPECT_TRUE(ReadBytes(file) == old) << "the old PDF changed";
        EXPECT_EQ(FolderEntries(folder), before);
    }

    // Printed: no box, the preview closed as printed, and another program reads the page.
    const std::string file = (root / "printed.pdf").string();
    const TPrinted seen = PrintAtTheWindow(report, ToFile(file), "print_to_file_printed");
    EXPECT_TRUE(seen.Boxes.empty());
    EXPECT_FALSE(seen.PreviewStayed);
    EXPECT_FALSE(seen.QtPrintDialog);
    EXPECT_EQ(PdfReadBack(file).rfind("Pages: 1 | Graph Report Print Date :", 0), 0u) << PdfReadBack(file);
    // Each file type reads once.
    EXPECT_EQ(seen.FileTypes, (std::vector<std::string>{"PDF files (*.pdf)", "All files (*)"}));
}

// A name of nothing or of blanks never prints to a file the user was not told of: the file
// dialog does not take it, and one that gives it back is shown again, where the name the user
// types then is printed. Nothing is made in the temporary folder or where the dialog started.
// Printed with such a name from code, the PDF is refused in words.
TEST(PreviewPrintToFile, ANameOfNothingOrOfBlanksIsAskedForAgain)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path root = TestDir("print_no_name").lexically_normal(), temp = root / "temp";
    fs::create_directories(temp);
    const std::string tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", temp.c_str(), 1);

    const struct {
        const char* Case;
        std::string Name;
    } cases[] = {{"empty", ""}, {"blanks", "   "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Typed at the window: the dialog stays, the user gives up; the preview stays.
        TPrinted seen = PrintAtTheWindow(report, ToFile(c.Name), std::string("print_no_name_typed_") + c.Case);
        EXPECT_TRUE(seen.Boxes.empty());
        EXPECT_EQ(seen.FileDialogs, 1);
        EXPECT_EQ(seen.DialogsStayed, 1);
        EXPECT_TRUE(seen.PreviewStayed);

        // Given back by the dialog: asked again, and printed into the name typed then.
        const std::string file = (root / (std::string("named_") + c.Case + ".pdf")).string();
        TUserScript script = ToFile(file);
        script.Given = {c.Name};
        seen = PrintAtTheWindow(report, script, std::string("print_no_name_given_") + c.Case);
        EXPECT_TRUE(seen.Boxes.empty());
        EXPECT_EQ(seen.FileDialogs, 1);
        EXPECT_FALSE(seen.PreviewStayed);
        EXPECT_EQ(PdfReadBack(file).rfind("Pages: 1 | Graph Report Print Date :", 0), 0u) << PdfReadBack(file);

        EXPECT_EQ(ErrorOf([&] { report.PrintToPdf(c.Name); }), "EPrinter: No file name was given for the PDF");
        if (!c.Name.empty()) {
            EXPECT_EQ(ErrorOf([&] { report.PrintToPdf((root / (c.Name + ".pdf")).string()); }),
                      "EPrinter: No file name was given for the PDF");
        }
    }
    EXPECT_EQ(FolderEntries(root), (std::vector<std::string>{"named_blanks.pdf", "named_empty.pdf", "temp"}));
    EXPECT_TRUE(FolderEntries(temp).empty());
    EXPECT_TRUE(LeftBeside(fs::current_path() / "Report.pdf").empty());
    // Nothing where the dialog started (and nothing left behind there).
    for (const char* made : {"   .pdf", "   ", ".pdf", "Report.pdf"}) {
        EXPECT_FALSE(fs::exists(fs::current_path() / made)) << "'" << made << "'";
        fs::remove(fs::current_path() / made);
    }
    if (tmpdir.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
}

// A folder's name is refused as a folder: typed at the window the dialog opens the folder and
// takes no name; given back by a dialog (without ".pdf" added, with it the folder's name too)
// it is one box over the preview saying it is a folder. The folder is as it was.
TEST(PreviewPrintToFile, AFoldersNameIsRefusedAsAFolder)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path root = TestDir("print_folder").lexically_normal();
    for (const char* name : {"reports", "old.pdf"}) {
        SCOPED_TRACE(name);
        const fs::path folder = root / name;
        fs::create_directories(folder);
        WriteBytes(folder / "inside.txt", "kept");
        const std::vector<std::string> beside = FolderEntries(root);

        TPrinted seen = PrintAtTheWindow(report, ToFile(folder.string()), std::string("print_folder_typed_") + name);
        EXPECT_TRUE(seen.Boxes.empty());
        EXPECT_EQ(seen.DialogsStayed, 1);
        EXPECT_TRUE(seen.PreviewStayed);

        TUserScript given;
        given.Given = {folder.string()};
        seen = PrintAtTheWindow(report, given, std::string("print_folder_given_") + name);
        EXPECT_EQ(seen.Boxes, std::vector<std::string>{Refusal(folder.string() + ": it is a folder, not a file")});
        EXPECT_TRUE(seen.PreviewStayed);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"inside.txt"});
        EXPECT_EQ(FolderEntries(root), beside); // nothing written beside it ("reports.pdf")
    }
}

// Print is for printers only: with none installed one box says so and names Print to File, and
// Qt's print dialog never shows. Where a printer is installed, a file Qt's dialog chose after
// all (as a Qt offering one would) is written by the program's save: its question, and onto a
// full disk its box with the old PDF kept byte for byte.
TEST(PreviewPrintToFile, PrintIsForPrintersAndAFileQtsDialogChoseGoesThroughTheSave)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path folder = TestDir("print_printer").lexically_normal() / "full";
    fs::create_directories(folder);
    const std::string file = (folder / "report.pdf").string();
    if (!TPrinter().Printers().empty()) {
        if (!SmallDiskOver(folder, "1m"))
            GTEST_SKIP() << "no small disk can be made here";
        report.PrintToPdf(file);
        const std::string old = ReadBytes(file);
        FillDiskOf(folder);
        TUserScript script;
        script.Command = "Print";
        script.QtFile = file;
        const TPrinted seen = PrintAtTheWindow(report, script, "print_printer_file");
        EXPECT_TRUE(seen.QtPrintDialog);
        EXPECT_EQ(seen.Boxes, (std::vector<std::string>{kOverwrite, Refusal(file + ": the disk is full")}));
        EXPECT_TRUE(ReadBytes(file) == old) << "the old PDF changed";
        return;
    }
    TUserScript script;
    script.Command = "Print";
    const TPrinted seen = PrintAtTheWindow(report, script, "print_printer_none");
    EXPECT_EQ(
        seen.Boxes,
        std::vector<std::string>{Application->Title() + ": No printer is installed: Print to File writes a PDF file."});
    EXPECT_FALSE(seen.QtPrintDialog);
    EXPECT_TRUE(seen.PreviewStayed);
    EXPECT_TRUE(FolderEntries(folder).empty());
}

namespace {

// The PDF's page as another program draws it at 96 dots per inch (kept as the test output Name).
QImage PdfPageAt96(const std::string& File, const std::string& Name)
{
    const std::string prefix = TestOutputPath(Name);
    EXPECT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + File + "' '" + prefix + "'").c_str()), 0);
    return QImage(QString::fromStdString(prefix + ".png"));
}

// Dark pixels of Image in the columns [X0, X1) over the rows [Y0, Y1).
int DarkIn(const QImage& Image, int X0, int X1, int Y0, int Y1)
{
    int n = 0;
    for (int y = Y0; y < Y1; ++y)
        for (int x = X0; x < X1; ++x) {
            const QColor p = Image.pixelColor(x, y);
            n += p.red() < 100 && p.green() < 100 && p.blue() < 100;
        }
    return n;
}

} // namespace

// Portrait chosen in Page setup prints the whole report laid out for the portrait page: the
// title, "Print Date :" and the date in the band, the chart ending inside the right margin.
TEST(PreviewPrintToFile, PortraitChosenInPageSetupPrintsTheWholeReport)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const std::string file = (TestDir("print_portrait").lexically_normal() / "portrait.pdf").string();
    TUserScript script = ToFile(file);
    script.PortraitFirst = true;
    const AnsiString day = TReport::PrintDateText().substr(0, TReport::PrintDateText().find(' '));
    const TPrinted seen = PrintAtTheWindow(report, script, "print_portrait");
    EXPECT_TRUE(seen.Boxes.empty());
    EXPECT_FALSE(seen.PreviewStayed);
    const std::string text = PdfReadBack(file);
    EXPECT_EQ(text.rfind("Pages: 1 | Graph Report Print Date : " + day, 0), 0u) << text;
    const std::string info = CommandOutput("pdfinfo '" + file + "'");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size: +([0-9.]+) x ([0-9.]+) pts \(A4\))"))) << info;
    EXPECT_LT(std::stod(size[1]), std::stod(size[2])) << info; // upright

    // At 96 dots per inch: A4 portrait, 5 mm margins; the chart's dark area ends at the margin.
    const QImage page = PdfPageAt96(file, "print_portrait");
    ASSERT_EQ(page.width(), 794);
    ASSERT_EQ(page.height(), 1123);
    const double px = 96 / 25.4;
    EXPECT_GT(DarkIn(page, int(180 * px), int(204 * px), int(60 * px), int(280 * px)), 10000);
    EXPECT_EQ(DarkIn(page, int(206 * px), page.width(), 0, page.height()), 0);
    // The band's texts lie inside the page: dark pixels in its right part, none beyond the margin.
    EXPECT_GT(DarkIn(page, int(150 * px), int(205 * px), int(8 * px), int(22 * px)), 50);
}

namespace {

// Where the paper lies in a picture of the preview's pages: its white.
QRect PaperIn(const QImage& Picture)
{
    QRect paper;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x) {
            const QColor p = Picture.pixelColor(x, y);
            if (p.red() >= 250 && p.green() >= 250 && p.blue() >= 250)
                paper |= QRect(x, y, 1, 1);
        }
    return paper;
}

// The report's band line on Paper in Picture, in millimetres of a page MmWide across: the
// topmost row dark over half the page's width, from its first to its last dark pixel.
struct TBandLine {
    double Left = -1, Right = -1, Top = -1;
};
TBandLine BandLineIn(const QImage& Picture, const QRect& Paper, double MmWide)
{
    const double perMm = Paper.width() / MmWide;
    for (int y = Paper.top(); y <= Paper.bottom(); ++y) {
        int first = -1, last = -1, dark = 0;
        for (int x = Paper.left(); x <= Paper.right(); ++x)
            if (qGray(Picture.pixel(x, y)) < 160) {
                if (first < 0)
                    first = x;
                last = x;
                ++dark;
            }
        if (dark > Paper.width() / 2)
            return {(first - Paper.left()) / perMm, (last + 1 - Paper.left()) / perMm, (y - Paper.top()) / perMm};
    }
    return {};
}

// Dark pixels of Paper in Picture outside the margins (mm: left, top, right, bottom) of a
// page MmWide across, less Slack mm: where nothing of the report may lie.
int DarkInTheMargins(const QImage& Picture, const QRect& Paper, double MmWide, const std::vector<double>& Margins,
                     double Slack)
{
    const double perMm = Paper.width() / MmWide;
    auto at = [&](double Mm) { return static_cast<int>(std::lround(Mm * perMm)); };
    const int l = Paper.left(), t = Paper.top(), r = Paper.right() + 1, b = Paper.bottom() + 1;
    return DarkIn(Picture, l, l + at(Margins[0] - Slack), t, b) + DarkIn(Picture, l, r, t, t + at(Margins[1] - Slack)) +
        DarkIn(Picture, r - at(Margins[2] - Slack), r, t, b) + DarkIn(Picture, l, r, b - at(Margins[3] - Slack), b);
}

} // namespace

// The margins set in Page Setup are the report's, in the preview and in the PDF: the band line
// runs from the left margin to the right one, the band height below the top margin, and nothing
// lies in the margins. Left as they are, they are the report's 5 mm.
TEST(PreviewPrintToFile, PageSetupsMarginsAreThePreviewsAndThePdfs)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path root = TestDir("print_margins").lexically_normal();
    const struct {
        const char* Case;
        std::vector<double> Set;     // typed into Page Setup (left, top, right, bottom; none: not opened)
        std::vector<double> Margins; // as the page shows them
    } cases[] = {
        {"laid_out", {}, {5, 5, 5, 5}},
        {"set", {30, 25, 15, 20}, {30, 25, 15, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const std::string file = (root / (std::string(c.Case) + ".pdf")).string();
        TUserScript script = ToFile(file);
        script.Margins = c.Set;
        const TPrinted seen = PrintAtTheWindow(report, script, std::string("print_margins_") + c.Case);
        EXPECT_TRUE(seen.Boxes.empty());
        EXPECT_FALSE(seen.PreviewStayed);
        if (!c.Set.empty()) {
            EXPECT_EQ(seen.MarginUnit, "mm");
        }
        const double left = c.Margins[0], top = c.Margins[1], right = 297 - c.Margins[2];

        // The preview, as the Print to File was clicked (about 3.5 pixels a millimetre).
        const QRect paper = PaperIn(seen.AtCommand);
        ASSERT_GT(paper.width(), 700);
        EXPECT_NEAR(paper.height() * 297.0 / paper.width(), 210, 2);
        const TBandLine shown = BandLineIn(seen.AtCommand, paper, 297);
        EXPECT_NEAR(shown.Left, left, 1);
        EXPECT_NEAR(shown.Right, right, 1);
        EXPECT_NEAR(shown.Top, top + 20, 1);
        EXPECT_EQ(DarkInTheMargins(seen.AtCommand, paper, 297, c.Margins, 1), 0);

        // The PDF, at 96 dots per inch.
        const QImage page = PdfPageAt96(file, std::string("print_margins_") + c.Case + "_pdf");
        ASSERT_EQ(page.width(), 1123);
        const TBandLine printed = BandLineIn(page, page.rect(), 297);
        EXPECT_NEAR(printed.Left, left, 0.5);
        EXPECT_NEAR(printed.Right, right, 0.5);
        EXPECT_NEAR(printed.Top, top + 20, 0.5);
        EXPECT_EQ(DarkInTheMargins(page, page.rect(), 297, c.Margins, 0.5), 0);
        EXPECT_EQ(PdfReadBack(file).rfind("Pages: 1 | Graph Report Print Date :", 0), 0u) << PdfReadBack(file);
    }
}

namespace {

// The zoom factor a box shows, in per cent ("57.3%": 57.3); -1 where it shows none.
double ZoomOf(const std::string& Shown)
{
    std::smatch m;
    return std::regex_match(Shown, m, std::regex(R"(([0-9]+(\.[0-9])?)%)")) ? std::stod(m[1]) : -1;
}

// The third of Paper (1, 2, 3 from the left) that is darkest in Picture.
int DarkestThird(const QImage& Picture, const QRect& Paper)
{
    int best = 0, most = -1;
    for (int i = 0; i < 3; ++i) {
        const int dark = DarkIn(Picture, Paper.left() + i * Paper.width() / 3, Paper.left() + (i + 1) * Paper.width() / 3,
                                Paper.top(), Paper.bottom() + 1);
        if (dark > most) {
            best = i + 1;
            most = dark;
        }
    }
    return best;
}

} // namespace

// The preview shows the zoom factor and the page number, and both are set by typing them: the
// factor shown is the size the page is drawn at (100%: its real size on the screen), a factor
// typed draws the page at that size, a page number typed shows that page.
TEST(PreviewPrintToFile, TheZoomFactorAndThePageNumberShowAndAreSetByTyping)
{
    ON_VIRTUAL_X({"xdotool"});
    const double perMm = QApplication::primaryScreen()->logicalDotsPerInchX() / 25.4;
    {
        SCOPED_TRACE("the report");
        TReport report(nullptr);
        LayOutAsTheSweepGraph(report);
        TUserScript script;
        script.Command = "";
        script.Zoom = "60"; // (a factor the list does not offer: typed whole)
        const TPrinted seen = PrintAtTheWindow(report, script, "print_zoom");
        const double opened = ZoomOf(seen.Zoom);
        ASSERT_GT(opened, 0) << seen.Zoom;
        EXPECT_NEAR(PaperIn(seen.Opened).width(), opened / 100 * 297 * perMm, 4) << seen.Zoom;
        EXPECT_EQ(seen.Page, "1 / 1");
        EXPECT_EQ(seen.ZoomSet, "60%");
        EXPECT_NEAR(PaperIn(seen.Typed).width(), 0.6 * 297 * perMm, 4);
        EXPECT_EQ(seen.PageSet, "1 / 1");
    }
    {
        SCOPED_TRACE("three pages");
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        TPrintPreviewWindow preview(printer, "Three Pages");
        preview.OnPaint = [](QPrinter* P) { // page K dark in its K-th third, white all round
            QPainter p(P);
            const QRect r = P->pageLayout().paintRectPixels(P->resolution());
            for (int k = 0; k < 3; ++k) {
                if (k > 0)
                    P->newPage();
                p.fillRect(QRect(k * r.width() / 3 + r.width() / 30, r.height() / 4, r.width() / 4, r.height() / 2),
                           Qt::black);
            }
        };
        TUserScript script;
        script.Command = "";
        script.Page = "3";
        const TPrinted seen = AtTheWindow([&] { preview.exec(); }, script, "print_page");
        EXPECT_EQ(seen.Page, "1 / 3");
        EXPECT_EQ(DarkestThird(seen.Opened, PaperIn(seen.Opened)), 1);
        EXPECT_EQ(seen.PageSet, "3 / 3");
        EXPECT_EQ(DarkestThird(seen.Typed, PaperIn(seen.Typed)), 3);
    }
}

// A zoom factor typed is the one taken, from 10% to 1000%, though the list offers a factor it
// begins ("10" is not 100%): one past either end is that end, and what is no number leaves the
// factor as it was.
TEST(PreviewPrintToFile, AZoomFactorTypedIsTakenAsTyped)
{
    ON_VIRTUAL_X({"xdotool"});
    const double perMm = QApplication::primaryScreen()->logicalDotsPerInchX() / 25.4;
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const struct {
        const char* typed;
        double taken; // per cent; 0: the factor the preview opened at
    } cases[] = {{"10", 10}, {"5", 10}, {"12.5", 12.5}, {"1500", 1000}, {".", 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        TUserScript script;
        script.Command = "";
        script.Zoom = k.typed;
        const TPrinted seen = PrintAtTheWindow(report, script, "print_zoom_typed");
        const double opened = ZoomOf(seen.Zoom), taken = k.taken > 0 ? k.taken : opened;
        ASSERT_GT(opened, 0) << seen.Zoom;
        EXPECT_EQ(ZoomOf(seen.ZoomSet), taken) << seen.ZoomSet;
        if (taken <= 100) {
            EXPECT_NEAR(PaperIn(seen.Typed).width(), taken / 100 * 297 * perMm, 4);
        }
    }
}

// Margins that leave no room on the page, across or down, are refused as Page Setup takes them:
// one box over the preview says so in words, the page keeps the margins it had, and the PDF
// printed then holds the whole report, never a blank page.
TEST(PreviewPrintToFile, MarginsThatLeaveNoRoomAreRefusedInWords)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path root = TestDir("print_no_room").lexically_normal();
    const struct {
        const char* Case;
        std::vector<double> Set; // typed into Page Setup: left, top, right, bottom
    } cases[] = {
        {"across", {150, 5, 150, 5}},
        {"down", {5, 105, 5, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const std::string file = (root / (std::string(c.Case) + ".pdf")).string();
        TUserScript script = ToFile(file);
        script.Margins = c.Set;
        const TPrinted seen = PrintAtTheWindow(report, script, std::string("print_no_room_") + c.Case);
        EXPECT_EQ(seen.Boxes,
                  std::vector<std::string>{Application->Title() + ": The margins leave no room to print on the page."});
        EXPECT_FALSE(seen.PreviewStayed);
        // The preview, as the Print to File was clicked, and the PDF: the report in its 5 mm margins.
        const TBandLine shown = BandLineIn(seen.AtCommand, PaperIn(seen.AtCommand), 297);
        EXPECT_NEAR(shown.Left, 5, 1);
        EXPECT_NEAR(shown.Right, 292, 1);
        const TBandLine printed =
            BandLineIn(PdfPageAt96(file, std::string("print_no_room_") + c.Case + "_pdf"), QRect(0, 0, 1123, 794), 297);
        EXPECT_NEAR(printed.Left, 5, 0.5);
        EXPECT_NEAR(printed.Right, 292, 0.5);
        EXPECT_EQ(PdfReadBack(file).rfind("Pages: 1 | Graph Report Print Date :", 0), 0u) << PdfReadBack(file);
    }
}
