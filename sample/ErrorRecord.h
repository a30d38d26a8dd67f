// The sample build's error record file ErrorRec.err, kept by its error-log routines
// ErrorRecordStart and ErrorRecordAppend. What the file holds, run after run: a block that begins
// with a line end, the start time of the run, a line end and an empty line, followed by every text
// logged in that run, run together on one line. Programs in one folder append to the file at
// once without a lock and without waiting for each other: each text reaches it whole, or not at
// all.
#pragma once

#include <ctime>

#include "AnsiString.h"

// The file, by its bare name: it lies in the current folder of each call.
inline constexpr const char* kErrorRecordFile = "ErrorRec.err";
// ErrorRecordStart empties a file longer than this at the start of a run.
inline constexpr long kErrorRecordLimitBytes = 4000;

// The sample build's ErrorLogStart: prepares the header of this run and empties a file that has
// grown past the limit. Creates no file.
void ErrorRecordStart();
// The sample build's ErrorLog: appends the text, the first text of a run after the header.
void ErrorRecordAppend(const char* text);

// The block's time line, 24 characters in English whatever the locale:
// "Thu Jun 10 14:05:09 2010" (the day with a leading zero).
AnsiString ErrorRecordTimeLine(const std::tm& local);
