// The release build's variant points.
#include "Generalfun.h"

void ErrorLogStart() {}

void ErrorLog(const char*) {}

const int kNoReplyLimit = 10;
const int kFactoryTries = 5;
const int kBoardSetTries = 5;
const int kShownBoardStatusTries = 10;
const bool kShowStationLaysOutFirst = false;

AnsiString StationMessageLine(int stationNo, const AnsiString& text) {
    return "Station" + IntToStr(stationNo) + ": " + text;
}

AnsiString TransmitFailText(int) {
    return "Transmitting is fail!";
}

AnsiString WatchdogLine(int stationNo) {
    return StationMessageLine(stationNo, "Timer is Over");
}
