#include "StationListFile.h"

#include <strings.h>

#include <cstring>

#include "Exception.h"

namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The pieces of a text file as the page reads them: at most 79 characters, up to and
// including the line end, with a CR LF pair taken as one line end.
class PieceReader {
  public:
    explicit PieceReader(std::string_view content) : rest_(content) {}

    // The next piece; empty at the end of the content.
    AnsiString Next() {
        AnsiString piece;
        while (piece.size() < kMaxLineChars && !rest_.empty()) {
            char c = Take();
            if (c == '\r' && !rest_.empty() && rest_.front() == '\n') {
                c = Take();
            }
            piece += c;
            if (c == '\n') {
                break;
            }
        }
        return piece;
    }

  private:
    char Take() {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    std::string_view rest_;
};

bool SameKey(const AnsiString& key, const char* name) {
    return strcasecmp(key.c_str(), name) == 0;
}

int StationNumber(const AnsiString& value) {
    try {
        return StrToInt(value);
    } catch (const EConvertError&) {
        return 0;
    }
}

// One piece of NetCfg.cfg, by the rules told at ParseStationList.
void ParseConfigLine(const AnsiString& line, StationRecords& records, CFGINFO*& current) {
    const std::size_t keyStart = line.find_first_not_of(": ");
    if (keyStart == AnsiString::npos) {
        return;
    }
    const std::size_t keyEnd = line.find_first_of(": ", keyStart);
    const AnsiString key = line.substr(keyStart, keyEnd - keyStart);
    AnsiString value;
    if (keyEnd != AnsiString::npos) {
        std::size_t valueStart = keyEnd + 1;
        while (valueStart < line.size() &&
               (line[valueStart] == ' ' || IsLineEnd(line[valueStart]))) {
            ++valueStart;
        }
        std::size_t valueEnd = valueStart;
        while (valueEnd < line.size() && line[valueEnd] != ' ' && !IsLineEnd(line[valueEnd])) {
            ++valueEnd;
        }
        value = line.substr(valueStart, valueEnd - valueStart);
    }

    if (SameKey(key, "Station")) {
        const int station = StationNumber(value);
        const bool known = station >= 1 && station <= kStations;
        current = known ? &records[static_cast<std::size_t>(station - 1)] : nullptr;
    } else if (current == nullptr) {
        return;
    } else if (SameKey(key, "StName")) {
        current->StName = value;
    } else if (SameKey(key, "Address")) {
        current->Address = value;
    } else if (SameKey(key, "Port")) {
        current->Port = value;
    }
}

// One line of NetCfg.cfg, made in the 80-byte line buffer: key, colon, blank and as much of
// the value as leaves room for the line end, so that every line keeps it.
AnsiString ConfigLine(const char* key, const AnsiString& value) {
    const int room = static_cast<int>(kMaxLineChars - std::strlen(key) - std::strlen(": \n"));
    const AnsiString line =
        FormatText(kStationLineBufferBytes, "%s: %.*s\n", key, room, value.c_str());
    return line.substr(0, line.size() - 1) + "\r\n";
}

}  // namespace

void ParseStationList(std::string_view content, StationRecords& records) {
    PieceReader reader(content);
    CFGINFO* current = nullptr;
    for (AnsiString line = reader.Next(); !line.empty(); line = reader.Next()) {
        ParseConfigLine(line, records, current);
    }
}

std::string StationListContent(const StationRecords& records) {
    std::string content;
    for (int station = 1; station <= kStations; ++station) {
        const CFGINFO& record = records[static_cast<std::size_t>(station - 1)];
        content += ConfigLine("Station", IntToStr(station)) + ConfigLine("StName", record.StName) +
                   ConfigLine("Address", record.Address) + ConfigLine("Port", record.Port);
    }
    return content;
}

AnsiString ParseBrowserPath(std::string_view content) {
    AnsiString path = PieceReader(content).Next();
    while (!path.empty() && IsLineEnd(path.back())) {
        path.pop_back();
    }
    return path;
}
