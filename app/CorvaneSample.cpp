// The sample build's entry.
#include "LanMain.h"
#include "ProgramEntry.h"
#include "SampleLanMain.h"
#include "pictures/Pictures.h"

int main() {
    // The build names the program's desktop entry and its windows' class.
    return RunProgram({CORVANE_DESKTOP_ENTRY, CORVANE_WINDOW_CLASS, DrawProgramIcon},
                      [] { Application->CreateForm(FormLanMain, SampleLanMainVariant()); });
}
