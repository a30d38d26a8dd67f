#include "fmClientStatus.h"

#include <filesystem>

#include "Generalfun.h"
#include "pictures/Pictures.h"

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
        StationState[i] = 0;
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
    int stored = 0;
    switch (state) {
        case 1:
            picture = kPictureOrange;
            stored = 1;
            break;
        case 2:
            picture = kPictureGreen;
            stored = 2;
            break;
        case -1:
        case -2:
            picture = kPictureRed;
            break;
        default:
            break;
    }
    StationState[static_cast<std::size_t>(row)] = stored;
    CallIEBtn[static_cast<std::size_t>(row)]->SetEnabled(stored != 2);
    DrawRowPicture(row, picture);
}

void TFrameClientStatus::bnEditClick(TObject*) {
    bnEdit->SetEnabled(false);
    for (int row = 0; row < kStations; ++row) {
        if (StationState[static_cast<std::size_t>(row)] == 0) {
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
    ReadStationList(kConfigFileName, CfgInfo);
    for (std::size_t i = 0; i < kStations; ++i) {
        NameEd[i]->SetText(CfgInfo[i].StName);
        AddressEd[i]->SetText(CfgInfo[i].Address);
        PortEd[i]->SetText(CfgInfo[i].Port);
    }
}

// Written from the edits' texts.
void TFrameClientStatus::SaveStationList() {
    StationRecords records;
    for (std::size_t i = 0; i < kStations; ++i) {
        records[i] = {NameEd[i]->Text(), AddressEd[i]->Text(), PortEd[i]->Text()};
    }
    WriteStationList(kConfigFileName, records);
}

AnsiString TFrameClientStatus::BrowserFilePath() const {
    return StartDir + "/" + kBrowserFileName;
}

// The command line puts its own blank after the path.
void TFrameClientStatus::LoadBrowserPath() {
    if (!ReadBrowserPath(BrowserFilePath(), BrowserPath)) {
        BrowserPath = kDefaultBrowserPath;
    }
}

void TFrameClientStatus::Button1Click(TObject*) {
    OpenDialogBrowse.FileName = BrowserPath;
    // A path longer than the browser path buffer holds is refused: a cut path would name
    // another program.
    if (OpenDialogBrowse.Execute() && OpenDialogBrowse.FileName.size() <= kMaxTextLineChars) {
        BrowserPath = OpenDialogBrowse.FileName;
    }
    WriteBrowserPath(BrowserFilePath(), BrowserPath);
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
    if (BrowserPath.size() + 1 + address.size() > kMaxTextLineChars) {
        return;
    }
    const std::size_t programEnd = BrowserPath.find_last_not_of(' ');
    if (programEnd == AnsiString::npos) {
        return;
    }
    StartProgram(BrowserPath.substr(0, programEnd + 1), {address});
}
