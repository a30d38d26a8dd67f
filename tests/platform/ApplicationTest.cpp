/*
 * Tests the application object's error reporting, message boxes and form lifecycle, plus a few
 * checks on what the platform loads. Exceptions thrown from event handlers, or passed to
 * ShowException, become error message boxes. These boxes, and any asked for directly, are normally
 * recorded through TestSeams rather than shown. With a RealModals object alive, boxes open as real
 * modal windows. Each test then registers a WhenModalOpens reaction before the call that opens the
 * modal, because that call blocks in a nested loop until the box is closed. The ApplicationRun
 * tests drive CreateForm, MainForm, Run and DestroyForms, counting activations through
 * CountingForm.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "Dialogs.h"
#include "Forms.h"
#include "Menus.h"
#include "RealModals.h"
#include "TestFolder.h"
#include "TestSeams.h"
#include "Wait.h"

namespace {

// Pairs an exception message with the text the error box is expected to show for it.
struct ShownText {
    const char* message;
    const char* shown;
};

class ExceptionText : public ::testing::TestWithParam<ShownText> {};

// The full stop is added only after a character that sorts after it.
TEST_P(ExceptionText, IsTheMessageWithAFullStopWhereItFits) {
    // ShowException is called directly, outside any event, so exactly one box is recorded.
    Application->ShowException(Exception(GetParam().message));
    ASSERT_EQ(TestSeams::MessageBoxes().size(), 1u);
    const auto& box = TestSeams::MessageBoxes().front();
    EXPECT_EQ(box.Text, GetParam().shown);
    EXPECT_EQ(box.Caption, Application->Title);
    EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
}

// Worked cases: "Value 5" ends in '5' (0x35), which sorts after '.' (0x2E), so it gets a stop. '-'
// (0x2D), ')' and '!' sort before it, so those messages get none. '/' (0x2F) gets one. The empty
// message stays empty, and the non-ASCII last case also gets a stop.
INSTANTIATE_TEST_SUITE_P(LastCharacter, ExceptionText,
                         ::testing::Values(ShownText{"'abc' is not a valid integer value",
                                                     "'abc' is not a valid integer value."},
                                           ShownText{"Value 5", "Value 5."},
                                           ShownText{"Done.", "Done."}, ShownText{"", ""},
                                           ShownText{"Stop!", "Stop!"}, ShownText{"(x)", "(x)"},
                                           ShownText{"a-", "a-"}, ShownText{"path/", "path/."},
                                           ShownText{"\xE9\x8C\xAF", "\xE9\x8C\xAF."}));

// Gives each test a shown form holding one button, so clicks travel through Qt's real event
// delivery.
class HandlerExceptions : public ::testing::Test {
  protected:
    void SetUp() override {
        form.SetClientSize(200, 100);
        button = new TButton(form.Client(), "Go");
        button->SetBounds(10, 10, 75, 25);
        form.Show();
    }
    // Collects the recorded box texts in order, so that a whole sequence can be compared at once.
    std::vector<AnsiString> Texts() const {
        std::vector<AnsiString> texts;
        for (const auto& box : TestSeams::MessageBoxes()) {
            texts.push_back(box.Text);
        }
        return texts;
    }
    TForm form{nullptr};
    TButton* button = nullptr;
};

TEST_F(HandlerExceptions, AreShownAndTheLoopGoesOn) {
    int runs = 0;
    // Each click throws a different kind of value. The expected texts show that only the
    // Exception-derived one contributes its message. The std::runtime_error and the int each still
    // produce a box, but with empty text, and later clicks keep arriving.
    button->OnClick = [&](TObject*) {
        ++runs;
        if (runs == 1) {
            throw EConvertError("'x' is not a valid integer value");
        }
        if (runs == 2) {
            throw std::runtime_error("not an Exception");
        }
        throw 42;
    };
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(button, Qt::LeftButton);  // from Qt's own signal
    }
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(Texts(), (std::vector<AnsiString>{"'x' is not a valid integer value.", "", ""}));
}

// Six handlers of different kinds all throw the same Exception; each must yield its own box.
TEST_F(HandlerExceptions, AreCaughtAtEveryKindOfEvent) {
    auto thrower = [](TObject*) { throw Exception("boom"); };
    auto* box = new TCheckBox(form.Client());
    box->OnClick = thrower;
    auto* edit = new TEdit(form.Client());
    edit->OnChange = thrower;
    auto* combo = new TComboBox(form.Client());
    combo->AddItem("a");
    combo->AddItem("b");
    combo->OnChange = thrower;
    auto* speed = new TSpeedButton(form.Client());
    speed->OnClick = thrower;
    auto* menu = new TMainMenu;
    auto* file = new TMenuItem("File");
    auto* open = new TMenuItem("Open");
    open->OnClick = thrower;
    file->Add(open);
    menu->Add(file);
    form.SetMenu(menu);
    form.OnClose = [](TObject*, TCloseAction&) { throw Exception("boom"); };

    // Each step fires one handler by a different route: a property setter, a Qt signal, a direct
    // Click, a QAction trigger and a form close.
    box->SetChecked(true);
    edit->SetText("1");
    emit combo->activated(1);
    speed->Click();
    // Reaches the "Open" item as the first action of the first menu in the form's menu bar.
    form.menuBar()->actions().front()->menu()->actions().front()->trigger();
    form.Close();
    EXPECT_EQ(Texts(), std::vector<AnsiString>(6, "boom."));
}

TEST_F(HandlerExceptions, TitleIsTheCaption) {
    const AnsiString title = Application->Title;
    Application->Title = "Other";
    // The title is restored before any assertion, so that a failing ASSERT cannot leave "Other" in
    // place for later tests.
    Application->RunHandler([] { throw Exception("x"); });
    Application->Title = title;
    ASSERT_EQ(TestSeams::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSeams::MessageBoxes().front().Caption, "Other");
}

// The queued IDYES answers only the first box. The second YES/NO box falls back to IDNO and the
// MB_OK box to IDOK. ShowMessage records MB_OK with the application title as its caption.
TEST(MessageBoxes, ScriptedBoxesTakeQueuedAnswersAndDefaults) {
    TestSeams::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(Application->MessageBox("Are you sure to use Default value?", "Comfirm", MB_YESNO),
              IDYES);
    EXPECT_EQ(Application->MessageBox("Again?", "Comfirm", MB_YESNO), IDNO);
    EXPECT_EQ(Application->MessageBox("Password Error", "Error", MB_OK | MB_ICONERROR), IDOK);
    ShowMessage("File Open Failue!!");
    const auto& boxes = TestSeams::MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].Text, "Are you sure to use Default value?");
    EXPECT_EQ(boxes[0].Flags, MB_YESNO);
    EXPECT_EQ(boxes[2].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes[3].Text, "File Open Failue!!");
    EXPECT_EQ(boxes[3].Caption, Application->Title);
    EXPECT_EQ(boxes[3].Flags, MB_OK);
    TestSeams::ClearMessageBoxes();
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
}

// While real is alive the boxes are real modal windows and are not recorded.
TEST(MessageBoxes, RealBoxRunsANestedLoopAndGivesTheButtonPressed) {
    RealModals real;
    struct Case {
        int flags;
        QMessageBox::StandardButton press;
        int answer;
    };
    for (const Case c :
         {Case{MB_YESNO, QMessageBox::Yes, IDYES}, Case{MB_YESNO, QMessageBox::No, IDNO},
          Case{MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
          Case{MB_OK | MB_ICONERROR, QMessageBox::Ok, IDOK}}) {
        QString shownText;
        // Registered before each MessageBox call. The reaction reads the text and clicks the
        // chosen button, whose mapping to an ID value is then checked.
        WhenModalOpens([&](QWidget& modal) {
            auto& box = dynamic_cast<QMessageBox&>(modal);
            shownText = box.text();
            QTest::mouseClick(box.button(c.press), Qt::LeftButton);
        });
        EXPECT_EQ(Application->MessageBox("Question", "Comfirm", c.flags), c.answer) << c.flags;
        EXPECT_EQ(shownText, "Question");
    }
    EXPECT_TRUE(TestSeams::MessageBoxes().empty()) << "real boxes are not recorded";
}

// A window manager shows the caption in the title bar beside the window's icon and buttons:
// openbox's default theme shows "Corvane" whole from a width of 160 pixels on, and cuts it to
// "C…" in a box only as wide as its text "File Open Failue!!" needs (129 pixels). A longer
// caption widens the box by as much as the caption grows.
TEST(MessageBoxes, ARealBoxIsAsWideAsItsCaptionNeeds) {
    RealModals real;
    // Records the box width from inside the modal, then rejects the box so that MessageBox
    // returns.
    const auto shownWidth = [](const char* caption) {
        int width = 0;
        WhenModalOpens([&](QWidget& modal) {
            width = modal.width();
            dynamic_cast<QMessageBox&>(modal).reject();
        });
        Application->MessageBox("File Open Failue!!", caption, MB_OK);
        return width;
    };
    const int forShortCaption = shownWidth("Corvane");
    EXPECT_GE(forShortCaption, 160);
    const QFontMetrics metrics(QApplication::font());
    const char* longer = "Corvane: File Open";
    // The box must grow by at least the width by which the longer caption's text exceeds "Corvane"
    // in the application font.
    EXPECT_GE(shownWidth(longer), forShortCaption + metrics.horizontalAdvance(longer) -
                                      metrics.horizontalAdvance("Corvane"));
}

// A form made through the application object, counting its activations.
class CountingForm : public TForm {
  public:
    // Counts every activation of the form, so tests can tell which focus changes re-run
    // OnActivate.
    explicit CountingForm(TObject* owner) : TForm(owner) {
        SetClientSize(300, 200);
        OnActivate = [this](TObject*) { ++Activations; };
    }
    int Activations = 0;
};

class ApplicationRun : public ::testing::Test {
  protected:
    // Deletes the forms the application still owns, so that the next test's first CreateForm
    // becomes a new main form.
    void TearDown() override { Application->DestroyForms(); }
};

// The first form created is the main one. The zero-delay timer fires once Run's loop is running,
// when main has been activated exactly once. The second form is never shown, so it stays at zero.
TEST_F(ApplicationRun, FirstFormIsTheMainWindowAndClosingItEndsRun) {
    CountingForm* main = nullptr;
    CountingForm* second = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(second);
    ASSERT_EQ(Application->MainForm(), main);
    int activationsWhenLoopRan = -1;
    QTimer::singleShot(0, [&] {
        activationsWhenLoopRan = main->Activations;
        main->Close();
    });
    Application->Run();
    EXPECT_EQ(activationsWhenLoopRan, 1) << "Run runs the first activation itself";
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(second->Activations, 0);
}

TEST_F(ApplicationRun, ClosingTheMainWindowFromItsFirstActivationEndsRunAtOnce) {
    CountingForm* main = nullptr;
    Application->CreateForm(main);
    // Closing inside the first activation leaves Run nothing to wait for, so Run returns without
    // any timer.
    main->OnActivate = [main](TObject*) { main->Close(); };
    Application->Run();  // returns: nothing left to wait for
    EXPECT_FALSE(main->isVisible());
}

TEST_F(ApplicationRun, OnCloseCanKeepTheMainWindowOpen) {
    CountingForm* main = nullptr;
    Application->CreateForm(main);
    int closes = 0;
    // The first close is refused with caNone. The second, through Qt's own close(), passes through
    // OnClose again and is allowed, so two calls are counted.
    main->OnClose = [&](TObject*, TCloseAction& action) {
        if (++closes == 1) {
            action = caNone;
        }
    };
    QTimer::singleShot(0, [&] {
        main->Close();
        EXPECT_TRUE(main->isVisible());
        main->close();  // the close box, asking again
    });
    Application->Run();
    EXPECT_EQ(closes, 2);
}

// Opens and closes a modal form, a message box and a file dialog in turn; none of them may add an
// activation of the main form.
TEST_F(ApplicationRun, ModalDialogsAndBoxesDoNotActivateTheMainWindowAgain) {
    CountingForm* main = nullptr;
    Application->CreateForm(main);
    std::vector<int> activations;
    QTimer::singleShot(0, [&] {
        RealModals real;
        activations.push_back(main->Activations);
        CountingForm dialog(main);
        WhenModalOpens([&](QWidget&) { dialog.Close(); });
        dialog.ShowModal();
        WhenModalOpens([](QWidget& box) { static_cast<QMessageBox&>(box).accept(); });
        ShowMessage("PoE on TCP/IP, Release Ver1.0 !");
        // The file dialog is closed through the meta-object system, needing only the slot name
        // "reject".
        WhenModalOpens([](QWidget& files) { QMetaObject::invokeMethod(&files, "reject"); });
        TOpenDialog().Execute();
        // The focus comes back from windows that were modal.
        main->activateWindow();
        EXPECT_TRUE(WaitUntil([&] { return main->isActiveWindow(); }));
        // Delivers any activation event still queued before the count is read.
        DrainEvents();
        activations.push_back(main->Activations);
        main->Close();
    });
    Application->Run();
    EXPECT_EQ(activations, (std::vector<int>{1, 1}));
}

// Unlike modal windows, a focus change back from an ordinary window counts. Main goes from 1
// activation to 2, and other gets 1.
TEST_F(ApplicationRun, FocusFromAnotherWindowThatIsNotModalActivates) {
    CountingForm* main = nullptr;
    CountingForm* other = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(other);
    int reached = -1;
    QTimer::singleShot(0, [&] {
        other->Show();
        EXPECT_TRUE(WaitUntil([&] { return other->isActiveWindow(); }));
        main->Show();
        EXPECT_TRUE(WaitUntil([&] { return main->isActiveWindow(); }));
        reached = main->Activations;
        main->Close();
    });
    Application->Run();
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(other->Activations, 1);
}

TEST_F(ApplicationRun, DestroyFormsDeletesWhatTheApplicationStillOwns) {
    CountingForm* main = nullptr;
    CountingForm* dialog = nullptr;
    CountingForm* deletedEarly = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(dialog);
    Application->CreateForm(deletedEarly);
    delete deletedEarly;  // takes itself off the application's list
    // QPointer becomes null once its QObject is deleted, which shows that DestroyForms really
    // deleted each form.
    QPointer<QWidget> watchMain(main);
    QPointer<QWidget> watchDialog(dialog);
    Application->DestroyForms();
    EXPECT_TRUE(watchMain.isNull());
    EXPECT_TRUE(watchDialog.isNull());
    EXPECT_EQ(Application->MainForm(), nullptr);
    CountingForm* next = nullptr;
    Application->CreateForm(next);
    EXPECT_EQ(Application->MainForm(), next) << "a new run has a new main window";
}

// Qt finds the plugins it loads after the start: an icon theme's SVG icons (the file dialogs'
// folder icons among them) are drawn, not null.
TEST(ApplicationPlugins, AnSvgIconIsDrawn) {
    const TestFolder folder("svg-icon");
    const auto path = folder / "folder.svg";
    std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                           "<rect width='16' height='16' fill='#ff0000'/></svg>";
    const QImage drawn = QIcon(QString::fromStdString(path.string())).pixmap(16).toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixelColor(8, 8), QColor(255, 0, 0));
}

// A window with a menu bar, shown and painted, loads no image format plugin: the menu bar's
// extension icon is read only when it shows. Run in a process of its own, which nothing else
// has made read a picture file.
TEST(ApplicationPlugins, AWindowWithAMenuBarLoadsNoImageFormatPlugin) {
    // The threadsafe style re-runs the test binary for the child, so it starts in a fresh process.
    // The child scans its own memory maps for a mapped imageformats plugin and reports the result
    // through its exit code. _Exit skips destructors and atexit handlers. The empty pattern
    // accepts any stderr output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TForm form(nullptr);
            auto* menu = new TMainMenu;
            menu->Add(new TMenuItem("File"));
            form.SetMenu(menu);
            form.SetClientSize(400, 300);
            form.Show();
            form.grab();
            std::ifstream maps("/proc/self/maps");
            std::string line;
            while (std::getline(maps, line)) {
                if (line.find("/imageformats/") != std::string::npos) {
                    std::fprintf(stderr, "loaded: %s\n", line.c_str());
                    std::_Exit(1);
                }
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Painting a large window starts at most one helper thread, whatever the number of cores.
TEST(ApplicationThreads, PaintingStartsAtMostOneHelperThread) {
    // Each entry under /proc/self/task is one thread of this process.
    auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
    const auto before = threads();
    QTabWidget tabs;
    tabs.addTab(new QWidget, "Port Status");
    tabs.resize(900, 600);
    EXPECT_FALSE(tabs.grab().isNull());
    // A single extra thread is allowed across the grab of a 900×600 tab widget.
    EXPECT_LE(threads(), before + 1);
}

}  // namespace

// Every message box belongs to the main window: owned by it, transient for it, centred on it,
// of a fixed size, with buttons that show their texts only; one opened over a modal form
// belongs to that form.
TEST_F(ApplicationRun, MessageBoxesBelongToTheMainWindowAndShowTextButtons) {
    CountingForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    RealModals real;
    struct Seen {
        QWidget* parent = nullptr;
        QWindow* transient = nullptr;
        bool fixed = false;
        QPoint centre;
        std::vector<std::string> buttons;
        int icons = 0;
    };
    // Registers a reaction that records the box's parent, transient parent, size constraints,
    // centre and buttons, then rejects the box.
    const auto look = [](Seen& seen) {
        WhenModalOpens([&seen](QWidget& modal) {
            auto& box = dynamic_cast<QMessageBox&>(modal);
            seen.parent = box.parentWidget();
            seen.transient = box.windowHandle()->transientParent();
            // A box counts as fixed-size when its minimum size equals its maximum size.
            seen.fixed = box.minimumSize() == box.maximumSize();
            seen.centre = box.frameGeometry().center();
            for (QAbstractButton* button : box.buttons()) {
                seen.buttons.push_back(button->text().toStdString());
                seen.icons += button->icon().isNull() ? 0 : 1;
            }
            box.reject();
        });
    };
    for (const int flags : {MB_OK | MB_ICONERROR, MB_YESNO, MB_OKCANCEL}) {
        SCOPED_TRACE(flags);
        Seen seen;
        look(seen);
        Application->MessageBox("Cannot save /a/folder/NetCfg.cfg!!", "Error", flags);
        EXPECT_EQ(seen.parent, main);
        EXPECT_EQ(seen.transient, main->windowHandle());
        EXPECT_TRUE(seen.fixed);
        // The box centre may be off from the main window's centre by at most 4 pixels in Manhattan
        // distance.
        EXPECT_LE((seen.centre - main->frameGeometry().center()).manhattanLength(), 4);
        EXPECT_FALSE(seen.buttons.empty());
        EXPECT_EQ(seen.icons, 0);
    }
    // The style itself must report that dialog buttons carry no icons.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);

    CountingForm dialog(main);
    Seen overDialog;
    // The box is opened from inside the modal form's own nested loop, so it must take that form,
    // not the main window, as its parent.
    WhenModalOpens([&](QWidget&) {
        look(overDialog);
        ShowMessage("Password is error!!");
        dialog.Close();
    });
    dialog.ShowModal();
    EXPECT_EQ(overDialog.parent, &dialog);
}
