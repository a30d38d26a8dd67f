// NetCfg.cfg: arbitrary file content is read into the eight station records; saving them over
// the file and reading it again gives the same records, cut as the writer documents (a value
// ends at a NUL byte and keeps what its 80-byte line holds), and the saved file has the
// written format. Saving what was read back writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "StationListFiles.h"

namespace {

constexpr std::size_t kMaxName = 70;
constexpr std::size_t kMaxAddress = 69;
constexpr std::size_t kMaxPort = 72;

std::string Written(const std::string& value, std::size_t maxChars) {
    return value.substr(0, std::min(value.find('\0'), maxChars));
}

CFGINFO Written(const CFGINFO& record) {
    return {Written(record.StName, kMaxName), Written(record.Address, kMaxAddress),
            Written(record.Port, kMaxPort)};
}

bool Same(const CFGINFO& a, const CFGINFO& b) {
    return a.StName == b.StName && a.Address == b.Address && a.Port == b.Port;
}

std::string Line(const char* key, const std::string& value) {
    return std::string(key) + ": " + value + "\r\n";
}

// The file as the writer must have made it from `records`.
std::string Format(const StationRecords& records) {
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CFGINFO record = Written(records[i]);
        text += Line("Station", std::to_string(i + 1)) + Line("StName", record.StName) +
                Line("Address", record.Address) + Line("Port", record.Port);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::Scratch().Path("NetCfg.cfg");
    fuzzsupport::WriteFile(path, fuzzsupport::Bytes(data, size));

    StationRecords read;
    FUZZ_CHECK(ReadStationList(path, read), "the file is read");
    for (const CFGINFO& record : read) {
        for (const std::string* value : {&record.StName, &record.Address, &record.Port}) {
            FUZZ_CHECK(value->size() < kTextLineBytes, "a value comes from one line");
            FUZZ_CHECK(value->find_first_of(" \r\n") == std::string::npos,
                       "a value ends at a blank or line end");
        }
    }

    FUZZ_CHECK(WriteStationList(path, read), "the records are saved");
    const std::string saved = fuzzsupport::ReadFile(path);
    FUZZ_CHECK(saved == Format(read), "the saved file has the written format");

    StationRecords again;
    FUZZ_CHECK(ReadStationList(path, again), "the saved file is read");
    for (std::size_t i = 0; i < read.size(); ++i) {
        FUZZ_CHECK(Same(again[i], Written(read[i])), "a re-read gives the records saved");
    }
    FUZZ_CHECK(WriteStationList(path, again), "the records are saved again");
    FUZZ_CHECK(fuzzsupport::ReadFile(path) == saved, "saving what was read back changes nothing");
    return 0;
}
