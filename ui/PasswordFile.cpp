/*
 * Keeps the three passwords as one 30-byte array of ten-byte records, copied byte for byte to and
 * from the whole file. Text and SetText each work on one record's slice. ReadPasswordFile replaces
 * the records only after a successful read, and WritePasswordFile saves them with owner-only
 * permissions.
 */
#include "PasswordFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Read and write for the owner, nothing for anyone else.
constexpr mode_t kOwnerOnlyMode = 0600;

char* RecordStart(PasswordRecords& records, std::size_t index) {
    return records.Bytes.data() + index * kPasswordRecordBytes;
}

}  // namespace

AnsiString PasswordRecords::Text(std::size_t index) const {
    const char* start = Bytes.data() + index * kPasswordRecordBytes;
    // With no NUL in the ten bytes, the whole record is the text, so ten non-NUL bytes give ten
    // characters.
    const char* end = std::find(start, start + kPasswordRecordBytes, '\0');
    return AnsiString(start, end);
}

void PasswordRecords::SetText(std::size_t index, const AnsiString& text) {
    char* start = RecordStart(*this, index);
    // Zeroing the whole record first keeps no tail of an older text: "abc" over "abcdefgh" leaves
    // "abc" and then seven zeros.
    std::fill(start, start + kPasswordRecordBytes, '\0');
    std::memcpy(start, text.data(), std::min(text.size(), kPasswordMaxChars));
}

AnsiString PasswordFilePath(const AnsiString& workDir) {
    return workDir + "/pasw.psw";
}

PasswordRecords ParsePasswordFile(std::string_view bytes) {
    PasswordRecords records;
    // Copies at most 30 bytes; bytes past the copy stay zero from Bytes{}, so they read as empty
    // records.
    bytes.copy(records.Bytes.data(), records.Bytes.size());
    return records;
}

std::string PasswordFileContent(const PasswordRecords& records) {
    return std::string(records.Bytes.data(), records.Bytes.size());
}

bool ReadPasswordFile(const AnsiString& path, PasswordRecords& records) {
    std::string bytes;
    if (ReadWholeFile(path, bytes, kPasswordRecords * kPasswordRecordBytes) !=
        FileReadResult::Read) {
        return false;
    }
    records = ParsePasswordFile(bytes);
    return true;
}

FileSaveResult WritePasswordFile(const AnsiString& path, const PasswordRecords& records) {
    FileSaveOptions options;
    options.Mode = kOwnerOnlyMode;
    return SaveWholeFile(path, PasswordFileContent(records), options);
}
