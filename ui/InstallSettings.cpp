#include "InstallSettings.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#ifndef CORVANE_SETTINGS_FILE
#error "CORVANE_SETTINGS_FILE must name the installation's settings file"
#endif

namespace InstallSettings {

namespace {

constexpr mode_t kSettingsFileMode = 0644;
constexpr const char* kBlanks = " \t";

// The settings file that the program reads; only tests point it elsewhere.
AnsiString chosenFile = CORVANE_SETTINGS_FILE;

AnsiString Trim(const AnsiString& text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == AnsiString::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

AnsiString WithoutCarriageReturn(AnsiString line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

bool IsComment(const AnsiString& trimmed) {
    return trimmed.empty() || trimmed.front() == '#';
}

// The key of a setting line, or empty for a comment or a line without "=".
AnsiString KeyOf(const AnsiString& line) {
    const AnsiString trimmed = Trim(WithoutCarriageReturn(line));
    const auto equals = trimmed.find('=');
    if (IsComment(trimmed) || equals == AnsiString::npos) {
        return {};
    }
    return Trim(trimmed.substr(0, equals));
}

AnsiString ValueOf(const AnsiString& line) {
    const AnsiString trimmed = Trim(WithoutCarriageReturn(line));
    return Trim(trimmed.substr(trimmed.find('=') + 1));
}

// Compares in a time that does not depend on where the texts first differ.
bool SameText(const AnsiString& a, const AnsiString& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

bool FitsOnOneLine(const AnsiString& text) {
    return text.find_first_of("\r\n") == AnsiString::npos;
}

bool ReadLines(const AnsiString& path, std::vector<AnsiString>& lines, AnsiString& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    for (AnsiString line; std::getline(in, line);) {
        lines.push_back(WithoutCarriageReturn(line));
    }
    return true;
}

// Sets `key` on its first line, drops any later line of the same key, or appends it.
void SetLine(std::vector<AnsiString>& lines, const AnsiString& key, const AnsiString& value) {
    const AnsiString line = key + " = " + value;
    bool placed = false;
    for (auto it = lines.begin(); it != lines.end();) {
        if (KeyOf(*it) != key) {
            ++it;
        } else if (!placed) {
            *it++ = line;
            placed = true;
        } else {
            it = lines.erase(it);
        }
    }
    if (!placed) {
        lines.push_back(line);
    }
}

bool WriteWhole(int fd, const AnsiString& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a temporary file beside `path` and renames it over `path`.
bool ReplaceFile(const AnsiString& path, const AnsiString& text, AnsiString& error) {
    AnsiString temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a file beside " + path;
        return false;
    }
    const bool written =
        ::fchmod(fd, kSettingsFileMode) == 0 && WriteWhole(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

AnsiString FilePath() {
    return chosenFile;
}

void UseFile(const AnsiString& path) {
    chosenFile = path;
}

Settings Load() {
    return LoadFrom(FilePath());
}

Settings LoadFrom(const AnsiString& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return in.bad() ? Settings{} : Parse(text.str());
}

Settings Parse(const AnsiString& text) {
    Settings settings;
    std::istringstream in(text);
    for (AnsiString line; std::getline(in, line);) {
        const AnsiString key = KeyOf(line);
        if (key == kMasterPasswordKey) {
            settings.MasterPasswordHash = ValueOf(line);
        } else if (key == kDefaultPasswordKey) {
            settings.DefaultPassword = ValueOf(line);
        }
    }
    return settings;
}

bool MasterPasswordMatches(const Settings& settings, const AnsiString& entered) {
    if (entered.empty() || settings.MasterPasswordHash.empty()) {
        return false;
    }
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(entered.c_str(), settings.MasterPasswordHash.c_str(), data.get(),
                                static_cast<int>(sizeof(crypt_data)));
    return hash != nullptr && SameText(hash, settings.MasterPasswordHash);
}

AnsiString HashPassword(const AnsiString& password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn(nullptr, 0, nullptr, 0, salt, sizeof salt) == nullptr) {
        return {};
    }
    auto data = std::make_unique<crypt_data>();
    const char* hash =
        crypt_rn(password.c_str(), salt, data.get(), static_cast<int>(sizeof(crypt_data)));
    return hash != nullptr ? AnsiString(hash) : AnsiString();
}

bool WriteValues(const AnsiString& path, const Values& values, AnsiString& error) {
    for (const auto& [key, value] : values) {
        if (key.empty() || !FitsOnOneLine(key) || !FitsOnOneLine(value) ||
            key.find('=') != AnsiString::npos) {
            error = "a setting must be one line: " + key;
            return false;
        }
    }
    std::vector<AnsiString> lines;
    if (!ReadLines(path, lines, error)) {
        return false;
    }
    if (lines.empty()) {
        lines.push_back("# Corvane installation settings (written by corvane-settings)");
    }
    for (const auto& [key, value] : values) {
        SetLine(lines, key, value);
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }
    AnsiString text;
    for (const AnsiString& line : lines) {
        text += line + "\n";
    }
    return ReplaceFile(path, text, error);
}

}  // namespace InstallSettings
