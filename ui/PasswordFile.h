// pasw.psw, the three login passwords: 30 bytes, three records of 10 bytes, each holding at
// most nine characters of 8-bit text, then a NUL, then zero bytes. Installations share the
// file and the password dialog shows what it holds, so it stays plain text.
#pragma once

#include <array>
#include <cstddef>

#include <string>
#include <string_view>

#include "AnsiString.h"
#include "FileSave.h"

inline constexpr std::size_t kPasswordRecords = 3;
inline constexpr std::size_t kPasswordRecordBytes = 10;
// A password has at most this many characters, in the file and in the dialogs' fields.
inline constexpr std::size_t kPasswordMaxChars = kPasswordRecordBytes - 1;

struct PasswordRecords {
    std::array<char, kPasswordRecords * kPasswordRecordBytes> Bytes{};

    // The record's bytes up to the first NUL, never more than its 10 bytes; `index` 0..2.
    AnsiString Text(std::size_t index) const;
    // Stores at most nine characters of `text`, a NUL and zero bytes up to the record's end.
    void SetText(std::size_t index, const AnsiString& text);
};

// The working folder, "/", "pasw.psw".
AnsiString PasswordFilePath(const AnsiString& workDir);

// The records from a file's content: its first 30 bytes; content shorter than that fills the
// records as far as it goes, and the rest reads as empty.
PasswordRecords ParsePasswordFile(std::string_view bytes);
// The 30 bytes of the three records.
std::string PasswordFileContent(const PasswordRecords& records);

// Reads the file into `records`; false, and `records` unchanged, when it cannot be read.
bool ReadPasswordFile(const AnsiString& path, PasswordRecords& records);

// Saves the three records as the whole file, readable and writable by its owner only, also
// when an older file allowed more. A failed save keeps the old file.
FileSaveResult WritePasswordFile(const AnsiString& path, const PasswordRecords& records);
