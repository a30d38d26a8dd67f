// The sample build's error record file ErrorRec.err, kept by ErrorLogStart and ErrorLog
// (declared in Generalfun.h). What the file holds, run after run: a block that begins with a
// line end, the start time of the run, a line end and an empty line, followed by every text
// logged in that run, run together on one line.
#pragma once

#include <ctime>

#include "AnsiString.h"

// The file, by its bare name: it lies in the current folder of each call.
inline constexpr const char* kErrorRecordFile = "ErrorRec.err";
// ErrorLogStart empties a file longer than this at the start of a run.
inline constexpr long kErrorRecordLimitBytes = 4000;

// The block's time line, 24 characters in English whatever the locale:
// "Thu Jun 10 14:05:09 2010" (the day with a leading zero).
AnsiString ErrorRecordTimeLine(const std::tm& local);
