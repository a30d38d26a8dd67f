#include "BoardFiles.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const AnsiString& path, const char* mode) {
    return FilePtr(std::fopen(path.c_str(), mode));
}

int DecodeInt(const unsigned char* bytes) {
    const std::uint32_t value =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

void EncodeInt(int value, unsigned char* bytes) {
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

constexpr std::size_t kArrayBytes = 4 * kBoardFilePorts;
constexpr std::size_t kModeOffset = 4;
constexpr std::size_t kAcOffset = kModeOffset + kArrayBytes;
constexpr std::size_t kDcOffset = kAcOffset + kArrayBytes;

bool HasMagic(const BoardBytes& bytes) {
    return DecodeInt(bytes) == kBoardFileMagic;
}

}  // namespace

BoardFileResult ReadBoardFile(const AnsiString& path, BoardFileRecord& record) {
    FilePtr file = OpenFile(path, "rb");
    if (!file) {
        return BoardFileResult::OpenFailed;
    }
    BoardBytes bytes{};
    if (std::fread(bytes, 1, kBoardFileBytes, file.get()) != kBoardFileBytes || !HasMagic(bytes)) {
        return BoardFileResult::NotPoeData;
    }
    record.Magic = kBoardFileMagic;
    DecodeArray(bytes + kModeOffset, record.PortMode);
    DecodeArray(bytes + kAcOffset, record.AcDisconnect);
    DecodeArray(bytes + kDcOffset, record.DcDisconnect);
    return BoardFileResult::Ok;
}

BoardFileResult WriteBoardFile(const AnsiString& path, const BoardFileRecord& record) {
    FilePtr file = OpenFile(path, "r+b");
    if (file) {
        BoardBytes existing{};
        if (std::fread(existing, 1, kBoardFileBytes, file.get()) == kBoardFileBytes &&
            !HasMagic(existing)) {
            return BoardFileResult::NotPoeData;
        }
        if (std::fseek(file.get(), 0, SEEK_SET) != 0) {
            return BoardFileResult::WriteFailed;
        }
    } else {
        file = OpenFile(path, "w+b");
        if (!file) {
            return BoardFileResult::OpenFailed;
        }
    }
    BoardBytes bytes{};
    EncodeInt(kBoardFileMagic, bytes);
    EncodeArray(record.PortMode, bytes + kModeOffset);
    EncodeArray(record.AcDisconnect, bytes + kAcOffset);
    EncodeArray(record.DcDisconnect, bytes + kDcOffset);
    const bool written = std::fwrite(bytes, 1, kBoardFileBytes, file.get()) == kBoardFileBytes;
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? BoardFileResult::Ok : BoardFileResult::WriteFailed;
}

AnsiString SysInfoPath(const AnsiString& workDir) {
    return workDir + "/SysInfo.inf";
}

void ReadSysInfo(const AnsiString& path, int (&moduleTypes)[kStations]) {
    unsigned char bytes[kSysInfoBytes] = {};
    if (FilePtr file = OpenFile(path, "rb")) {
        std::fread(bytes, 1, kSysInfoBytes, file.get());
    }
    for (int i = 0; i < kStations; ++i) {
        const int type = DecodeInt(bytes + 4 * i);
        moduleTypes[i] = type < 1 || type > 3 ? 3 : type;
    }
}

bool WriteSysInfo(const AnsiString& path, const int (&moduleTypes)[kStations]) {
    FilePtr file = OpenFile(path, "w+b");
    if (!file) {
        return false;
    }
    unsigned char bytes[kSysInfoBytes] = {};
    for (int i = 0; i < kStations; ++i) {
        EncodeInt(moduleTypes[i], bytes + 4 * i);
    }
    const bool written = std::fwrite(bytes, 1, kSysInfoBytes, file.get()) == kSysInfoBytes;
    return std::fclose(file.release()) == 0 && written;
}
