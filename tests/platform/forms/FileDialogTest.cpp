// The file dialogs as the user meets them: each file type the program offers reads once, as the
// program names it, and a name that names no file is never taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "platform/forms/Dialogs.h"
#include "platform/forms/ModalScript.h"
#include "tests/support/FileDialogTypes.h"

// The real dialog's list of types for each filter the program passes: a type whose text ends in
// its patterns reads as written, one without them gets them once.
TEST(FileDialog, EachFileTypeReadsOnce)
{
    const struct {
        const char* Filter;
        std::vector<std::string> Shown;
    } cases[] = {
        {"PDF files (*.pdf)|*.pdf|All files (*)|*", {"PDF files (*.pdf)", "All files (*)"}}, // Print to File
        {"Text(*.txt)|*.txt", {"Text(*.txt)"}},                                              // list and sweep results
        {"(*.bmp)|*.bmp", {"(*.bmp)"}},                                                      // the sweep graph's picture
        {"Data (*.txt; *.csv)|*.txt;*.csv", {"Data (*.txt; *.csv)"}},
        {"Text files|*.txt;*.csv", {"Text files (*.txt *.csv)"}},
        {"Bitmaps (*.bmp)|*.bmp;*.dib", {"Bitmaps (*.bmp) (*.bmp *.dib)"}}, // its text names fewer than it takes
    };
    const bool strict = ModalScript::Strict();
    ModalScript::SetStrict(false); // the real dialogs
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        std::vector<std::string> shown;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            look.stop();
            shown = FileTypesShown(dialog);
            dialog->reject();
        });
        look.start();
        TSaveDialog d(nullptr);
        d.SetFilter(c.Filter);
        EXPECT_FALSE(d.Execute());
        EXPECT_EQ(shown, c.Shown);
    }
    ModalScript::SetStrict(strict);
}

// A name of nothing or of blanks that a dialog gives back (as a desktop's own may) is asked for
// again, in the open and the save dialog alike, and the name given then is taken; a hidden
// file's name and a name with blanks in it are names.
TEST(FileDialog, ANameOfNoFileGivenBackIsAskedForAgain)
{
    const struct {
        const char* Given;
        const char* Taken;
    } cases[] = {
        {"", "/data/kept.txt"},          {"   ", "/data/kept.txt"},      {"\t ", "/data/kept.txt"},
        {"   .txt", "/data/kept.txt"},   {"/data/  .txt", "/data/kept.txt"}, {"/data/   ", "/data/kept.txt"},
        {".profile", "/data/.profile"}, {" a b ", "/data/ a b .txt"},
    };
    for (const bool save : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(save ? "save '" : "open '") + c.Given + "'");
            ModalScript::ClearLog();
            ModalScript::AnswerFile(c.Given);
            ModalScript::AnswerFile("kept");
            TSaveDialog saveDialog(nullptr);
            TOpenDialog openDialog(nullptr);
            TOpenDialog& d = save ? saveDialog : openDialog;
            d.SetInitialDir("/data");
            d.SetDefaultExt("txt");
            EXPECT_TRUE(d.Execute());
            EXPECT_EQ(d.FileName(), c.Taken);
            EXPECT_EQ(ModalScript::Log().size(), std::string(c.Taken) == "/data/kept.txt" ? 2u : 1u);
            ModalScript::ClearAnswers();
        }
}
