/*
 * Runs the station list page: the constructor builds the controls, loads the pictures and makes
 * every row read-only, then reads NetCfg.cfg into CfgInfo and the edits and IEPATH.log into
 * BrowserPath. StationLED sets a row's picture, its remembered state and its "Setting" button.
 * "Edit" opens only rows whose state is lsDisconnected, and "View" takes the edits back into
 * CfgInfo and saves them. "Setting" and "Chang Browse" use BrowserPath, which is kept in StartDir.
 */
#include "fmClientStatus.h"

#include <filesystem>
#include <string>

#include "FileSave.h"
#include "SaveFailure.h"
#include "pictures/Pictures.h"

TFrameClientStatus::TFrameClientStatus(QWidget* parent) : TFrame(parent) {
    BuildForm();
    FillPictureList(ImageList1);
    // Rows start read-only; only "Edit" makes them writable.
    for (std::size_t row = 0; row < kStations; ++row) {
        SetRowEditable(static_cast<int>(row), false);
    }
    InitStationList();
    // The error_code form does not throw; on failure the path comes back empty, and "." then
    // stands for the current folder.
    std::error_code error;
    StartDir = std::filesystem::current_path(error).string();
    if (StartDir.empty()) {
        StartDir = ".";
    }
    // StartDir must be set before LoadBrowserPath, which reads its file from there.
    LoadStationList();
    LoadBrowserPath();
}

TFrameClientStatus::~TFrameClientStatus() = default;

void TFrameClientStatus::InitStationList() {
    // IconBitmap is the one bitmap each row's picture is taken from; here every row gets the grey
    // picture.
    ImageList1.GetBitmap(kPictureGrey, &IconBitmap);
    for (int row = 0; row < kStations; ++row) {
        const auto i = static_cast<std::size_t>(row);
        StationImg[i]->SetPicture(IconBitmap);
        AddressEd[i]->SetText("");
        PortEd[i]->SetText("");
        NameEd[i]->SetText("");
        // Every row starts disconnected, so "Edit" can open each one until StationLED reports
        // otherwise.
        StationState[i] = lsDisconnected;
    }
}

void TFrameClientStatus::SetRowEditable(int row, bool on) {
    const auto i = static_cast<std::size_t>(row);
    for (TEdit* edit : {NameEd[i], AddressEd[i], PortEd[i]}) {
        edit->SetReadOnly(!on);
        // Read-only rows take the menu bar colour so they look different from writable ones.
        edit->SetColor(on ? clWindow : clMenuBar);
    }
}

void TFrameClientStatus::DrawRowPicture(int row, int picture) {
    ImageList1.GetBitmap(picture, &IconBitmap);
    StationImg[static_cast<std::size_t>(row)]->SetPicture(IconBitmap);
}

void TFrameClientStatus::StationLED(int nStation, LinkState state) {
    if (nStation < 1 || nStation > kStations) {
        ErrorLog(
            FormatText(kLineBufferBytes, "Error: StationLED(), nStation= %d", nStation).c_str());
        return;
    }
    const int row = nStation - 1;
    // Defaults are the grey picture and lsDisconnected. lsFailed and lsDropLink show red but are
    // stored as lsDisconnected, so such a row can be edited again; any other state shows grey.
    int picture = kPictureGrey;
    LinkState stored = lsDisconnected;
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
    // The "Setting" button is enabled in every stored state except lsConnected.
    CallIEBtn[static_cast<std::size_t>(row)]->SetEnabled(stored != lsConnected);
    DrawRowPicture(row, picture);
}

void TFrameClientStatus::bnEditClick(TObject*) {
    bnEdit->SetEnabled(false);
    for (int row = 0; row < kStations; ++row) {
        // Rows that are connecting or connected stay read-only.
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
        // The records follow the edits of every row, read-only ones included.
        CfgInfo[i] = {NameEd[i]->Text(), AddressEd[i]->Text(), PortEd[i]->Text()};
        SetRowEditable(row, false);
    }
    SaveStationList();
    bnEdit->SetEnabled(true);
}

void TFrameClientStatus::LoadStationList() {
    std::string content;
    // When the file cannot be read, CfgInfo keeps its values (empty at construction) and the edits
    // show them.
    if (ReadWholeFile(kConfigFileName, content) == FileReadResult::Read) {
        ParseStationList(content, CfgInfo);
    }
    for (std::size_t i = 0; i < kStations; ++i) {
        NameEd[i]->SetText(CfgInfo[i].StName);
        AddressEd[i]->SetText(CfgInfo[i].Address);
        PortEd[i]->SetText(CfgInfo[i].Port);
    }
}

void TFrameClientStatus::SaveStationList() {
    StationRecords shown;
    for (std::size_t i = 0; i < kStations; ++i) {
        shown[i] = {NameEd[i]->Text(), AddressEd[i]->Text(), PortEd[i]->Text()};
    }
    // The file is made from the edits' texts; a failed save is reported with the file name.
    TellIfNotSaved(kConfigFileName, SaveWholeFile(kConfigFileName, StationListContent(shown)));
}

AnsiString TFrameClientStatus::BrowserFilePath() const {
    return StartDir + "/" + kBrowserFileName;
}

// The command line puts its own blank after the path, so a line end after it is dropped.
void TFrameClientStatus::LoadBrowserPath() {
    std::string content;
    if (ReadWholeFile(BrowserFilePath(), content) != FileReadResult::Read) {
        // The default path ends in a blank, which OpenStationPage cuts off before starting the
        // program.
        BrowserPath = kDefaultBrowserPath;
        return;
    }
    BrowserPath = ParseBrowserPath(content);
}

void TFrameClientStatus::Button1Click(TObject*) {
    OpenDialogBrowse.FileName = BrowserPath;
    // A path longer than the browser path buffer holds is refused: a cut path would name
    // another program.
    if (OpenDialogBrowse.Execute() && OpenDialogBrowse.FileName.size() <= kMaxLineChars) {
        BrowserPath = OpenDialogBrowse.FileName;
    }
    // The file is written even when the dialog is cancelled or the choice refused, with the path
    // then in use.
    TellIfNotSaved(BrowserFilePath(), SaveWholeFile(BrowserFilePath(), BrowserPath));
}

void TFrameClientStatus::bnCallIE1Click(TObject* Sender) {
    const auto* button = dynamic_cast<TControl*>(Sender);
    // Tags 1..8 name stations; the row index is Tag - 1.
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
    // Example: the default path has 23 characters, so with the blank an address may have at most
    // 55 before the 79-character line is exceeded.
    if (BrowserPath.size() + 1 + address.size() > kMaxLineChars) {
        return;
    }
    // Trailing blanks are cut from the program name; a path of blanks only starts nothing.
    const std::size_t programEnd = BrowserPath.find_last_not_of(' ');
    if (programEnd == AnsiString::npos) {
        return;
    }
    StartProgram(BrowserPath.substr(0, programEnd + 1), {address});
}
