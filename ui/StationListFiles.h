// The two text files of the station list page, apart from the page itself.
//
// NetCfg.cfg: four lines a station, stations 1 to 8 in order: "Station: N", "StName: name",
// "Address: address", "Port: port", each ending in CR LF. A line is made in an 80-byte buffer,
// so a name keeps at most 70 characters, an address 69 and a port 72. The reader accepts more
// than the writer writes (see ReadStationList).
//
// IEPATH.log: the browser program path as one line, written without a line end.
//
//   StationRecords records;
//   ReadStationList("NetCfg.cfg", records);   // false: no file, records unchanged
//   WriteStationList("NetCfg.cfg", records);  // false: not written whole
#pragma once

#include <array>
#include <cstddef>

#include "AnsiString.h"

// The configuration record of one station, all as text.
struct CFGINFO {
    AnsiString StName;
    AnsiString Address;
    AnsiString Port;
};

inline constexpr int kStationRecords = 8;
// The buffer of a file line, of the browser path and of the browser's command line.
inline constexpr std::size_t kTextLineBytes = 80;
inline constexpr std::size_t kMaxTextLineChars = kTextLineBytes - 1;

// Index = station number - 1.
using StationRecords = std::array<CFGINFO, kStationRecords>;

// Reads the file into `records`; false, and `records` unchanged, when it cannot be opened.
// The file is read in pieces of at most 79 characters up to and including a line end (CR LF
// counts as one), each piece taken as a line of its own. A line's key runs from its first
// character that is no colon or blank to the next colon or blank; the value starts after that
// character, past blanks and line ends, and runs to the next blank or line end. Keys are
// compared without regard to case: "Station" with 1..8 makes that record the current one (any
// other value leaves none); "StName", "Address" and "Port" set the current record's field;
// other lines change nothing. Fields the file does not name keep their values.
bool ReadStationList(const AnsiString& path, StationRecords& records);

// Writes the eight records in the format above, each value cut to what its line holds; false
// when the file could not be written whole.
bool WriteStationList(const AnsiString& path, const StationRecords& records);

// The first line of the file, at most 79 characters, without its line end; false, and
// `browserPath` unchanged, when the file cannot be opened.
bool ReadBrowserPath(const AnsiString& path, AnsiString& browserPath);

// Writes the path without a line end; false when the file could not be written whole.
bool WriteBrowserPath(const AnsiString& path, const AnsiString& browserPath);
