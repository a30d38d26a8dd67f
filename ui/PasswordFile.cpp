#include "PasswordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr mode_t kOwnerOnlyMode = 0600;

char* RecordStart(PasswordRecords& records, std::size_t index) {
    return records.Bytes.data() + index * kPasswordRecordBytes;
}

}  // namespace

AnsiString PasswordRecords::Text(std::size_t index) const {
    const char* start = Bytes.data() + index * kPasswordRecordBytes;
    const char* end = std::find(start, start + kPasswordRecordBytes, '\0');
    return AnsiString(start, end);
}

void PasswordRecords::SetText(std::size_t index, const AnsiString& text) {
    char* start = RecordStart(*this, index);
    std::fill(start, start + kPasswordRecordBytes, '\0');
    std::memcpy(start, text.data(), std::min(text.size(), kPasswordMaxChars));
}

AnsiString PasswordFilePath(const AnsiString& workDir) {
    return workDir + "/pasw.psw";
}

bool ReadPasswordFile(const AnsiString& path, PasswordRecords& records) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    PasswordRecords read;
    std::fread(read.Bytes.data(), 1, read.Bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return false;
    }
    records = read;
    return true;
}

bool WritePasswordFile(const AnsiString& path, const PasswordRecords& records) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kOwnerOnlyMode);
    if (fd < 0) {
        return false;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    const std::size_t written =
        std::fwrite(records.Bytes.data(), kPasswordRecordBytes, kPasswordRecords, file);
    const bool closed = std::fclose(file) == 0;
    return written == kPasswordRecords && closed;
}
