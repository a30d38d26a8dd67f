// The points in which a build's station side may differ from the release build, and the status
// log lines that they shape. Every default is the release build's value; another build's
// entry hands its own values to the main window, which hands them to every link it creates.
#pragma once

#include "AnsiString.h"

// The error-log routines: other code hands ErrorLog its texts of internal misuse ("Error: "
// plus the operation and the bad value); the main window calls ErrorLogStart once while it is
// created. Nothing reads what they record and nothing of it reaches the operator. The release
// build's routines do nothing.
using ErrorLogStartRoutine = void (*)();
using ErrorLogRoutine = void (*)(const char* text);
void NoErrorLogStart();
void NoErrorLog(const char* text);

struct LinkVariant {
    // Sends the socket client allows without any received data; the next one drops the
    // connection.
    int NoReplyLimit = 10;
    int FactoryTries = 5;   // tries of a factory setting
    int BoardSetTries = 5;  // tries of a board setting
    // Tries of the board status request made when a station is shown.
    int ShownBoardStatusTries = 10;
    // Showing a station lays both board pages out for its module type and shows that type in
    // the module type box before binding the pages to its board data (the port page then shows
    // the last known codes at once, and the board page leaves editing and loads), instead of
    // binding them first and laying them out after.
    bool ShowStationLaysOutFirst = false;
    // A station's messages (its board data's, transmitter's and socket client's) reach the
    // status log with the station prefix: "Station3: text".
    bool StationPrefixOnLines = true;
    // The transmit failure and watchdog texts name their station inside the text, as in
    // "Station 3 Timer is Over".
    bool StationNamedInFailureTexts = false;
    ErrorLogStartRoutine ErrorLogStart = &NoErrorLogStart;
    ErrorLogRoutine ErrorLog = &NoErrorLog;
};

// The prefix of a station's status log lines: "Station3: ".
AnsiString StationPrefix(int stationNo);
// The status log line of a message of station `stationNo` (the text carries no prefix).
AnsiString StationMessageLine(const LinkVariant& variant, int stationNo, const AnsiString& text);
// The text that the transmitter hands to its ShowMsg when the link did not take a frame.
AnsiString TransmitFailText(const LinkVariant& variant, int stationNo);
// The status log line when a station's watchdog runs out: "Station3: Timer is Over" in the
// release build.
AnsiString WatchdogLine(const LinkVariant& variant, int stationNo);
