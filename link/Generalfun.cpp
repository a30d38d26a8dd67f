/*
 * Builds a station's status log texts from the build's LinkVariant flags, and holds the release
 * build's error-log routines, which do nothing.
 */
#include "Generalfun.h"

namespace {

AnsiString FailureText(const LinkVariant& variant, int stationNo, const char* text) {
    if (!variant.StationNamedInFailureTexts) {
        return text;
    }
    return "Station " + IntToStr(stationNo) + " " + text;
}

}  // namespace

void NoErrorLogStart() {}

void NoErrorLog(const char*) {}

AnsiString StationPrefix(int stationNo) {
    return "Station" + IntToStr(stationNo) + ": ";
}

AnsiString StationMessageLine(const LinkVariant& variant, int stationNo, const AnsiString& text) {
    return variant.StationPrefixOnLines ? StationPrefix(stationNo) + text : text;
}

AnsiString TransmitFailText(const LinkVariant& variant, int stationNo) {
    return FailureText(variant, stationNo, "Transmitting is fail!");
}

AnsiString WatchdogLine(const LinkVariant& variant, int stationNo) {
    // The two flags act independently: with both set the line reads "Station3: Station 3 Timer is
    // Over".
    return StationMessageLine(variant, stationNo, FailureText(variant, stationNo, "Timer is Over"));
}
