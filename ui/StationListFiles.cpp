#include "StationListFiles.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "Exception.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// One read of a text file as the page reads it: at most 79 characters, up to and including
// the line end, with a CR LF pair taken as one line end. Empty at the end of the file.
AnsiString ReadPiece(std::FILE* file) {
    AnsiString piece;
    while (piece.size() < kMaxTextLineChars) {
        int c = std::fgetc(file);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            const int next = std::fgetc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        piece += static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    return piece;
}

// One line of NetCfg.cfg, made in the 80-byte line buffer: key, colon, blank and as much of
// the value as leaves room for the line end, so that every line keeps it.
AnsiString ConfigLine(const char* key, const AnsiString& value) {
    const int room = static_cast<int>(kMaxTextLineChars - std::strlen(key) - std::strlen(": \n"));
    const AnsiString line = FormatText(kTextLineBytes, "%s: %.*s\n", key, room, value.c_str());
    return line.substr(0, line.size() - 1) + "\r\n";
}

bool SameKey(const AnsiString& key, const char* name) {
    return strcasecmp(key.c_str(), name) == 0;
}

// The key runs from the first character that is no colon or blank to the next colon or
// blank, or to the end of the piece (its line end included, so a key alone on its line
// matches nothing). The value starts after the character that ended the key, past blanks and
// line ends, and runs to the next blank or line end.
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
        current = nullptr;
        try {
            const int station = StrToInt(value);
            if (station >= 1 && station <= kStationRecords) {
                current = &records[static_cast<std::size_t>(station - 1)];
            }
        } catch (const EConvertError&) {
        }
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

bool WriteText(const AnsiString& path, const AnsiString& text) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace

bool ReadStationList(const AnsiString& path, StationRecords& records) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    CFGINFO* current = nullptr;
    for (AnsiString line = ReadPiece(file.get()); !line.empty(); line = ReadPiece(file.get())) {
        ParseConfigLine(line, records, current);
    }
    return true;
}

bool WriteStationList(const AnsiString& path, const StationRecords& records) {
    AnsiString text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        text += ConfigLine("Station", IntToStr(static_cast<int>(i) + 1)) +
                ConfigLine("StName", records[i].StName) +
                ConfigLine("Address", records[i].Address) + ConfigLine("Port", records[i].Port);
    }
    return WriteText(path, text);
}

bool ReadBrowserPath(const AnsiString& path, AnsiString& browserPath) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    browserPath = ReadPiece(file.get());
    while (!browserPath.empty() && IsLineEnd(browserPath.back())) {
        browserPath.pop_back();
    }
    return true;
}

bool WriteBrowserPath(const AnsiString& path, const AnsiString& browserPath) {
    return WriteText(path, browserPath);
}
