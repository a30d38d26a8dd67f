// NetCfg.cfg: arbitrary file content is read into the eight station records as the station
// list page reads it; every value comes back byte for byte from the edit box it is shown in;
// saving the records over the file and reading it again gives the same records, cut as the
// writer documents (a value ends at a NUL byte and keeps what its 80-byte line holds), and the
// saved file has the written format. Saving what was read back writes the same bytes again.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileSave.h"
#include "FuzzSupport.h"
#include "StationListFile.h"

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

StationRecords Read(const std::string& path) {
    std::string content;
    FUZZ_CHECK(ReadWholeFile(path, content) == FileReadResult::Read, "the file is read");
    StationRecords records;
    ParseStationList(content, records);
    return records;
}

void Save(const std::string& path, const StationRecords& records) {
    FUZZ_CHECK(SaveWholeFile(path, StationListContent(records)).Saved, "the records are saved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (fuzzsupport::Scratch() / "NetCfg.cfg").string();
    fuzzsupport::WriteFile(path, fuzzsupport::Bytes(data, size));

    const StationRecords read = Read(path);
    for (const CFGINFO& record : read) {
        for (const std::string* value : {&record.StName, &record.Address, &record.Port}) {
            FUZZ_CHECK(value->size() < kStationLineBufferBytes, "a value comes from one line");
            FUZZ_CHECK(value->find_first_of(" \r\n") == std::string::npos,
                       "a value ends at a blank or line end");
            if (value->find('\0') == std::string::npos) {
                FUZZ_CHECK(FromEditedQString(*value, ToQString(*value)) == *value,
                           "an edit box gives back the bytes it was given");
            }
        }
    }

    Save(path, read);
    const std::string saved = fuzzsupport::ReadFile(path);
    FUZZ_CHECK(saved == Format(read), "the saved file has the written format");
    const StationRecords again = Read(path);
    for (std::size_t i = 0; i < read.size(); ++i) {
        FUZZ_CHECK(again[i] == Written(read[i]), "a re-read gives the records saved");
    }
    Save(path, again);
    FUZZ_CHECK(fuzzsupport::ReadFile(path) == saved, "saving what was read back changes nothing");
    return 0;
}
