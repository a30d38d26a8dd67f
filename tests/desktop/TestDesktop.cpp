#include "TestDesktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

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

TestDesktop::TestDesktop() {
    try {
        StartServer();
        StartWindowManager();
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

void TestDesktop::StartWindowManager() {
    const std::string home = home_.Path().string();
    windowManager_ =
        StartChild({"env", "-u", "SESSION_MANAGER", "DISPLAY=" + display_,
                    "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home, "XDG_DATA_HOME=" + home,
                    "XDG_STATE_HOME=" + home, "openbox", "--sm-disable"});
    XWindows windows(display_);
    if (!windows.WaitForWindowManager(std::chrono::milliseconds(kStartLimitMs))) {
        throw std::runtime_error("the window manager (openbox) did not start");
    }
}

void TestDesktop::Stop() {
    EndChild(windowManager_);
    EndChild(server_);
}
