// pasw.psw: arbitrary file content is read as the three password records; saving their texts
// over the file, as the password dialog does, writes exactly 30 bytes and leaves the file
// readable and writable by its owner only, also where it allowed more; reading that again
// gives the same texts (at most nine characters each).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "PasswordFile.h"

namespace {

// A record's text: its bytes up to the first NUL, never more than its 10 bytes.
std::string ExpectedText(const std::string& content, std::size_t index) {
    const std::size_t start = index * kPasswordRecordBytes;
    if (start >= content.size()) {
        return {};
    }
    const std::string record = content.substr(start, kPasswordRecordBytes);
    return record.substr(0, record.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (fuzzsupport::Scratch() / "pasw.psw").string();
    const std::string content = fuzzsupport::Bytes(data, size);
    fuzzsupport::WriteFile(path, content);
    FUZZ_CHECK(chmod(path.c_str(), 0644) == 0, "the old file may be read by anyone");

    PasswordRecords read;
    FUZZ_CHECK(ReadPasswordFile(path, read), "the file is read");
    PasswordRecords edited;
    for (std::size_t i = 0; i < kPasswordRecords; ++i) {
        FUZZ_CHECK(read.Text(i) == ExpectedText(content, i), "a record's text");
        edited.SetText(i, read.Text(i));
    }

    FUZZ_CHECK(WritePasswordFile(path, edited), "the records are saved");
    struct stat status {};
    FUZZ_CHECK(stat(path.c_str(), &status) == 0 && (status.st_mode & 0777) == 0600,
               "the owner's alone");
    const std::string saved = fuzzsupport::ReadFile(path);
    FUZZ_CHECK(saved.size() == 30, "30 bytes");
    FUZZ_CHECK(saved == std::string(edited.Bytes.data(), edited.Bytes.size()),
               "the records as set");
    PasswordRecords again;
    FUZZ_CHECK(ReadPasswordFile(path, again), "the saved file is read");
    for (std::size_t i = 0; i < kPasswordRecords; ++i) {
        const std::string text = read.Text(i).substr(0, kPasswordMaxChars);
        FUZZ_CHECK(again.Text(i) == text, "a re-read gives the texts saved");
        const std::string record = saved.substr(i * kPasswordRecordBytes, kPasswordRecordBytes);
        FUZZ_CHECK(record == text + std::string(kPasswordRecordBytes - text.size(), '\0'),
                   "text, NUL and zero bytes");
    }
    return 0;
}
