// SysInfo.inf: arbitrary file content is read as the eight module types, each the
// little-endian integer of its four bytes (0 where the file ends first) and 3 where that is
// not 1..3; saving them over the file writes exactly 32 bytes, and reading that again gives
// the same types.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "BoardFiles.h"
#include "FuzzSupport.h"

namespace {

constexpr std::size_t kTypes = 8;  // one for each station

// The type the file gives station `index`, worked out from its bytes.
int ExpectedType(const std::string& content, std::size_t index) {
    unsigned char bytes[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        if (4 * index + i < content.size()) {
            bytes[i] = static_cast<unsigned char>(content[4 * index + i]);
        }
    }
    const std::uint32_t value =
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    return value >= 1 && value <= 3 ? static_cast<int>(value) : 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (fuzzsupport::Scratch() / "SysInfo.inf").string();
    const std::string content = fuzzsupport::Bytes(data, size);
    fuzzsupport::WriteFile(path, content);

    int types[kTypes];
    std::memset(types, 0x5A, sizeof types);
    ReadSysInfo(path, types);
    for (std::size_t i = 0; i < kTypes; ++i) {
        FUZZ_CHECK(types[i] == ExpectedType(content, i), "the type the file gives");
    }

    FUZZ_CHECK(WriteSysInfo(path, types), "the types are saved");
    const std::string saved = fuzzsupport::ReadFile(path);
    FUZZ_CHECK(saved.size() == 32, "32 bytes");
    for (std::size_t i = 0; i < kTypes; ++i) {
        FUZZ_CHECK(saved[4 * i] == static_cast<char>(types[i]) && saved[4 * i + 1] == 0 &&
                       saved[4 * i + 2] == 0 && saved[4 * i + 3] == 0,
                   "each type as a little-endian integer");
    }
    int again[kTypes] = {};
    ReadSysInfo(path, again);
    FUZZ_CHECK(std::memcmp(again, types, sizeof types) == 0, "a re-read gives the types saved");
    return 0;
}
