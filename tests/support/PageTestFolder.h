// A fresh temporary folder that is the current folder for the time of one test, and byte
// helpers for the files that the pages keep there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestFolder.h"

using Bytes = std::vector<unsigned char>;

class PageTestFolder : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = current_.emplace("corvane-ui").Path(); }
    void TearDown() override { current_.reset(); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    // The names in the folder: a save leaves no temporary file beside its file.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    static void WriteBytes(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static void WriteText(const std::string& path, const std::string& text) {
        WriteBytes(path, Bytes(text.begin(), text.end()));
    }
    static Bytes ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string ReadText(const std::string& path) {
        const Bytes bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    // A signed 32-bit integer as the files store it: little-endian.
    static void AppendLe32(Bytes& bytes, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
        }
    }

    std::filesystem::path folder_;

  private:
    std::optional<CurrentTestFolder> current_;
};
