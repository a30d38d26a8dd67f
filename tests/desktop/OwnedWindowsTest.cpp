// The program's dialog windows as a window manager sees them: each is a dialog window,
// transient for the window it was opened over, carries the programs' icon and stands in the
// middle of that window's frame. Read from the X server, while each window is open.
#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "InstallSettings.h"
#include "LanMain.h"
#include "PasswordChg.h"
#include "ProgramIcon.h"
#include "RealModals.h"
#include "SampleLanMain.h"
#include "Syslogin.h"
#include "TestFolder.h"
#include "Wait.h"
#include "XWindows.h"
#include "fmClientStatus.h"
#include "pictures/Pictures.h"

namespace {

// Where the main window is moved to before a window opens over it: away from the middle of the
// screen, so that a window centred on the screen is not centred on the main window.
const QPoint kMainWindowAt(40, 30);

struct Seen {
    xcb_window_t owner = XCB_WINDOW_NONE;  // the window it must belong to
    std::optional<xcb_window_t> transientFor;
    std::vector<std::string> types;
    QImage icon;
    QRect frame;
    QRect ownerFrame;
};

// How far the middle of `frame` lies from the middle of `around`, in pixels.
QPoint CentreOffset(const QRect& frame, const QRect& around) {
    const QPoint twice = (frame.topLeft() * 2 + QPoint(frame.width(), frame.height())) -
                         (around.topLeft() * 2 + QPoint(around.width(), around.height()));
    return twice / 2;
}

// Whether the middle of `frame` lies within 2 pixels of the middle of `around`, both ways.
::testing::AssertionResult InMiddleOf(const QRect& frame, const QRect& around) {
    const QPoint offset = CentreOffset(frame, around);
    if (std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2) {
        return ::testing::AssertionSuccess();
    }
    const auto corner = [](const QRect& rect) {
        return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " (" +
               std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + ")";
    };
    return ::testing::AssertionFailure()
           << "frame at " << corner(frame) << " over one at " << corner(around) << ", off by "
           << offset.x() << "," << offset.y();
}

// Closes an open modal window as its close box does.
void CloseModal(QWidget& window) {
    if (auto* form = dynamic_cast<TForm*>(&window)) {
        form->Close();
    } else if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->reject();
    }
}

using Look = std::function<void(QWidget& window, QWidget& owner)>;

// Looks at the next modal window once it is open, with the window it belongs to, and closes it.
void LookAtNextModal(QWidget& owner, const Look& look) {
    WhenModalOpens([&owner, look](QWidget& window) {
        look(window, owner);
        CloseModal(window);
    });
}

struct OwnedWindow {
    const char* name;  // the window under test
    bool sample;       // opened from the sample build's main window
    // Opens the window from the shown main window; `look` runs while it is open.
    void (*open)(TFormLanMain& main, const Look& look);
};

const OwnedWindow kOwnedWindows[] = {
    {"Login Menu, from the menu", false,
     [](TFormLanMain& main, const Look& look) {
         LookAtNextModal(main, look);
         main.Login1->Click();
     }},
    {"Password Edition", false,
     [](TFormLanMain& main, const Look& look) {
         LookAtNextModal(main, look);
         main.ModifyPSW1Click(nullptr);
     }},
    {"a message box over the main window", false,
     [](TFormLanMain& main, const Look& look) {
         LookAtNextModal(main, look);
         main.GUIVersion1Click(nullptr);
     }},
    {"a message box over the login", false,
     [](TFormLanMain& main, const Look& look) {
         WhenModalOpens([look](QWidget& window) {
             auto& login = dynamic_cast<TFormLogin&>(window);
             LookAtNextModal(login, look);
             login.PSW->SetText("wrong");
             login.Button1->Click();
             login.Close();
         });
         main.Login1->Click();
     }},
    {"the file dialog of Chang Browse", false,
     [](TFormLanMain& main, const Look& look) {
         LookAtNextModal(main, look);
         main.FrameClientStatus->Button1Click(nullptr);
     }},
    {"SystemSet of the sample build", true,
     [](TFormLanMain& main, const Look& look) {
         LookAtNextModal(main, look);
         main.SystemSet1Click(nullptr);
     }},
};

void PrintTo(const OwnedWindow& window, std::ostream* out) {
    *out << window.name;
}

// A main window of its own build in a working folder of the test's, on the test's desktop.
class DesktopWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallSettings::UseFile((folder.Path() / "no-settings.conf").string());
        std::string record(30, '\0');
        record.replace(0, 5, "opera");
        std::ofstream(folder / "pasw.psw", std::ios::binary) << record;
    }
    void TearDown() override { Application->DestroyForms(); }

    TFormLanMain& CreateMain(bool sample) {
        Application->CreateForm(FormLanMain, sample ? SampleLanMainVariant() : LanMainVariant{});
        return *FormLanMain;
    }

    // Shows the main window where the window manager has put it, then moves it there as the
    // operator would, through the window manager: Qt places a window by its frame only once it
    // has heard of the frame, which under load comes after the window manager has framed it.
    void ShowAndMove(TFormLanMain& main) {
        main.Show();
        const xcb_window_t id = XWindows::Of(main);
        ASSERT_TRUE(WaitUntil([&] { return x.Managed(id); }));
        x.MoveFrame(id, kMainWindowAt);
        // Until the window manager has moved it and the program has heard of it.
        ASSERT_TRUE(WaitUntil([&] {
            return (x.Frame(id).topLeft() - kMainWindowAt).manhattanLength() <= 2 &&
                   main.geometry() == x.Inside(id);
        })) << "the main window was not moved";
    }

    // What the X server holds of the open window once the window manager has framed it and
    // its owner.
    Look Recorder(std::optional<Seen>& seen) {
        return [this, &seen](QWidget& window, QWidget& owner) {
            const xcb_window_t id = XWindows::Of(window);
            const xcb_window_t ownerId = XWindows::Of(owner);
            const auto framed = [&] { return x.Managed(id) && x.Managed(ownerId); };
            if (!WaitUntil(framed)) {
                return;
            }
            // The program may move a window once more when it learns its frame.
            WaitUntil([&] { return InMiddleOf(x.Frame(id), x.Frame(ownerId)); }, 1000);
            seen = Seen{ownerId,        x.TransientFor(id), x.WindowTypes(id),
                        x.Icon(id, 32), x.Frame(id),        x.Frame(ownerId)};
        };
    }

    void ExpectOwned(const std::optional<Seen>& seen) {
        ASSERT_TRUE(seen.has_value()) << "the window did not open, or no window manager took it";
        EXPECT_EQ(seen->transientFor, std::optional<xcb_window_t>(seen->owner));
        ASSERT_FALSE(seen->types.empty());
        EXPECT_EQ(seen->types.front(), "_NET_WM_WINDOW_TYPE_DIALOG");
        EXPECT_EQ(ProgramIconMismatch(seen->icon, 32), "")
            << "the window shows another icon, or none";
        EXPECT_TRUE(InMiddleOf(seen->frame, seen->ownerFrame));
    }

    CurrentTestFolder folder{"corvane-desktop-windows"};
    XWindows x{qgetenv("DISPLAY").toStdString()};
    RealModals real;
};

class OwnedWindows : public DesktopWindows, public ::testing::WithParamInterface<OwnedWindow> {};

TEST_P(OwnedWindows, BelongToTheWindowTheyOpenOver) {
    TFormLanMain& main = CreateMain(GetParam().sample);
    ShowAndMove(main);
    std::optional<Seen> seen;
    GetParam().open(main, Recorder(seen));
    ExpectOwned(seen);
}

INSTANTIATE_TEST_SUITE_P(Windows, OwnedWindows, ::testing::ValuesIn(kOwnedWindows));

// The login that opens by itself as the main window first shows: the main window is being
// placed at the same time, in the middle of the screen's free area.
TEST_F(DesktopWindows, TheLoginAtTheFirstShowingBelongsToTheMainWindow) {
    TFormLanMain& main = CreateMain(false);
    std::optional<Seen> seen;
    WhenModalOpens([&](QWidget& window) {
        Recorder(seen)(window, main);
        CloseModal(window);
        Application->Terminate();
    });
    Application->Run();
    ExpectOwned(seen);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(InMiddleOf(seen->ownerFrame, x.WorkArea()))
        << "the main window is not in the middle of the screen";
}

}  // namespace
