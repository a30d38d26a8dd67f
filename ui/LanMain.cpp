// The main window's start, its login gating, its menu entries and tool buttons, and exit.
#include "LanMain.h"

#include <filesystem>
#include <system_error>

#include "Communication.h"
#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "PasswordChg.h"
#include "Syslogin.h"
#include "SystemSet.h"
#include "fmClientStatus.h"

// Cleared by the destructor only when it still points at the window being destroyed.
TFormLanMain* FormLanMain = nullptr;

namespace {

// The index of "24 Port" in cmModule, whose items are added in the order 8, 16, 24.
constexpr int kItem24Ports = 2;

AnsiString CurrentFolder() {
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    // Falls back to "." so that paths built on the working folder still resolve.
    return error ? AnsiString(".") : folder.string();
}

}  // namespace

TFormLanMain::TFormLanMain(TObject* Owner, const LanMainVariant& variant)
    : TForm(Owner), variant_(variant) {
    // The poll state starts with the window, which exists once per run.
    StationChangeInterval = variant_.StartStationChangeIntervalMs;
    // Reset only here, so the poll goes on from the last slot for the rest of the run.
    PollStation = 0;
    // The pages must exist before their error logs are set on the next lines.
    BuildForm();
    TfmPortScr->ErrorLog = variant_.Link.ErrorLog;
    FrameClientStatus->ErrorLog = variant_.Link.ErrorLog;
    // Runs last, so that create handling sees the built controls and the error logs set above.
    DoCreate();
}

TFormLanMain::~TFormLanMain() {
    // The links point to the pages; they go first, and deleting them reports nothing.
    CurComm = nullptr;
    // CurComm is cleared first, so nothing is left pointing at a deleted link.
    DeleteAllLinks();
    if (FormLanMain == this) {
        FormLanMain = nullptr;
    }
}

void TFormLanMain::FormCreate(TObject*) {
    // Fixed once here; the file dialogs, the sys info file and the login all use this folder
    // later.
    workDir_ = CurrentFolder();
    variant_.Link.ErrorLogStart();
    CurComm = nullptr;
    IconBitmap = std::make_unique<TBitmap>();
    MemoStatus->Lines.Clear();
    cmModule->SetItemIndex(kItem24Ports);
    // Both pages get the 24-port layout, to match the combo item chosen above.
    TfmPortScr->SetModuleType(kModuleType24Ports);
    TfmBoardSet->SetModuleType(kModuleType24Ports);
    ResetStationImages();
    ShowStationFunctions(false);
    AnyStationActive = false;
    LabelStationButtons();
    // Reads each station's ModuleType from the sys info file in workDir_, so it must come after
    // workDir_ is set.
    LoadSysInfo();
    CommandTRTime = variant_.CommandTRTimeMs;
    cmModule->SetEnabled(false);
    cmModule->SetItemIndex(kItem24Ports);
    // These buttons are never shown; the menu and tool buttons call the same handlers directly.
    for (TButton* button : {bnConnect, bnDisConnect, bnGetPort, bnGetBoard, bnExit}) {
        button->SetVisible(false);
    }
    gui1->SetVisible(false);
    pgTcpip->SetTabVisible(false);
    BitbnConnect->SetVisible(false);
    bitbnDisconnect->SetVisible(false);
    Test1->SetVisible(variant_.TestMenuShown);
    Open1->SetEnabled(false);
    Save1->SetEnabled(false);
    ModifyPSW1->SetEnabled(false);
    // Disconnect All stays unavailable until the first Connect All.
    if (variant_.DisconnectAllDisabledAtStart) {
        GUIDISCONNECT1->SetEnabled(false);
    }
}

// The platform raises the activation only when the focus comes from a non-modal window of the
// program; every other window is modal, so the login opens by itself once, at the first showing.
void TFormLanMain::FormActivate(TObject* Sender) {
    Login1Click(Sender);
}

void TFormLanMain::FormClose(TObject*, TCloseAction&) {
    SaveSysInfo();
}

void TFormLanMain::Login1Click(TObject*) {
    bool accepted = false;
    {
        // The block destroys the dialog before accepted is read; the dialog reports its answer
        // through the pointer.
        TFormLogin login(this, &accepted, workDir_);
        login.ShowModal();
    }
    if (accepted) {
        // A refused login leaves everything hidden, and Login stays enabled for another try.
        ShowLoginFunctions();
    }
}

void TFormLanMain::ShowLoginFunctions() {
    gui1->SetVisible(true);
    BitbnConnect->SetVisible(true);
    pgTcpip->SetTabVisible(true);
    ModifyPSW1->SetEnabled(true);
    // Disabled after success, so the login cannot run a second time.
    Login1->SetEnabled(false);
}

// The same set of controls is switched both on and off, so the two states stay consistent.
void TFormLanMain::ShowStationFunctions(bool on) {
    Configuration1->SetEnabled(on);
    StatusDisp1->SetEnabled(on);
    for (TBitBtn* button : {BitBtnPortStatus, BitBtnBoardSet, BitBnOpenFile, BitBnSaveFile}) {
        button->SetVisible(on);
    }
    pgPortScr->SetTabVisible(on);
    pgBoardSet->SetTabVisible(on);
    TimerGetOtherPort->SetEnabled(on);
    Open1->SetEnabled(on);
    Save1->SetEnabled(on);
    cmModule->SetEnabled(on);
}

void TFormLanMain::LabelStationButtons() {
    for (int i = 0; i < kStations; ++i) {
        // Each button takes its caption from the station list's name field in the same slot.
        bnLanSec[i]->SetCaption(FrameClientStatus->NameEd[i]->Text());
    }
}

void TFormLanMain::ModifyPSW1Click(TObject*) {
    TFormPassword password(this, workDir_);
    password.ShowModal();
}

void TFormLanMain::Setup1Click(TObject*) {
    Page1->SetActivePageIndex(kPageBoardStatus);
    TfmBoardSet->EnableEdit();
}

void TFormLanMain::Factory1Click(TObject* Sender) {
    Page1->SetActivePageIndex(kPageBoardStatus);
    TfmBoardSet->bnFactoryClick(Sender);
}

void TFormLanMain::GUIVersion1Click(TObject*) {
    ShowMessage(variant_.VersionText);
}

void TFormLanMain::SystemSet1Click(TObject*) {
    // A factory also gets CommandTRTime; the default dialog gets only the interval. Both dialogs
    // write back through the pointers.
    const std::unique_ptr<TFormSystemSet> settings =
        variant_.MakeSystemSet != nullptr
            ? variant_.MakeSystemSet(this, &StationChangeInterval, &CommandTRTime)
            : std::make_unique<TFormSystemSet>(this, &StationChangeInterval);
    settings->ShowModal();
}

void TFormLanMain::FrameClientStatusbnEditClick(TObject* Sender) {
    // The Connect routes are locked while the station list is being edited.
    if (variant_.LocksStationList) {
        BitbnConnect->SetVisible(false);
        GUICONNECT1->SetEnabled(false);
    }
    FrameClientStatus->bnEditClick(Sender);
}

void TFormLanMain::FrameClientStatusbnViewClick(TObject* Sender) {
    if (variant_.LocksStationList) {
        BitbnConnect->SetVisible(true);
        GUICONNECT1->SetEnabled(true);
    }
    FrameClientStatus->bnViewClick(Sender);
    // Names may have changed during editing, so the buttons are relabelled.
    LabelStationButtons();
}

void TFormLanMain::FrameClientStatusbnCallIE1Click(TObject* Sender) {
    FrameClientStatus->bnCallIE1Click(Sender);
}

void TFormLanMain::TfmBoardSetbnSet1Click(TObject* Sender) {
    TfmBoardSet->bnSet1Click(Sender);
}

void TFormLanMain::TfmBoardSetbnSetEnableClick(TObject* Sender) {
    TfmBoardSet->bnSetEnableClick(Sender);
}

void TFormLanMain::Open1Click(TObject*) {
    // The Board Status page is shown even when no file was opened.
    OpenBoardDataFile();
    Page1->SetActivePageIndex(kPageBoardStatus);
}

void TFormLanMain::Save1Click(TObject*) {
    SaveBoardDataFile();
}
void TFormLanMain::BitBnOpenFileClick(TObject*) {
    OpenBoardDataFile();
}
void TFormLanMain::BitBnSaveFileClick(TObject*) {
    SaveBoardDataFile();
}

void TFormLanMain::Exit1Click(TObject* Sender) {
    bnExitClick(Sender);
}

void TFormLanMain::bnExitClick(TObject*) {
    // Same order as the destructor: CurComm is cleared before the links are deleted.
    CurComm = nullptr;
    DeleteAllLinks();
    Close();
}

void TFormLanMain::AddStatusLine(const AnsiString& line) {
    // MemoStatus is capped at kStatusLogMaxLines, so the oldest line is dropped when a new one is
    // added at the cap.
    MemoStatus->Lines.Add(line);
}

void TFormLanMain::ShowModuleItem(int index) {
    cmModule->SetItemIndex(index);
}
