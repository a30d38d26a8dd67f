// The release build's entry.
#include "LanMain.h"
#include "ProgramEntry.h"

int main() {
    return RunProgram([] { Application->CreateForm(FormLanMain, LanMainVariant{}); });
}
