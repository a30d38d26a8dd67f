// The sample build's entry.
#include "ProgramEntry.h"
#include "SampleLanMain.h"

int main() {
    return RunProgram(SampleLanMainVariant());
}
