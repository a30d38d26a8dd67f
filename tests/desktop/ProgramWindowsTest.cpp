// Each program's windows as a desktop's task bar sees them: they carry the class that the
// program's own menu entry names and the programs' icon, so that the task bar groups them under
// that entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include "ChildProcess.h"
#include "ProgramIcon.h"
#include "TestFolder.h"
#include "Wait.h"
#include "XWindows.h"

namespace {

struct Program {
    const char* path;
    const char* entry;  // the desktop entry's file in app/menu
    const char* instance;
    const char* windowClass;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.entry;
}

// The value of `key` in the desktop entry's file; empty when it has none.
std::string EntryValue(const std::string& entry, const std::string& key) {
    std::ifstream file(std::string(CORVANE_MENU_FOLDER) + "/" + entry);
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

class ProgramWindows : public ::testing::TestWithParam<Program> {
  protected:
    void TearDown() override { EndChild(program_); }

    // Starts the program in a working folder of its own, with the test's display, at the
    // screen scale `scale` (Qt's QT_SCALE_FACTOR).
    void Start(const char* scale = "1") {
        const std::string folder = folder_.Path().string();
        program_ = StartChild({"env", std::string("QT_SCALE_FACTOR=") + scale, GetParam().path},
                              [&folder] {
                                  if (::chdir(folder.c_str()) != 0) {
                                      ::_exit(1);
                                  }
                              });
        ASSERT_GT(program_, 0);
    }

    // The program's windows titled `title` that the window manager has taken. The limit only
    // guards a hang: a sanitized program starts slowly on a loaded machine.
    xcb_window_t WaitForWindow(const std::string& title) {
        constexpr int kStartLimitMs = 30000;
        xcb_window_t found = XCB_WINDOW_NONE;
        const auto shown = [&] {
            for (const xcb_window_t window : x.WindowsOf(program_)) {
                if (x.Name(window) == title && x.Managed(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        };
        WaitUntil(shown, kStartLimitMs);
        return found;
    }

    XWindows x{qgetenv("DISPLAY").toStdString()};

  private:
    TestFolder folder_{"corvane-desktop-program"};
    pid_t program_ = -1;
};

TEST_P(ProgramWindows, CarryTheClassAndIconOfTheirOwnEntry) {
    EXPECT_EQ(EntryValue(GetParam().entry, "StartupWMClass"), GetParam().windowClass);
    EXPECT_EQ(EntryValue(GetParam().entry, "Icon"), "corvane")
        << "the icon that corvane-icons draws";
    Start();
    for (const char* title : {"LAN MAIN", "Login Menu"}) {
        SCOPED_TRACE(title);
        const xcb_window_t window = WaitForWindow(title);
        ASSERT_NE(window, XCB_WINDOW_NONE) << "the program showed no such window";
        EXPECT_EQ(x.Class(window),
                  (std::vector<std::string>{GetParam().instance, GetParam().windowClass}));
        EXPECT_EQ(x.IconSizes(window), (std::vector<int>{16, 32, 48}));
        for (const int sizePx : {16, 32, 48}) {
            EXPECT_EQ(ProgramIconMismatch(x.Icon(window, sizePx), sizePx), "") << sizePx << " px";
        }
    }
}

// At twice the scale, each size that the icon offers comes at twice as many pixels, drawn at
// that many: the picture of 32 pixels is the one that the icon shows at 32 pixels at the scale
// of 1.
TEST_P(ProgramWindows, CarryTheirIconAtTwiceTheScaleDrawnForIt) {
    Start("2");
    const xcb_window_t window = WaitForWindow("LAN MAIN");
    ASSERT_NE(window, XCB_WINDOW_NONE) << "the program showed no main window";
    EXPECT_EQ(x.IconSizes(window), (std::vector<int>{32, 64, 96}));
    EXPECT_EQ(ProgramIconMismatch(x.Icon(window, 32), 32), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramWindows,
                         ::testing::Values(Program{CORVANE_PROGRAM, "corvane.desktop", "corvane",
                                                   "Corvane"},
                                           Program{CORVANE_SAMPLE_PROGRAM, "corvane-sample.desktop",
                                                   "corvane-sample", "CorvaneSample"}));

}  // namespace
