// What the fuzz targets share: a check that ends the run as a finding, and a scratch folder
// for the file targets.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestFolder.h"

// Prints what failed and aborts, which libFuzzer reports as a finding with the input.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s (%s) at %s:%d\n", #condition, (what), __FILE__, \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzzsupport {

// The one scratch folder of the process, removed when the process ends normally; after an abort
// the replay (ReplayMain.cpp) or tools/fuzz.sh removes the temporary folder it lies in.
inline const TestFolder& Scratch() {
    static const TestFolder folder("corvane-fuzz");
    return folder;
}

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Replaces the file with `content`.
inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    FUZZ_CHECK(file.good(), path.c_str());
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    FUZZ_CHECK(file.good(), path.c_str());
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace fuzzsupport
