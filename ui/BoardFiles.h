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
//   WriteBoardFile(name, rec);  // magic filled in; OpenFailed, WriteFailed: "File Open Failue!!"
//   ReadSysInfo(SysInfoPath(WorkDir), ModuleType);
//   WriteSysInfo(SysInfoPath(WorkDir), ModuleType);  // a failure is shown by the caller
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "AnsiString.h"
#include "FileSave.h"
#include "StationFacts.h"

constexpr int kBoardFileMagic = 0xFEBE;
constexpr std::size_t kBoardFileBytes = 292;
constexpr int kBoardFilePorts = kPorts;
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
    OpenFailed,   // the file exists but cannot be read
    NotPoeData,   // no magic, or (read) shorter than one record; nothing was changed
    WriteFailed,  // write: the new file could not be saved whole; the old file is unchanged
};

// The record from the start of a file's content. Anything but Ok leaves `record` as it was:
// content shorter than 292 bytes is refused like content without the magic. Bytes after the
// first record are ignored. The values are taken unchecked.
BoardFileResult ParseBoardFile(std::string_view bytes, BoardFileRecord& record);

// The content that a save of `record` gives a file that held `existing` (empty for a missing
// file): the record with the magic as its first 292 bytes, then whatever `existing` held after
// its first 292 bytes, so that a shorter file becomes one record and a longer one keeps its
// tail. NotPoeData, and `content` untouched, when `existing` has a complete first record
// without the magic.
BoardFileResult BoardFileContent(const BoardFileRecord& record, std::string_view existing,
                                 std::string& content);

// ParseBoardFile on the start of the file at `path`; OpenFailed when it cannot be read.
BoardFileResult ReadBoardFile(const AnsiString& path, BoardFileRecord& record);

// Saves `record` by BoardFileContent over the file at `path`, replacing it whole: OpenFailed
// when an existing file cannot be read, WriteFailed when the save failed. Anything but Ok
// leaves the file as it was.
BoardFileResult WriteBoardFile(const AnsiString& path, const BoardFileRecord& record);

// The module type file in the working folder.
AnsiString SysInfoPath(const AnsiString& workDir);

// Fills `moduleTypes` from up to 32 bytes of a file's content (entries the content does not
// reach hold 0 before the check); then every entry outside 1..3 becomes 3.
void ParseSysInfo(std::string_view bytes, int (&moduleTypes)[kStations]);
// The 32 bytes of the eight entries as they are.
std::string SysInfoContent(const int (&moduleTypes)[kStations]);

// ParseSysInfo on the file at `path`; a missing or unreadable file gives 3 for all.
void ReadSysInfo(const AnsiString& path, int (&moduleTypes)[kStations]);
// Saves SysInfoContent as the whole file; a failed save keeps the old file.
FileSaveResult WriteSysInfo(const AnsiString& path, const int (&moduleTypes)[kStations]);
