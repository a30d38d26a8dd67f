// The steps that both programs' entries take: the application object, the one main window
// with the build's variant points, the message loop. The programs take no command-line
// arguments and read no environment variables of their own; their working folder is the
// current folder at start.
#pragma once

#include <exception>

#include "Forms.h"
#include "LanMain.h"

inline int RunProgram(const LanMainVariant& variant) {
    try {
        Application->Initialize();
        Application->CreateForm(FormLanMain, variant);
    } catch (...) {
        // Only a failure while the application object or the main window with its pages is
        // built ends up here; the window is then never shown.
        Application->HandleException(std::current_exception());
        Application->Shutdown();
        return 0;
    }
    Application->Run();
    Application->Shutdown();
    return 0;
}
