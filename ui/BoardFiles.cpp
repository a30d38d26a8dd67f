/*
 * Converts between the byte image of a board file and BoardFileRecord, and between the SysInfo
 * file and its per-station module types. Every value is a 32-bit little-endian integer. A board
 * file holds a magic number, then three arrays of kBoardFilePorts values: port modes, AC
 * Disconnect and DC Disconnect. Writing keeps any bytes an existing file has after the record, and
 * refuses to overwrite a full-sized file whose first four bytes are not the magic number.
 */
#include "BoardFiles.h"

#include <cstdint>

namespace {

int DecodeInt(const unsigned char* bytes) {
    // Least significant byte first: 01 00 00 00 gives 1, and FF FF FF FF gives -1 through the
    // int32 cast.
    const std::uint32_t value =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

void EncodeInt(int value, unsigned char* bytes) {
    // Inverse of DecodeInt: byte i holds bits 8*i to 8*i+7, so -1 is written as four 0xFF bytes.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

using BoardBytes = unsigned char[kBoardFileBytes];

void DecodeArray(const unsigned char* bytes, int* values) {
    for (int i = 0; i < kBoardFilePorts; ++i) {
        values[i] = DecodeInt(bytes + 4 * i);
    }
}

void EncodeArray(const int* values, unsigned char* bytes) {
    for (int i = 0; i < kBoardFilePorts; ++i) {
        EncodeInt(values[i], bytes + 4 * i);
    }
}

// The magic number occupies bytes 0..3, so the mode array starts at 4, AC at 4 + kArrayBytes and
// DC right after AC.
constexpr std::size_t kArrayBytes = 4 * kBoardFilePorts;
constexpr std::size_t kModeOffset = 4;
constexpr std::size_t kAcOffset = kModeOffset + kArrayBytes;
constexpr std::size_t kDcOffset = kAcOffset + kArrayBytes;

const unsigned char* AsBytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool HasMagic(std::string_view record) {
    return DecodeInt(AsBytes(record)) == kBoardFileMagic;
}

}  // namespace

BoardFileResult ParseBoardFile(std::string_view bytes, BoardFileRecord& record) {
    // The size is checked first because HasMagic reads four bytes; any bytes past kBoardFileBytes
    // are ignored.
    if (bytes.size() < kBoardFileBytes || !HasMagic(bytes)) {
        return BoardFileResult::NotPoeData;
    }
    record.Magic = kBoardFileMagic;
    DecodeArray(AsBytes(bytes) + kModeOffset, record.PortMode);
    DecodeArray(AsBytes(bytes) + kAcOffset, record.AcDisconnect);
    DecodeArray(AsBytes(bytes) + kDcOffset, record.DcDisconnect);
    return BoardFileResult::Ok;
}

BoardFileResult BoardFileContent(const BoardFileRecord& record, std::string_view existing,
                                 std::string& content) {
    // An existing file shorter than one record, including an empty one, is overwritten without the
    // magic check.
    if (existing.size() >= kBoardFileBytes && !HasMagic(existing)) {
        return BoardFileResult::NotPoeData;
    }
    // Zero-initialised, so any bytes of the image that no array covers are written as zero.
    BoardBytes bytes{};
    EncodeInt(kBoardFileMagic, bytes);
    EncodeArray(record.PortMode, bytes + kModeOffset);
    EncodeArray(record.AcDisconnect, bytes + kAcOffset);
    EncodeArray(record.DcDisconnect, bytes + kDcOffset);
    content.assign(reinterpret_cast<const char*>(bytes), kBoardFileBytes);
    if (existing.size() > kBoardFileBytes) {
        // The existing file's tail after the record is appended unchanged.
        content.append(existing.substr(kBoardFileBytes));
    }
    return BoardFileResult::Ok;
}

BoardFileResult ReadBoardFile(const AnsiString& path, BoardFileRecord& record) {
    std::string bytes;
    // Any result other than Read counts as an open failure, even before the content is looked at.
    if (ReadWholeFile(path, bytes, kBoardFileBytes) != FileReadResult::Read) {
        return BoardFileResult::OpenFailed;
    }
    return ParseBoardFile(bytes, record);
}

BoardFileResult WriteBoardFile(const AnsiString& path, const BoardFileRecord& record) {
    std::string existing;
    // Only Failed stops the write; any other result goes on with whatever `existing` holds.
    if (ReadWholeFile(path, existing) == FileReadResult::Failed) {
        return BoardFileResult::OpenFailed;
    }
    std::string content;
    const BoardFileResult made = BoardFileContent(record, existing, content);
    if (made != BoardFileResult::Ok) {
        return made;
    }
    return SaveWholeFile(path, content) ? BoardFileResult::Ok : BoardFileResult::WriteFailed;
}

AnsiString SysInfoPath(const AnsiString& workDir) {
    return workDir + "/SysInfo.inf";
}

void ParseSysInfo(std::string_view bytes, int (&moduleTypes)[kStations]) {
    unsigned char entries[kSysInfoBytes] = {};
    // Copies at most kSysInfoBytes. A shorter input leaves the remaining entries zero, and each
    // entry IsModuleType rejects becomes kModuleType24Ports.
    bytes.copy(reinterpret_cast<char*>(entries), kSysInfoBytes);
    for (int i = 0; i < kStations; ++i) {
        const int type = DecodeInt(entries + 4 * i);
        moduleTypes[i] = IsModuleType(type) ? type : kModuleType24Ports;
    }
}

std::string SysInfoContent(const int (&moduleTypes)[kStations]) {
    unsigned char bytes[kSysInfoBytes] = {};
    for (int i = 0; i < kStations; ++i) {
        EncodeInt(moduleTypes[i], bytes + 4 * i);
    }
    return std::string(reinterpret_cast<const char*>(bytes), kSysInfoBytes);
}

void ReadSysInfo(const AnsiString& path, int (&moduleTypes)[kStations]) {
    std::string bytes;
    // The read result is ignored, so an unreadable file gives each station whatever ParseSysInfo
    // makes of the bytes left in `bytes`.
    ReadWholeFile(path, bytes, kSysInfoBytes);
    ParseSysInfo(bytes, moduleTypes);
}

FileSaveResult WriteSysInfo(const AnsiString& path, const int (&moduleTypes)[kStations]) {
    return SaveWholeFile(path, SysInfoContent(moduleTypes));
}
