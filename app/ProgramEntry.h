// The steps that both programs' entries take: the application object, the one main window,
// the message loop. The programs take no command-line arguments and read no environment
// variables of their own; their working folder is the current folder at start.
#pragma once

#include <cstdlib>
#include <exception>
#include <functional>

#include "Forms.h"

// `identity` is how the desktop knows the program's windows; `createMainWindow` has the
// application object create the main window and sets FormLanMain. The program's exit status: 0
// once the main window has closed, EXIT_FAILURE when the start failed, so that whatever started
// the program (the launcher, a script, the desktop) sees it.
inline int RunProgram(const DesktopIdentity& identity,
                      const std::function<void()>& createMainWindow) {
    try {
        Application->Initialize(identity);
        createMainWindow();
    } catch (...) {
        // Only a failure while the application object or the main window with its pages is
        // built ends up here; the window is then never shown.
        Application->HandleException(std::current_exception());
        Application->Shutdown();
        return EXIT_FAILURE;
    }
    Application->Run();
    Application->Shutdown();
    return 0;
}
