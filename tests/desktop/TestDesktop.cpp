#include "TestDesktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "ChildProcess.h"
#include "Wait.h"
#include "XWindows.h"

namespace {

constexpr int kStartLimitMs = 10000;
constexpr const char* kScreen = "1280x1024x24";

// The display number that the server writes, once it takes connections, to the pipe's end.
std::string ReadDisplay(int readEnd) {
    std::string number;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
    char c = 0;
    while (ReadableBefore(readEnd, deadline) && ::read(readEnd, &c, 1) == 1) {
        if (c == '\n') {
            return number;
        }
        number += c;
    }
    return {};
}

}  // namespace

TestDesktop::TestDesktop(const std::string& windowManager) {
    try {
        StartServer();
        StartWindowManager(windowManager);
    } catch (...) {
        Stop();
        throw;
    }
}

TestDesktop::~TestDesktop() {
    Stop();
}

// The server picks a free display number itself and tells it through -displayfd.
void TestDesktop::StartServer() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the X server");
    }
    const int writeEnd = ends[1];
    server_ = StartChild({"Xvfb", "-displayfd", std::to_string(writeEnd), "-screen", "0", kScreen,
                          "-nolisten", "tcp", "-noreset"},
                         [writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
    ::close(writeEnd);
    const std::string number = ReadDisplay(ends[0]);
    ::close(ends[0]);
    if (number.empty()) {
        throw std::runtime_error("the X server (Xvfb) did not start");
    }
    display_ = ":" + number;
}

// Each window manager with its default settings, in folders of the test's own: openbox takes
// them from the XDG folders, fluxbox from ~/.fluxbox.
void TestDesktop::StartWindowManager(const std::string& windowManager) {
    const std::string home = home_.Path().string();
    std::vector<std::string> command{"env",
                                     "-u",
                                     "SESSION_MANAGER",
                                     "DISPLAY=" + display_,
                                     "HOME=" + home,
                                     "XDG_CONFIG_HOME=" + home,
                                     "XDG_CACHE_HOME=" + home,
                                     "XDG_DATA_HOME=" + home,
                                     "XDG_STATE_HOME=" + home,
                                     windowManager};
    if (windowManager == "openbox") {
        command.emplace_back("--sm-disable");
    }
    // fluxbox may stay on after a request to end (SIGTERM), the one that a child gets when the
    // test program dies; it keeps nothing worth ending well.
    windowManager_ = StartChild(command, [] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    XWindows windows(display_);
    if (!windows.WaitUntilManaging(std::chrono::milliseconds(kStartLimitMs))) {
        throw std::runtime_error("the window manager (" + windowManager + ") manages no window");
    }
}

void TestDesktop::Stop() {
    EndChild(windowManager_, SIGKILL);
    EndChild(server_);
}
