#include "fmClientStatus.h"

#include <strings.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "Generalfun.h"
#include "pictures/Pictures.h"

namespace {

constexpr std::size_t kMaxLineChars = TFrameClientStatus::kLineBufferBytes - 1;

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
    while (piece.size() < kMaxLineChars) {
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
    const int room = static_cast<int>(kMaxLineChars - std::strlen(key) - std::strlen(": \n"));
    const AnsiString line =
        FormatText(TFrameClientStatus::kLineBufferBytes, "%s: %.*s\n", key, room, value.c_str());
    return line.substr(0, line.size() - 1) + "\r\n";
}

bool SameKey(const AnsiString& key, const char* name) {
    return strcasecmp(key.c_str(), name) == 0;
}

}  // namespace

TFrameClientStatus::TFrameClientStatus(QWidget* parent) : TFrame(parent) {
    BuildForm();
    FillPictureList(ImageList1);
    for (std::size_t row = 0; row < kStations; ++row) {
        SetRowEditable(static_cast<int>(row), false);
    }
    InitStationList();
    std::error_code error;
    StartDir = std::filesystem::current_path(error).string();
    if (StartDir.empty()) {
        StartDir = ".";
    }
    LoadStationList();
    LoadBrowserPath();
}

TFrameClientStatus::~TFrameClientStatus() = default;

void TFrameClientStatus::InitStationList() {
    ImageList1.GetBitmap(kPictureGrey, &IconBitmap);
    for (int row = 0; row < kStations; ++row) {
        const auto i = static_cast<std::size_t>(row);
        StationImg[i]->SetPicture(IconBitmap);
        AddressEd[i]->SetText("");
        PortEd[i]->SetText("");
        NameEd[i]->SetText("");
        StationState[i] = lsDisconnected;
    }
}

void TFrameClientStatus::SetRowEditable(int row, bool on) {
    const auto i = static_cast<std::size_t>(row);
    for (TEdit* edit : {NameEd[i], AddressEd[i], PortEd[i]}) {
        edit->SetReadOnly(!on);
        edit->SetColor(on ? clWindow : clMenuBar);
    }
}

void TFrameClientStatus::DrawRowPicture(int row, int picture) {
    ImageList1.GetBitmap(picture, &IconBitmap);
    StationImg[static_cast<std::size_t>(row)]->SetPicture(IconBitmap);
}

void TFrameClientStatus::StationLED(int nStation, int state) {
    if (nStation < 1 || nStation > kStations) {
        ErrorLog(
            FormatText(kLineBufferBytes, "Error: StationLED(), nStation= %d", nStation).c_str());
        return;
    }
    const int row = nStation - 1;
    int picture = kPictureGrey;
    int stored = lsDisconnected;
    switch (state) {
        case lsConnecting:
            picture = kPictureOrange;
            stored = lsConnecting;
            break;
        case lsConnected:
            picture = kPictureGreen;
            stored = lsConnected;
            break;
        case lsFailed:
        case lsDropLink:
            picture = kPictureRed;
            break;
        default:
            break;
    }
    StationState[static_cast<std::size_t>(row)] = stored;
    CallIEBtn[static_cast<std::size_t>(row)]->SetEnabled(stored != lsConnected);
    DrawRowPicture(row, picture);
}

void TFrameClientStatus::bnEditClick(TObject*) {
    bnEdit->SetEnabled(false);
    for (int row = 0; row < kStations; ++row) {
        if (StationState[static_cast<std::size_t>(row)] == lsDisconnected) {
            SetRowEditable(row, true);
        }
    }
    bnView->SetEnabled(true);
}

void TFrameClientStatus::bnViewClick(TObject*) {
    bnView->SetEnabled(false);
    for (int row = 0; row < kStations; ++row) {
        const auto i = static_cast<std::size_t>(row);
        CfgInfo[i] = {NameEd[i]->Text(), AddressEd[i]->Text(), PortEd[i]->Text()};
        SetRowEditable(row, false);
    }
    SaveStationList();
    bnEdit->SetEnabled(true);
}

void TFrameClientStatus::LoadStationList() {
    FilePtr file(std::fopen(kConfigFileName, "rb"));
    if (file) {
        CFGINFO* current = nullptr;
        for (AnsiString line = ReadPiece(file.get()); !line.empty(); line = ReadPiece(file.get())) {
            ParseConfigLine(line, current);
        }
    }
    for (std::size_t i = 0; i < kStations; ++i) {
        NameEd[i]->SetText(CfgInfo[i].StName);
        AddressEd[i]->SetText(CfgInfo[i].Address);
        PortEd[i]->SetText(CfgInfo[i].Port);
    }
}

// The key runs from the first character that is no colon or blank to the next colon or
// blank, or to the end of the piece (its line end included, so a key alone on its line
// matches nothing). The value starts after the character that ended the key, past blanks and
// line ends, and runs to the next blank or line end.
void TFrameClientStatus::ParseConfigLine(const AnsiString& line, CFGINFO*& current) {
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
            if (station >= 1 && station <= kStations) {
                current = &CfgInfo[static_cast<std::size_t>(station - 1)];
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

void TFrameClientStatus::SaveStationList() {
    FilePtr file(std::fopen(kConfigFileName, "wb"));
    if (!file) {
        return;
    }
    for (int row = 0; row < kStations; ++row) {
        const auto i = static_cast<std::size_t>(row);
        const AnsiString lines =
            ConfigLine("Station", IntToStr(row + 1)) + ConfigLine("StName", NameEd[i]->Text()) +
            ConfigLine("Address", AddressEd[i]->Text()) + ConfigLine("Port", PortEd[i]->Text());
        std::fwrite(lines.data(), 1, lines.size(), file.get());
    }
}

AnsiString TFrameClientStatus::BrowserFilePath() const {
    return StartDir + "/" + kBrowserFileName;
}

// The first line of IEPATH.log without its line end: the command line puts its own blank
// after the path.
void TFrameClientStatus::LoadBrowserPath() {
    FilePtr file(std::fopen(BrowserFilePath().c_str(), "rb"));
    if (!file) {
        BrowserPath = kDefaultBrowserPath;
        return;
    }
    BrowserPath = ReadPiece(file.get());
    while (!BrowserPath.empty() && IsLineEnd(BrowserPath.back())) {
        BrowserPath.pop_back();
    }
}

void TFrameClientStatus::Button1Click(TObject*) {
    OpenDialogBrowse.FileName = BrowserPath;
    // A path longer than the browser path buffer holds is refused: a cut path would name
    // another program.
    if (OpenDialogBrowse.Execute() && OpenDialogBrowse.FileName.size() <= kMaxLineChars) {
        BrowserPath = OpenDialogBrowse.FileName;
    }
    FilePtr file(std::fopen(BrowserFilePath().c_str(), "wb"));
    if (file) {
        std::fwrite(BrowserPath.data(), 1, BrowserPath.size(), file.get());
    }
}

void TFrameClientStatus::bnCallIE1Click(TObject* Sender) {
    const auto* button = dynamic_cast<TControl*>(Sender);
    if (button == nullptr || button->Tag < 1 || button->Tag > kStations) {
        return;
    }
    OpenStationPage(AddressEd[static_cast<std::size_t>(button->Tag - 1)]->Text());
}

// The browser gets the address as its one argument, never through a shell. The command line
// of path, blank and address must fit the 80-byte buffer it was made in, and an address
// beginning with "-" would reach the browser as an option: both start nothing.
void TFrameClientStatus::OpenStationPage(const AnsiString& address) {
    if (address.empty() || address.front() == '-') {
        return;
    }
    if (BrowserPath.size() + 1 + address.size() > kMaxLineChars) {
        return;
    }
    const std::size_t programEnd = BrowserPath.find_last_not_of(' ');
    if (programEnd == AnsiString::npos) {
        return;
    }
    StartProgram(BrowserPath.substr(0, programEnd + 1), {address});
}
