// The sample build's entry.
#include "ProgramEntry.h"
#include "SampleLanMain.h"

int main() {
    return RunProgram([] {
        TFormSampleLanMain* window = nullptr;
        Application->CreateForm(window);
        FormLanMain = window;
    });
}
