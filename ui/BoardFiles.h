// The two binary files of the operator side, as plain functions for the main window.
//
// Board data file (*.dat): one 292-byte little-endian record: the magic 0xFEBE (BE FE 00 00),
// then 24 port modes, 24 AC Disconnect flags and 24 DC Disconnect flags, each a signed 32-bit
// integer, ports 1..24 in order. Module type file SysInfo.inf: eight signed 32-bit
// little-endian module types, stations 1..8.
//
// Use in the main window:
//   BoardFileRecord rec;
//   switch (ReadBoardFile(name, rec)) {  // OpenFailed: "File Open Failue!!"
//       case BoardFileResult::NotPoeData: ...  // "This file is not a PoE data file!!"
//       case BoardFileResult::Ok: board->SetBoardConfig(rec.PortMode, rec.AcDisconnect, ...);
//   }
//   TfmBoardSet->CollectAll(rec.PortMode, rec.AcDisconnect, rec.DcDisconnect);
//   WriteBoardFile(name, rec);  // magic filled in by the function
//   ReadSysInfo(SysInfoPath(WorkDir), ModuleType);
//   WriteSysInfo(SysInfoPath(WorkDir), ModuleType);
#pragma once

#include <cstddef>

#include "AnsiString.h"
#include "StationFacts.h"

constexpr int kBoardFileMagic = 0xFEBE;
constexpr std::size_t kBoardFileBytes = 292;
constexpr int kBoardFilePorts = 24;
constexpr std::size_t kSysInfoBytes = 32;  // one int of module type a station

// The record in memory; the arrays match BOARDSETINFO and the board setting page's CollectAll.
struct BoardFileRecord {
    int Magic = kBoardFileMagic;
    int PortMode[kBoardFilePorts] = {};      // 0 Shut Down, 1 Auto, 2 Force, -1 none selected
    int AcDisconnect[kBoardFilePorts] = {};  // 0 or 1
    int DcDisconnect[kBoardFilePorts] = {};  // 0 or 1
};

enum class BoardFileResult {
    Ok,
    OpenFailed,   // could not be opened (read) or neither opened nor created (write)
    NotPoeData,   // no magic, or (read) shorter than one record; nothing was changed
    WriteFailed,  // write: the record did not reach the file completely
};

// Reads the first record of `path` into `record`. Anything but Ok leaves `record` as it was:
// a file shorter than 292 bytes is refused like one without the magic. Bytes after the first
// record are ignored. The values are taken unchecked.
BoardFileResult ReadBoardFile(const AnsiString& path, BoardFileRecord& record);

// Writes `record` with the magic over the first 292 bytes of `path`, in place: an existing
// file whose first 292 bytes lack the magic is refused (NotPoeData, unchanged); a shorter
// existing file is overwritten from its start; a longer one keeps its bytes after the record;
// a missing file is created with exactly 292 bytes.
BoardFileResult WriteBoardFile(const AnsiString& path, const BoardFileRecord& record);

// The module type file in the working folder.
AnsiString SysInfoPath(const AnsiString& workDir);

// Fills `moduleTypes` from up to 32 bytes of `path` (entries the file does not reach hold 0
// before the check); then every entry outside 1..3 becomes 3. A missing file gives 3 for all.
void ReadSysInfo(const AnsiString& path, int (&moduleTypes)[kStations]);

// Creates or empties `path` and writes the eight entries as they are. False when the file
// could not be created or written.
bool WriteSysInfo(const AnsiString& path, const int (&moduleTypes)[kStations]);
