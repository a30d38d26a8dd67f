// The operator's word that a file was not saved, for every file that the program writes
// without a message of its own for a failure.
#pragma once

#include "AnsiString.h"
#include "FileSave.h"

// Whether `result` is a save; when not, first an error box "Cannot save <path>!!" with the
// reason on a second line, the path made whole from the current folder when it names none.
// The file keeps what it held before.
//   TellIfNotSaved(path, WriteSysInfo(path, ModuleType));
bool TellIfNotSaved(const AnsiString& path, const FileSaveResult& result);
