// What the station side shares with the rest of the program.
#pragma once

// The error-log routines: other code hands ErrorLog its texts of internal misuse
// ("Error: " plus the operation and the bad value). The release build's bodies do nothing; the
// sample build keeps an error record file. ErrorLogStart runs once, while the main window is
// created.
void ErrorLogStart();
void ErrorLog(const char* text);
