// The program's entry: the application object, the one main window, the message loop. The
// program takes no command-line arguments and reads no environment variables of its own; its
// working folder is the current folder at start.
#include <exception>

#include "Forms.h"
#include "LanMain.h"

int main() {
    try {
        Application->Initialize();
        Application->CreateForm(FormLanMain);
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
