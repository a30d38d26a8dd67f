// Starting another program.
#pragma once

#include <vector>

#include "AnsiString.h"

// Starts `program` with `arguments`, each handed over as one argument: never through a shell,
// and without waiting for it. Returns whether the program could be started.
bool StartProgram(const AnsiString& program, const std::vector<AnsiString>& arguments);
