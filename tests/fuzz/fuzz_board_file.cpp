// A board data file (*.dat): arbitrary file content is read as the 292-byte record. A file
// with the record is saved over with what was read and keeps every byte (the record is
// written back as it was, the bytes after it are kept); re-read, it gives the same record. A
// file of 292 bytes or more without the magic is refused by the reader and the writer and
// stays as it was. A shorter file is refused by the reader and overwritten by the writer with
// exactly one record, which a re-read gives back. A saved file keeps its mode.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "BoardFiles.h"
#include "FuzzSupport.h"

namespace {

bool Same(const BoardFileRecord& a, const BoardFileRecord& b) {
    return a.Magic == b.Magic && std::memcmp(a.PortMode, b.PortMode, sizeof a.PortMode) == 0 &&
           std::memcmp(a.AcDisconnect, b.AcDisconnect, sizeof a.AcDisconnect) == 0 &&
           std::memcmp(a.DcDisconnect, b.DcDisconnect, sizeof a.DcDisconnect) == 0;
}

// A record that no file gives, to see that a refusing read leaves it alone.
BoardFileRecord Untouched() {
    BoardFileRecord record;
    record.Magic = 0x5A5A;
    for (int i = 0; i < kBoardFilePorts; ++i) {
        record.PortMode[i] = -1000 - i;
        record.AcDisconnect[i] = -2000 - i;
        record.DcDisconnect[i] = -3000 - i;
    }
    return record;
}

// A record of arbitrary values taken from the content, for a file that holds none.
BoardFileRecord FromContent(const std::string& content) {
    BoardFileRecord record;
    std::string bytes = content;
    bytes.resize(3 * sizeof record.PortMode, '\x7F');
    std::memcpy(record.PortMode, bytes.data(), sizeof record.PortMode);
    std::memcpy(record.AcDisconnect, bytes.data() + sizeof record.PortMode,
                sizeof record.AcDisconnect);
    std::memcpy(record.DcDisconnect, bytes.data() + 2 * sizeof record.PortMode,
                sizeof record.DcDisconnect);
    return record;
}

constexpr mode_t kOldMode = 0640;

mode_t Mode(const std::string& path) {
    struct stat status {};
    FUZZ_CHECK(stat(path.c_str(), &status) == 0, path.c_str());
    return status.st_mode & 0777;
}

void ReadsBack(const std::string& path, const BoardFileRecord& record) {
    FUZZ_CHECK(Mode(path) == kOldMode, "a saved file keeps its mode");
    BoardFileRecord again = Untouched();
    FUZZ_CHECK(ReadBoardFile(path, again) == BoardFileResult::Ok, "the saved file is read");
    FUZZ_CHECK(Same(again, record), "a re-read gives the record saved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (fuzzsupport::Scratch() / "board.dat").string();
    const std::string content = fuzzsupport::Bytes(data, size);
    fuzzsupport::WriteFile(path, content);
    FUZZ_CHECK(chmod(path.c_str(), kOldMode) == 0, path.c_str());
    const bool whole = content.size() >= 292;
    const bool magic = content.compare(0, 4, std::string("\xBE\xFE\x00\x00", 4)) == 0;

    BoardFileRecord read = Untouched();
    const BoardFileResult result = ReadBoardFile(path, read);
    if (whole && magic) {
        FUZZ_CHECK(result == BoardFileResult::Ok, "a file with the record is read");
        FUZZ_CHECK(WriteBoardFile(path, read) == BoardFileResult::Ok, "and saved over");
        FUZZ_CHECK(fuzzsupport::ReadFile(path) == content, "saving what was read keeps the file");
        ReadsBack(path, read);
        return 0;
    }
    FUZZ_CHECK(result == BoardFileResult::NotPoeData, "a file without the record is refused");
    FUZZ_CHECK(Same(read, Untouched()), "a refusing read leaves the record alone");
    const BoardFileRecord record = FromContent(content);
    if (whole) {
        FUZZ_CHECK(WriteBoardFile(path, record) == BoardFileResult::NotPoeData,
                   "another file of a whole record is not saved over");
        FUZZ_CHECK(fuzzsupport::ReadFile(path) == content, "and stays as it was");
        return 0;
    }
    FUZZ_CHECK(WriteBoardFile(path, record) == BoardFileResult::Ok, "a short file is saved over");
    FUZZ_CHECK(fuzzsupport::ReadFile(path).size() == 292, "with one record");
    ReadsBack(path, record);
    return 0;
}
