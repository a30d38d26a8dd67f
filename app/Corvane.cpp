// The release build's entry.
#include "ProgramEntry.h"

int main() {
    return RunProgram(LanMainVariant{});
}
