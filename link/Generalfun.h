// What the station side shares with the rest of the program, and the points in which the
// release build and the sample build differ on the station side. Each of these is defined once
// per build: link/Generalfun.cpp holds the release build's definitions, in their own library
// target, so that the sample build can link its own.
#pragma once

#include "AnsiString.h"

// The error-log routines: other code hands ErrorLog its texts of internal misuse
// ("Error: " plus the operation and the bad value). The release build's bodies do nothing; the
// sample build keeps an error record file. ErrorLogStart runs once, while the main window is
// created.
void ErrorLogStart();
void ErrorLog(const char* text);

// Sends the socket client allows without any received data; the next one drops the
// connection.
extern const int kNoReplyLimit;
// Tries of a factory setting and of a board setting.
extern const int kFactoryTries;
extern const int kBoardSetTries;
// Tries of the board status request made when a station is shown.
extern const int kShownBoardStatusTries;
// Whether showing a station lays both board pages out for its module type and shows that type
// in the module type box before binding the pages to its board data (the port page then shows
// the last known codes at once, and the board page leaves editing and loads), or binds them
// first and lays them out and shows the type after.
extern const bool kShowStationLaysOutFirst;

// The status log line of a message that a station's board data or transmitter hands to its
// ShowMsg (the text carries no prefix): "Station3: text" in the release build.
AnsiString StationMessageLine(int stationNo, const AnsiString& text);
// The text that the transmitter hands to ShowMsg when the link did not take a frame.
AnsiString TransmitFailText(int stationNo);
// The status log line when a station's watchdog runs out: "Station3: Timer is Over".
AnsiString WatchdogLine(int stationNo);
