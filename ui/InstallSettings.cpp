/*
 * Reads and writes the installation settings file, which holds "key = value" lines. Parse sends
 * each line through KeyOf and ValueOf and keeps the two known keys. When a key appears more than
 * once, the later line wins. MasterPasswordMatches and HashPassword call crypt_rn with a heap
 * crypt_data for each call. WriteValues checks every pair, then takes the lock file beside the
 * settings file, reads the current lines, rewrites or appends each key through SetLine, and saves
 * the whole text with the settings mode and group. chosenFile is the one shared state: FilePath
 * and Load read it, and UseFile replaces it.
 */
#include "InstallSettings.h"

#include <crypt.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "FileSave.h"
#include "LockFile.h"

#ifndef CORVANE_SETTINGS_FILE
#error "CORVANE_SETTINGS_FILE must name the installation's settings file"
#endif

namespace InstallSettings {

namespace {

// Only spaces and tabs count as blanks, so any other whitespace stays part of a key or a value.
constexpr const char* kBlanks = " \t";

// The settings file that the program reads; only tests point it elsewhere.
AnsiString chosenFile = CORVANE_SETTINGS_FILE;

AnsiString Trim(const AnsiString& text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == AnsiString::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    // For " ab ", first is 1 and last is 2, so substr(1, 2) gives "ab".
    return text.substr(first, last - first + 1);
}

// getline drops the '\n' but keeps the '\r' of a CRLF line; only one trailing '\r' is removed.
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
    // The comment test and the '=' search both use the trimmed line, so "  # a = 1" is a comment
    // and has no key.
    const AnsiString trimmed = Trim(WithoutCarriageReturn(line));
    const auto equals = trimmed.find('=');
    if (IsComment(trimmed) || equals == AnsiString::npos) {
        return {};
    }
    // " port = 8 " gives "port"; "= 8" gives an empty key, which every caller treats like a
    // comment.
    return Trim(trimmed.substr(0, equals));
}

AnsiString ValueOf(const AnsiString& line) {
    const AnsiString trimmed = Trim(WithoutCarriageReturn(line));
    // Callers use this only on lines with a key, so a '=' is present; the split is at the first
    // '=', so "a = b=c" gives "b=c".
    return Trim(trimmed.substr(trimmed.find('=') + 1));
}

// Compares in a time that does not depend on where the texts first differ.
bool SameText(const AnsiString& a, const AnsiString& b) {
    // The only early exit depends on length, so only the length can affect the time taken.
    if (a.size() != b.size()) {
        return false;
    }
    // OR-ing the XOR of every byte pair leaves a nonzero value as soon as any byte differs, and
    // the loop always runs the full length.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

bool FitsOnOneLine(const AnsiString& text) {
    // Either '\r' or '\n' would split the value into two lines when the file is read back.
    return text.find_first_of("\r\n") == AnsiString::npos;
}

bool ReadLines(const AnsiString& path, std::vector<AnsiString>& lines, AnsiString& error) {
    std::string content;
    // LoadFrom needs Read, but here only Failed stops, and any other result goes on with content
    // as it stands.
    if (ReadWholeFile(path, content) == FileReadResult::Failed) {
        error = "cannot read " + path;
        return false;
    }
    std::istringstream in(content);
    // Every line is kept, including comments and unknown keys, so a rewrite preserves them.
    for (AnsiString line; std::getline(in, line);) {
        lines.push_back(WithoutCarriageReturn(line));
    }
    return true;
}

// Sets `key` on its first line, drops any later line of the same key, or appends it.
void SetLine(std::vector<AnsiString>& lines, const AnsiString& key, const AnsiString& value) {
    // The line is rewritten in the plain "key = value" form, and its old spacing is lost.
    const AnsiString line = key + " = " + value;
    bool placed = false;
    // The loop steps the iterator by hand because erase invalidates it and returns the next one.
    for (auto it = lines.begin(); it != lines.end();) {
        if (KeyOf(*it) != key) {
            ++it;
        } else if (!placed) {
            *it++ = line;
            placed = true;
        } else {
            // Parse keeps the last line of a key, so a later duplicate left in place would
            // override the new value.
            it = lines.erase(it);
        }
    }
    if (!placed) {
        // Keys not yet in the file are appended in the order of values.
        lines.push_back(line);
    }
}

}  // namespace

// "/etc/x/app.conf" gives "/etc/x/.app.conf.lock"; a bare "app.conf" has an empty parent and gives
// ".app.conf.lock".
AnsiString LockFilePath(const AnsiString& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
}

AnsiString FilePath() {
    return chosenFile;
}

void UseFile(const AnsiString& path) {
    chosenFile = path;
}

// The file is read on every call; nothing is cached.
Settings Load() {
    return LoadFrom(FilePath());
}

Settings LoadFrom(const AnsiString& path) {
    std::string text;
    // Any result other than Read gives empty Settings, and then no master password matches.
    return ReadWholeFile(path, text) == FileReadResult::Read ? Parse(text) : Settings{};
}

Settings Parse(const AnsiString& text) {
    Settings settings;
    std::istringstream in(text);
    for (AnsiString line; std::getline(in, line);) {
        const AnsiString key = KeyOf(line);
        // Keys are compared exactly after trimming, so case matters.
        if (key == kMasterPasswordKey) {
            settings.MasterPasswordHash = ValueOf(line);
        } else if (key == kDefaultPasswordKey) {
            settings.DefaultPassword = ValueOf(line);
        }
    }
    return settings;
}

bool MasterPasswordMatches(const Settings& settings, const AnsiString& entered) {
    // An empty entry or an empty stored hash never matches.
    if (entered.empty() || settings.MasterPasswordHash.empty()) {
        return false;
    }
    // crypt_data is large, so it goes on the heap; crypt_rn keeps all its state in it.
    auto data = std::make_unique<crypt_data>();
    // The stored hash is passed as the setting: crypt_rn takes the method and salt from it, so the
    // right password gives back the same string.
    const char* hash = crypt_rn(entered.c_str(), settings.MasterPasswordHash.c_str(), data.get(),
                                static_cast<int>(sizeof(crypt_data)));
    return hash != nullptr && SameText(hash, settings.MasterPasswordHash);
}

AnsiString HashPassword(const AnsiString& password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // A null prefix and a count of 0 ask for the default method and cost, with random bytes taken
    // from the system.
    if (crypt_gensalt_rn(nullptr, 0, nullptr, 0, salt, sizeof salt) == nullptr) {
        return {};
    }
    auto data = std::make_unique<crypt_data>();
    const char* hash =
        crypt_rn(password.c_str(), salt, data.get(), static_cast<int>(sizeof(crypt_data)));
    return hash != nullptr ? AnsiString(hash) : AnsiString();
}

bool WriteValues(const AnsiString& path, const Values& values, AnsiString& error,
                 std::optional<gid_t> group) {
    // Every pair is checked before the lock or any write, so one bad pair leaves the file
    // untouched.
    for (const auto& [key, value] : values) {
        if (key.empty() || !FitsOnOneLine(key) || !FitsOnOneLine(value) ||
            key.find('=') != AnsiString::npos) {
            error = "a setting must be one line: " + key;
            return false;
        }
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        // A failure here is ignored; it surfaces later as a failed lock or save.
        std::filesystem::create_directories(folder, ec);
    }
    // From the read to the write: another run that read the file meanwhile would write it back
    // without this run's keys.
    const LockFile lock(LockFilePath(path));
    // The lock object lives until the function returns, so it covers the read, the change and the
    // save.
    if (!lock.Held()) {
        error = lock.Reason();
        return false;
    }
    std::vector<AnsiString> lines;
    if (!ReadLines(path, lines, error)) {
        return false;
    }
    // An empty or new file starts with a header comment.
    if (lines.empty()) {
        lines.push_back("# Corvane installation settings (written by corvane-settings)");
    }
    for (const auto& [key, value] : values) {
        SetLine(lines, key, value);
    }
    // Every line ends in "\n", the last one included.
    AnsiString text;
    for (const AnsiString& line : lines) {
        text += line + "\n";
    }
    FileSaveOptions options;
    options.Mode = kSettingsFileMode;
    options.Group = group;
    const FileSaveResult saved = SaveWholeFile(path, text, options);
    if (!saved) {
        error = "cannot write " + path + ": " + saved.Reason;
    }
    return saved.Saved;
}

}  // namespace InstallSettings
