/*
 * Tests the file dialogs: how a "label|pattern" filter becomes Qt name filters, scripted dialogs
 * that take queued answers and record their settings, and the real QFileDialog under RealModals in
 * a scratch folder. Each real-dialog test first registers a callback with WhenModalOpens and then
 * calls Execute. The callback runs on the dialog once it shows, checks it, and accepts or rejects
 * it so that Execute returns. TestSeams holds the queued answers and the records between calls.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "Dialogs.h"
#include "Forms.h"
#include "RealModals.h"
#include "TestFolder.h"
#include "TestSeams.h"
#include "Wait.h"

namespace {

TEST(NameFilters, TranslateTheLabelPatternPairs) {
    struct Case {
        const char* filter;
        std::vector<AnsiString> expected;
    };
    // Labels and patterns pair up in order. Semicolons between patterns become spaces, a last
    // label with no pattern is dropped, and an empty filter gives no filters at all.
    const Case cases[] = {
        {"\xE8\xB3\x87\xE6\x96\x99\xE6\xAA\x94\xE6\xA1\x88|*.dat",
         {"\xE8\xB3\x87\xE6\x96\x99\xE6\xAA\x94\xE6\xA1\x88 (*.dat)"}},
        {"Data files|*.dat|All files|*.*", {"Data files (*.dat)", "All files (*.*)"}},
        {"Text|*.txt;*.log", {"Text (*.txt *.log)"}},
        {"Data|*.dat|Dangling", {"Data (*.dat)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameFilters(c.filter), c.expected) << c.filter;
    }
}

TEST(FileDialogs, ScriptedDialogsTakeTheQueuedNameAndRecordTheirSettings) {
    TOpenDialog open;
    open.InitialDir = "/work/folder";
    open.Filter = "Data|*.dat";
    open.DefaultExt = "dat";
    open.FileName = "old.dat";
    // Answers are used in queue order, one per Execute: the first gives a name, and the empty one
    // makes the second Execute a cancel.
    TestSeams::QueueFileDialogAnswer(AnsiString("/work/folder/board.dat"));
    TestSeams::QueueFileDialogAnswer(std::nullopt);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/work/folder/board.dat");
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, "/work/folder/board.dat") << "a cancelled dialog keeps the name";
    TSaveDialog save;
    EXPECT_FALSE(save.Execute()) << "nothing queued: cancelled";

    // One record is made per Execute, holding the settings as the dialog opened. Three Execute
    // calls give three records, and records[1] already holds the name the first answer chose.
    const auto& records = TestSeams::FileDialogs();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[0].Save);
    EXPECT_EQ(records[0].InitialDir, "/work/folder");
    EXPECT_EQ(records[0].Filter, "Data|*.dat");
    EXPECT_EQ(records[0].DefaultExt, "dat");
    EXPECT_EQ(records[0].FileName, "old.dat");
    EXPECT_EQ(records[1].FileName, "/work/folder/board.dat");
    EXPECT_TRUE(records[2].Save);
}

// The real dialogs, in a folder of their own.
class RealFileDialogs : public ::testing::Test {
  protected:
    // Opens `dialog`, checks what it shows, types `name` and accepts it.
    void Choose(TFileDialog& dialog, const QString& name, QFileDialog::AcceptMode mode) {
        dialog.InitialDir = folder.string();
        dialog.Filter = "Data|*.dat";
        dialog.DefaultExt = "dat";
        // `name` and `mode` are copied into the lambda because it runs later, inside Execute. By
        // then this call has returned and the `name` reference would dangle.
        WhenModalOpens([&, name, mode](QWidget& modal) {
            auto& shown = dynamic_cast<QFileDialog&>(modal);
            EXPECT_TRUE(shown.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_TRUE(shown.testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_EQ(shown.fileMode(), QFileDialog::AnyFile);
            EXPECT_EQ(shown.acceptMode(), mode);
            EXPECT_EQ(shown.nameFilters(), QStringList{"Data (*.dat)"});
            EXPECT_EQ(shown.defaultSuffix(), "dat");
            EXPECT_EQ(QDir(shown.directory()).canonicalPath(),
                      QDir(QString::fromStdString(folder.string())).canonicalPath());
            // "fileNameEdit" is the object name this lookup relies on in the non-native dialog
            // checked above.
            auto* nameField = shown.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(nameField, nullptr);
            nameField->setText(name);
            QMetaObject::invokeMethod(&shown, "accept");
        });
    }

    // `folder` is read from `scratch`, so `scratch` must stay declared first to be built before
    // it.
    const TestFolder scratch{"corvane-dialogs"};
    const std::filesystem::path folder = scratch.Path();
};

TEST_F(RealFileDialogs, OpenAcceptsANameThatDoesNotExist) {
    RealModals real;
    TOpenDialog dialog;
    Choose(dialog, "missing.dat", QFileDialog::AcceptOpen);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(std::filesystem::path(dialog.FileName).filename(), "missing.dat");
}

TEST_F(RealFileDialogs, SaveAddsTheDefaultExtensionAndDoesNotAskAboutAnExistingFile) {
    RealModals real;
    { std::ofstream((folder / "board.dat").string()) << "x"; }
    TSaveDialog dialog;
    Choose(dialog, "board", QFileDialog::AcceptSave);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(std::filesystem::path(dialog.FileName).filename(), "board.dat");
    // The folder is made canonical because the dialog reports the resolved path, which may differ
    // from the scratch path if that path goes through a link.
    EXPECT_EQ(std::filesystem::path(dialog.FileName).parent_path(),
              std::filesystem::canonical(folder));
}

// Name, size, type and date of an ordinary entry show whole in their columns.
TEST_F(RealFileDialogs, OpenLargeEnoughForEveryColumnWhole) {
    RealModals real;
    { std::ofstream((folder / "board-settings.dat").string()) << std::string(2920, 'x'); }
    TOpenDialog dialog;
    dialog.InitialDir = folder.string();
    std::vector<std::string> cut;
    WhenModalOpens([&](QWidget& modal) {
        auto* files = modal.findChild<QTreeView*>();
        ASSERT_NE(files, nullptr);
        // The dialog's file model fills in the background, so this waits until the folder's row
        // appears before measuring it.
        EXPECT_TRUE(WaitUntil([&] { return files->model()->rowCount(files->rootIndex()) > 0; }));
        const QModelIndex row = files->model()->index(0, 0, files->rootIndex());
        for (int column = 0; column < 4; ++column) {
            const QModelIndex cell = row.siblingAtColumn(column);
            const QString text = cell.data().toString();
            // The first four columns are measured: name, size, type and date. Each text's width
            // plus 24 pixels of room must fit its column.
            const int needed = files->fontMetrics().horizontalAdvance(text) + 24;
            if (needed > files->header()->sectionSize(column)) {
                cut.push_back(text.toStdString());
            }
        }
        // The dialog is rejected only to end Execute, whose result this test does not check.
        static_cast<QFileDialog&>(modal).reject();
    });
    dialog.Execute();
    EXPECT_TRUE(cut.empty()) << cut.size() << " cut, first \"" << (cut.empty() ? "" : cut[0])
                             << "\"";
}

// A file dialog belongs to the window the operator works in, as a message box does: the main
// window, or the modal form open on top; it stands in the middle of that window's frame.
TEST_F(RealFileDialogs, BelongToTheWindowTheOperatorWorksIn) {
    RealModals real;
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetClientSize(900, 600);
    main->Show();
    main->move(20, 30);
    // The offset is measured against the owner's frame, or against the screen when the dialog has
    // no parent.
    const auto ownerWhileOpen = [](QWidget*& owner, QPoint& offset) {
        WhenModalOpens([&owner, &offset](QWidget& modal) {
            owner = modal.parentWidget();
            const QRect over =
                owner != nullptr ? owner->frameGeometry() : modal.screen()->geometry();
            offset = modal.frameGeometry().center() - over.center();
            dynamic_cast<QFileDialog&>(modal).reject();
        });
    };
    QWidget* owner = nullptr;
    QPoint offset;
    TOpenDialog open;
    ownerWhileOpen(owner, offset);
    open.Execute();
    EXPECT_EQ(owner, static_cast<QWidget*>(main));
    EXPECT_LE(offset.manhattanLength(), 2);

    TForm form(nullptr);
    form.SetClientSize(300, 200);
    // This callback runs once the modal form shows. It arms the callback for the save dialog, runs
    // that dialog over the form, then closes the form so ShowModal returns.
    WhenModalOpens([&](QWidget&) {
        ownerWhileOpen(owner, offset);
        TSaveDialog save;
        save.Execute();
        form.Close();
    });
    form.ShowModal();
    EXPECT_EQ(owner, static_cast<QWidget*>(&form));
    // This frees the main form made through CreateForm.
    Application->DestroyForms();
}

TEST_F(RealFileDialogs, CancelChoosesNothing) {
    RealModals real;
    TOpenDialog dialog;
    dialog.FileName = "kept.dat";
    // A rejected dialog must leave FileName as it was, unlike an accepted one.
    WhenModalOpens([](QWidget& modal) { static_cast<QFileDialog&>(modal).reject(); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "kept.dat");
}

}  // namespace
