// The message box as the user sees it: a long file name wraps inside a box that fits the
// screen, so that the name's end can be read, and the box copies its text as written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "TestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ModalScript.h"

namespace {

struct TShownBox {
    bool Shown = false;
    QRect Frame, Screen;
    QString Text;    // the text label's, as it holds it
    QRect TextRect;  // where that label is in the box
    QSize TextNeeds; // its text laid out in the label's width
    QString Copied;  // the clipboard after Ctrl+C in the box
};

// Shows the real box of Text, looks at it as it stands on the screen (a picture into Png),
// copies it with Ctrl+C, and answers OK.
TShownBox ShowAndLook(const std::string& Text, const std::string& Png)
{
    TShownBox seen;
    const bool strict = ModalScript::Strict();
    ModalScript::SetStrict(false);
    QGuiApplication::clipboard()->clear();
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        look.stop();
        QApplication::processEvents();
        seen.Shown = true;
        seen.Frame = box->frameGeometry();
        seen.Screen = box->screen()->availableGeometry();
        for (QLabel* l : box->findChildren<QLabel*>()) {
            if (l->text().isEmpty())
                continue; // the icon
            seen.Text = l->text();
            seen.TextRect = QRect(l->mapTo(box, QPoint(0, 0)), l->size());
            seen.TextNeeds = QFontMetrics(l->font())
                                 .boundingRect(QRect(0, 0, l->width(), 100000), Qt::TextWordWrap, l->text())
                                 .size();
        }
        box->grab().save(QString::fromStdString(TestOutputPath(Png)));
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(box, &copy);
        seen.Copied = QGuiApplication::clipboard()->text();
        box->buttons().front()->click();
    });
    look.start();
    ShowMessageBox(Text, "Warning", MB_OK | MB_ICONWARNING);
    ModalScript::SetStrict(strict);
    return seen;
}

} // namespace

// The boxes that name files: a save refused, and the live log's ends, with a short name and
// with names of up to 250 bytes that end in the program's own "_ListMeasResult.txt".
TEST(MessageBox, ALongFileNameWrapsWithinABoxThatFitsTheScreen)
{
    const std::string longName = "/home/bench/results/" + std::string(211, 'q') + "_ListMeasResult.txt";
    ASSERT_EQ(longName.size() - longName.rfind('/') - 1, 230u);
    const std::string longest = "/home/bench/" + std::string(231, 'r') + "_ListMeasResult.txt";
    const struct {
        const char* Name;
        std::string Text;
    } cases[] = {
        {"short", "Cannot write file /home/bench/run1_ListMeasResult.txt: the disk is full"},
        {"long", "Cannot write file " + longName + ": the disk is full"},
        {"longest", "Cannot write file " + longest + ": the file system is read-only"},
        {"log_ended",
         "Cannot write file /home/bench/" + std::string(200, 'l') +
             "/221125-093015-LiveMeasResult.txt: the disk is full. The log has ended; the file holds 57 records."},
        {"log_deleted",
         "File /home/bench/" + std::string(180, 'd') +
             "/221125-093015-LiveMeasResult.txt was deleted while logging. The log goes on in the new file "
             "/home/bench/" +
             std::string(180, 'd') + "/221125-093112-LiveMeasResult.txt, from record 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ModalScript::ClearLog();
        const TShownBox seen = ShowAndLook(c.Text, std::string("message_box_") + c.Name + ".png");
        ASSERT_TRUE(seen.Shown);
        // The whole box on the screen, and the whole text inside it.
        EXPECT_TRUE(seen.Screen.contains(seen.Frame)) << seen.Frame.width() << " wide";
        EXPECT_TRUE(QRect(QPoint(0, 0), seen.Frame.size()).contains(seen.TextRect));
        EXPECT_LE(seen.TextNeeds.width(), seen.TextRect.width()) << "the text runs past the box's edge";
        EXPECT_LE(seen.TextNeeds.height(), seen.TextRect.height()) << "lines of the text are cut off";
        // What the user reads and copies is the text as the program gave it.
        EXPECT_EQ(QString(seen.Text).remove(QChar(0x200B)).toStdString(), c.Text);
        if (!seen.Copied.isEmpty()) {
            EXPECT_TRUE(seen.Copied.contains(QString::fromStdString(c.Text))) << seen.Copied.toStdString();
        }
        ASSERT_EQ(ModalScript::Log().size(), 1u);
        EXPECT_EQ(ModalScript::Log()[0].Text, c.Text);
    }
}
