/*
 * Fills a default LinkVariant with the sample build's station-side values.
 */
#include "SampleLink.h"

#include "ErrorRecord.h"

LinkVariant SampleLinkVariant() {
    LinkVariant variant;
    variant.NoReplyLimit = 30;
    variant.FactoryTries = 8;
    variant.BoardSetTries = 8;
    variant.ShownBoardStatusTries = 8;
    variant.ShowStationLaysOutFirst = true;
    variant.StationPrefixOnLines = false;
    variant.StationNamedInFailureTexts = true;
    // The error record file's routines serve as the log's start and append hooks.
    variant.ErrorLogStart = &ErrorRecordStart;
    variant.ErrorLog = &ErrorRecordAppend;
    return variant;
}
