// The report preview's Print, then Print to File, as the user does it at the window: the
// display server's mouse and keys through the preview, the print dialog and the boxes. What
// the user sees (every box, whether the preview stays) and what the file holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QPointer>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/forms/Application.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/TestScreen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PngData.h"
#include "tests/platform/report/GraphReport.h"
#include "tests/support/AsAUser.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UnusableTempFolders.h"
#include "tests/support/VirtualX.h"

namespace {

namespace fs = std::filesystem;

std::string At(const QWidget* W)
{
    const QPoint p = W->mapToGlobal(W->rect().center());
    return std::to_string(p.x()) + " " + std::to_string(p.y());
}

// The user at the window once the preview shows: clicks its Print, types FileName into the
// print dialog's file name (printing to a file, the one choice where there is no printer),
// presses Enter there, reads every box and clicks its OK (else its first button), and closes the preview when
// it is still there after all that. Qt's dialog refusing the name itself is cancelled.
class TPrintingUser {
public:
    TPrintingUser(std::string FileName, std::string Shots) : FFileName(std::move(FileName)), FShots(std::move(Shots))
    {
        FTimer.setInterval(100);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start();
        FStarted = std::chrono::steady_clock::now();
    }

    std::vector<std::string> Boxes; // "Caption: Text" of each box, in order
    bool PreviewStayed = false;     // the preview was still open after the print
    bool DialogAgain = false;       // the print dialog came back (it refused the name itself)

private:
    void Step()
    {
        if (FBusy > 0) {
            int status = 0;
            if (::waitpid(FBusy, &status, WNOHANG) == 0)
                return;
            FBusy = -1;
            FSettled = std::chrono::steady_clock::now();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - FSettled < std::chrono::milliseconds(400))
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
            return; // not on the screen yet
        if (now - FStarted > std::chrono::seconds(60)) { // the user gives up
            ADD_FAILURE() << "the dialogs did not end";
            w->close();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (box != FBox) { // a new box (one still there after its click is clicked again)
                FBox = box;
                // Without the points where the box may break a long word.
                Boxes.push_back(box->windowTitle().toStdString() + ": " +
                    box->text().remove(QChar(0x200B)).toStdString());
                TBitmap screen;
                TestScreen::Grab(&screen);
                const std::vector<Byte> png = GraphicToPng(&screen);
                WriteBytes(TestOutputPath(FShots + "_box" + std::to_string(Boxes.size()) + ".png"),
                           std::string(png.begin(), png.end()));
            }
            QAbstractButton* ok = box->buttons().front();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "OK" || b->text() == "&OK")
                    ok = b;
            Act("mousemove " + At(ok) + " click 1");
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(w)) {
            FDialogSeen = true;
            QLineEdit* name = dialog->findChild<QLineEdit*>("filename");
            ASSERT_TRUE(name && name->isEnabled());
            if (FTyped && Boxes.size() > FBoxesTyped) { // back after a box: it refused the name itself
                DialogAgain = true;
                w->close();
                return;
            }
            if (FTyped && name->text().toStdString() == FFileName && ++FReturns <= 3) {
                Act("key Return"); // the file names' list that came up took the first one
                return;
            }
            FTyped = true;
            FBoxesTyped = Boxes.size();
            // (xdotool's type takes every word after it: the rest is a command of its own)
            Act("mousemove " + At(name) + " click 1 key ctrl+a BackSpace" +
                (FFileName.empty() ? "" : " type --delay 2 '" + FFileName + "'") + "; sleep 0.5; xdotool key Return");
        } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w)) {
            if (FDialogSeen) {
                PreviewStayed = true;
                preview->close(); // the user closes it
                return;
            }
            for (QToolButton* b : preview->findChildren<QToolButton*>())
                if (b->defaultAction() && b->defaultAction()->text() == "Print" && b->isVisible())
                    Act("mousemove " + At(b) + " click 1"); // again while its dialog does not come
        }
    }
    void Act(const std::string& Script)
    {
        FBusy = Spawn({"sh", "-c", "xdotool " + Script}, {}, TestOutputPath("xdotool.txt"));
    }

    std::string FFileName, FShots;
    QTimer FTimer;
    pid_t FBusy = -1;
    bool FDialogSeen = false, FTyped = false;
    QPointer<QMessageBox> FBox;
    size_t FBoxesTyped = 0;
    int FReturns = 0;
    std::chrono::steady_clock::time_point FStarted, FSettled;
};

// The user prints the preview of Report to FileName: what the user saw.
struct TPrinted {
    std::vector<std::string> Boxes;
    bool PreviewStayed = false, DialogAgain = false;
};
TPrinted PrintAtTheWindow(TReport& Report, const std::string& FileName, const std::string& Shots)
{
    const bool strict = ModalScript::Strict();
    ModalScript::SetStrict(false); // the real windows and boxes
    ModalScript::ClearLog();
    TPrinted seen;
    {
        TPrintingUser user(FileName, Shots);
        Report.Preview();
        seen = {user.Boxes, user.PreviewStayed, user.DialogAgain};
    }
    ModalScript::SetStrict(strict);
    // Each box the user saw is the program's own.
    std::vector<std::string> program;
    for (const TModalRequest& r : ModalScript::Log())
        if (r.Kind == TModalKind::MessageBox)
            program.push_back(r.Caption + ": " + r.Text);
    EXPECT_EQ(program, seen.Boxes);
    return seen;
}

const std::string kOverwrite = "Warning: Overwrite the exists file !";

// The program's box of an error: its title, the message, a period after a word.
std::string Refusal(const std::string& Why)
{
    return Application->Title() + ": Cannot write file " + Why + (std::isalpha(Why.back()) ? "." : "");
}

} // namespace

// Onto a full disk over the user's PDF, into a folder the user may not write, onto a read-only
// file system: one box names the file and the reason, the preview stays open, the old PDF is
// kept byte for byte and nothing is left beside it. A new name prints whole.
TEST(PreviewPrintToFile, APdfThatCannotBeWrittenIsOneBoxAndTheOldFileStays)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path root = TestDir("print_to_file");
    const struct {
        const char* Name;
        bool Old;                                    // the user's PDF is there already
        std::function<bool(const fs::path&)> Make;   // before the old file; false where it cannot be made here
        std::function<bool(const fs::path&)> After;  // once the old file is there
        std::function<std::string(const fs::path&)> Why;
        bool AsAUser;
    } cases[] = {
        {"full", true, [](const fs::path& d) { return SmallDiskOver(d, "1m"); },
         [](const fs::path& d) { FillDiskOf(d); return true; },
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

        const TPrinted seen = PrintAtTheWindow(report, file, std::string("print_to_file_") + c.Name);
        user.reset();
        std::vector<std::string> boxes = {Refusal(c.Why(folder))};
        if (c.Old)
            boxes.insert(boxes.begin(), kOverwrite);
        EXPECT_EQ(seen.Boxes, boxes);
        EXPECT_TRUE(seen.PreviewStayed);
        EXPECT_FALSE(seen.DialogAgain);
        EXPECT_EQ(ReadBytes(file), old);
        EXPECT_EQ(FolderEntries(folder), before);
    }

    // Printed: no box, the preview closed as printed, and another program reads the page.
    const std::string file = (root / "printed.pdf").string();
    const TPrinted seen = PrintAtTheWindow(report, file, "print_to_file_printed");
    EXPECT_TRUE(seen.Boxes.empty());
    EXPECT_FALSE(seen.PreviewStayed);
    EXPECT_EQ(PdfReadBack(file).rfind("Pages: 1 | Graph Report Print Date :", 0), 0u) << PdfReadBack(file);
}

// With no file named the PDF goes into the temporary folder; where TMPDIR names one that is not
// there, is a file or may not be written, one box names the folder and the true reason.
TEST(PreviewPrintToFile, APdfWithNoFileNamedIsRefusedNamingTheTemporaryFolder)
{
    ON_VIRTUAL_X({"xdotool"});
    TReport report(nullptr);
    LayOutAsTheSweepGraph(report);
    const fs::path root = TestDir("print_no_name");
    const std::string tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    for (const TUnusableTempFolder& c : UnusableTempFolders()) {
        SCOPED_TRACE(c.Name);
        const fs::path temp = root / c.Name;
        c.Make(temp);
        ::setenv("TMPDIR", temp.c_str(), 1);
        const std::vector<std::string> before = FolderEntries(root);
        TPrinted seen;
        {
            TAsAUser user;
            ASSERT_TRUE(user.Ok());
            seen = PrintAtTheWindow(report, "", std::string("print_no_name_") + c.Name);
        }
        EXPECT_EQ(seen.Boxes, std::vector<std::string>{Refusal((temp / "Report-XXXXXX.pdf").string() + ": " + c.Why(temp))});
        EXPECT_TRUE(seen.PreviewStayed);
        EXPECT_EQ(FolderEntries(root), before);
        EXPECT_TRUE(LeftBeside(fs::current_path() / "Report.pdf").empty());
    }

    // Where it can be, the PDF is a new file of its own there, whole.
    const fs::path temp = root / "sound";
    fs::create_directories(temp);
    ::setenv("TMPDIR", temp.c_str(), 1);
    const TPrinted seen = PrintAtTheWindow(report, "", "print_no_name_sound");
    EXPECT_TRUE(seen.Boxes.empty());
    EXPECT_FALSE(seen.PreviewStayed);
    const std::vector<std::string> made = FolderEntries(temp);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("Report-", 0), 0u);
    EXPECT_EQ(PdfReadBack((temp / made[0]).string()).rfind("Pages: 1 | Graph Report", 0), 0u);
    if (tmpdir.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
}
