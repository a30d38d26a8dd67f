// The two files of the station list page, as plain functions on their content.
//
// NetCfg.cfg: for stations 1..8 in order the four lines "Station: n", "StName: ...",
// "Address: ..." and "Port: ...", each ended by CR LF and made in an 80-byte line buffer (at
// most 79 characters with its line end). The reader accepts more than the writer writes: see
// ParseStationList.
// IEPATH.log: the browser program path as one line, written without a line end.
//
//   StationRecords records;
//   ParseStationList(content, records);        // content as read from NetCfg.cfg
//   SaveWholeFile(path, StationListContent(records));
//   BrowserPath = ParseBrowserPath(content);    // content as read from IEPATH.log
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "AnsiString.h"
#include "StationFacts.h"

// The configuration record of one station, all as text.
struct CFGINFO {
    AnsiString StName;
    AnsiString Address;
    AnsiString Port;
    bool operator==(const CFGINFO&) const = default;
};

inline constexpr std::size_t kStationLineBufferBytes = 80;  // file lines, the browser path
// The longest line or browser command that fits, with its terminating byte.
inline constexpr std::size_t kMaxLineChars = kStationLineBufferBytes - 1;
using StationRecords = std::array<CFGINFO, kStations>;

// Fills `records` from the lines of NetCfg.cfg that name them; records and fields the content
// never names keep what they held. A line is read as at most 79 characters up to and including
// its line end (CR LF counts as one), so a longer line comes in pieces, each a line of its own.
// A line is a key and a value: the key runs from the first character that is no colon or
// blank to the next colon or blank, or to the end of the piece (its line end included, so a
// key alone on its line matches nothing); the value starts after the character that ended the
// key, past blanks and line ends, and runs to the next blank or line end. Keys are compared
// without regard to case. "Station" with 1..8 makes that station's record the current one, any
// other value leaves none; "StName", "Address" and "Port" set a field of the current record.
void ParseStationList(std::string_view content, StationRecords& records);

// The 32 lines of NetCfg.cfg. A value too long for its line buffer is cut so that the line
// keeps its line end.
std::string StationListContent(const StationRecords& records);

// The first line of IEPATH.log, at most 79 characters, without its line end.
AnsiString ParseBrowserPath(std::string_view content);
