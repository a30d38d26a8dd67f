// The sample build's entry.
#include "LanMain.h"
#include "ProgramEntry.h"
#include "SampleLanMain.h"

int main() {
    return RunProgram([] { Application->CreateForm(FormLanMain, SampleLanMainVariant()); });
}
