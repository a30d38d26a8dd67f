// pasw.psw, the three login passwords: 30 bytes, three records of 10 bytes, each holding at
// most nine characters of 8-bit text, then a NUL, then zero bytes. Installations share the
// file and the password dialog shows what it holds, so it stays plain text.
#pragma once

#include <array>
#include <cstddef>

#include "AnsiString.h"

inline constexpr std::size_t kPasswordRecords = 3;
inline constexpr std::size_t kPasswordRecordBytes = 10;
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

// Reads the file into `records`; false when it cannot be opened. A file shorter than 30
// bytes reads as far as it goes, and the rest of the records reads as empty.
bool ReadPasswordFile(const AnsiString& path, PasswordRecords& records);

// Creates or truncates the file and writes the three records; a new file is readable and
// writable by its owner only. False when it cannot be written.
bool WritePasswordFile(const AnsiString& path, const PasswordRecords& records);
