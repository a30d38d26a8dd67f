// A desktop of the test's own: an X server without a screen (Xvfb) on a display number that no
// other server holds, and a window manager (openbox or fluxbox) on it with its default settings.
// Both end with the object, and with the test program should it die first.
#pragma once

#include <sys/types.h>

#include <string>

#include "TestFolder.h"

class TestDesktop {
  public:
    // Returns once the server takes connections and the window manager (the program's name,
    // "openbox" or "fluxbox") manages windows; throws std::runtime_error when either fails to,
    // within a time that only guards a hang.
    explicit TestDesktop(const std::string& windowManager);
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    const std::string& Display() const { return display_; }

  private:
    void StartServer();
    void StartWindowManager(const std::string& windowManager);
    void Stop();

    // The window manager's settings, cache and data folders: none of the user's own.
    TestFolder home_{"corvane-desktop"};
    std::string display_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
};
