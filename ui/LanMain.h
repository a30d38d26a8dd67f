// The main window: the operator's whole workplace. It owns the station links and the three
// pages, gates its functions behind the login and a connected station, and runs the poll loop
// that sends each connected station one command per visit.
#pragma once

#include <array>
#include <memory>

#include "Generalfun.h"
#include "StationFacts.h"
#include "StationViews.h"
#include "Vcl.h"

class TFmComm;
class TFramePortScr;
class TFrameBoardSet;
class TFrameClientStatus;
class TFormSystemSet;

// Makes the system settings dialog over the window's station change interval and command TR
// value, both in milliseconds.
using SystemSetFactory = std::unique_ptr<TFormSystemSet> (*)(TObject* Owner,
                                                             int* stationChangeInterval,
                                                             int* commandTRTime);

// The points in which a build of the main window may differ from the release build. Every
// default is the release build's value; another build hands its own values to the window.
struct LanMainVariant {
    int StartStationChangeIntervalMs = 150;  // StationChangeInterval when the window is built
    int ClientHeight = 609;
    bool TestMenuShown = false;                // the "Test" menu with "System Set"
    bool DisconnectAllDisabledAtStart = true;  // "Disconnect All" until the first Connect All
    // Connect All, Disconnect All and the station list's "Edit" and "View" lock the list
    // against editing while stations connect, and "Connect All" while the list is edited.
    bool LocksStationList = true;
    const char* VersionText = "PoE on TCP/IP, Release Ver1.0 !";
    int GetBoardTries = 5;  // tries of the board status request of "Get Board Info"
    // A module type change shows the station again (and asks for its board configuration)
    // instead of only laying the pages out.
    bool ModuleChangeShowsStationAgain = false;
    int CommandTRTimeMs = 0;  // CommandTRTime as FormCreate sets it
    // "System Set" opens this dialog; without a factory, the dialog of the interval alone.
    SystemSetFactory MakeSystemSet = nullptr;
    // The station side's points, for every link the window creates. The "Get Port Info" and
    // "Get Board Info" lines follow its station prefix too.
    LinkVariant Link;
};

// The poll timer's interval in milliseconds; only the system settings dialog writes it.
extern int StationChangeInterval;
// The station slot 0..7 that the poll timer visited last; never reset during a run.
extern int PollStation;

class TFormLanMain : public TForm, public StationWindow {
  public:
    explicit TFormLanMain(TObject* Owner, const LanMainVariant& variant = LanMainVariant{});
    ~TFormLanMain() override;

    // StationWindow: the links' reports.
    void SetStationState(int nStation, LinkState state) override;
    void SetStationImage(int nStation, int picture) override;
    void AddStatusLine(const AnsiString& line) override;
    void ShowModuleItem(int index) override;

    // The working folder: the current folder when the window was created.
    const AnsiString& WorkDir() const { return workDir_; }

    // What tests and the pages may read of the window's station state.
    TFmComm* Link(int index) const { return StationComm[index].get(); }
    TFmComm* ShownLink() const { return CurComm; }
    int ReportedState(int index) const { return StationState[index]; }
    int SelectedStation() const { return CurStation; }
    int SavedModuleType(int index) const { return ModuleType[index]; }
    bool StationActive() const { return AnyStationActive; }

    // The command pacing value that the system settings dialog shows and writes back; nothing
    // else reads it.
    int CommandTRTime = 0;

    // The controls of the form description.
    TGroupBox* GroupBox1 = nullptr;
    std::array<TImage*, kStations> ImageStation{};
    std::array<TLabel*, kStations> StationNumberLabel{};
    std::array<TSpeedButton*, kStations> bnLanSec{};
    TPageControl* Page1 = nullptr;
    // The indexes of Page1's pages.
    static constexpr int kPageStationList = 0;
    static constexpr int kPagePortStatus = 1;
    static constexpr int kPageBoardStatus = 2;
    TTabSheet* pgTcpip = nullptr;
    TTabSheet* pgPortScr = nullptr;
    TTabSheet* pgBoardSet = nullptr;
    TFrameClientStatus* FrameClientStatus = nullptr;
    TFramePortScr* TfmPortScr = nullptr;
    TFrameBoardSet* TfmBoardSet = nullptr;
    TPanel* Panel4 = nullptr;
    TBitBtn* BitbnConnect = nullptr;
    TBitBtn* bitbnDisconnect = nullptr;
    TBitBtn* BitBtnPortStatus = nullptr;
    TBitBtn* BitBtnBoardSet = nullptr;
    TBitBtn* BitBnOpenFile = nullptr;
    TBitBtn* BitBnSaveFile = nullptr;
    TLabel* Label16 = nullptr;
    TComboBox* cmModule = nullptr;
    TLabel* Label5 = nullptr;
    // The status log keeps the newest lines only, so that a supervisor that runs for months
    // does not grow without end; the oldest line drops when one more comes.
    static constexpr int kStatusLogMaxLines = 10000;
    TMemo* MemoStatus = nullptr;
    TButton* bnConnect = nullptr;
    TButton* bnDisConnect = nullptr;
    TButton* bnGetPort = nullptr;
    TButton* bnGetBoard = nullptr;
    TButton* bnExit = nullptr;
    std::unique_ptr<TOpenDialog> OpenBoardFile;
    std::unique_ptr<TSaveDialog> SaveBoardFile;
    std::unique_ptr<TTimer> TimerGetOtherPort;
    std::unique_ptr<TImageList> ImageList1;

    TMainMenu* MainMenu1 = nullptr;  // the form owns its menu
    TMenuItem* File1 = nullptr;
    TMenuItem* Open1 = nullptr;
    TMenuItem* Save1 = nullptr;
    TMenuItem* Login1 = nullptr;
    TMenuItem* ModifyPSW1 = nullptr;
    TMenuItem* E1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* gui1 = nullptr;
    TMenuItem* GUICONNECT1 = nullptr;
    TMenuItem* GUIDISCONNECT1 = nullptr;
    TMenuItem* Configuration1 = nullptr;
    TMenuItem* Setup1 = nullptr;
    TMenuItem* Factory1 = nullptr;
    TMenuItem* GetBoardStatus1 = nullptr;
    TMenuItem* StatusDisp1 = nullptr;
    TMenuItem* PortStatus1 = nullptr;
    TMenuItem* GUIVersion1 = nullptr;
    TMenuItem* Test1 = nullptr;
    TMenuItem* SystemSet1 = nullptr;

    // Handlers bound by the form description.
    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Open1Click(TObject* Sender);
    void Save1Click(TObject* Sender);
    void Login1Click(TObject* Sender);
    void ModifyPSW1Click(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void GUICONNECT1Click(TObject* Sender);
    void GUIDISCONNECT1Click(TObject* Sender);
    void Setup1Click(TObject* Sender);
    void Factory1Click(TObject* Sender);
    void GetBoardStatus1Click(TObject* Sender);
    void PortStatus1Click(TObject* Sender);
    void GUIVersion1Click(TObject* Sender);
    void SystemSet1Click(TObject* Sender);
    void BitbnConnectClick(TObject* Sender);
    void bitbnDisconnectClick(TObject* Sender);
    void BitBtnPortStatusClick(TObject* Sender);
    void BitBtnBoardSetClick(TObject* Sender);
    void BitBnOpenFileClick(TObject* Sender);
    void BitBnSaveFileClick(TObject* Sender);
    void bnConnectClick(TObject* Sender);
    void bnDisConnectClick(TObject* Sender);
    void bnGetPortClick(TObject* Sender);
    void bnGetBoardClick(TObject* Sender);
    void bnExitClick(TObject* Sender);
    void bnLanSec1Click(TObject* Sender);
    void cmModuleChange(TObject* Sender);
    void TimerGetOtherPortTimer(TObject* Sender);
    void FrameClientStatusbnEditClick(TObject* Sender);
    void FrameClientStatusbnViewClick(TObject* Sender);
    void FrameClientStatusbnCallIE1Click(TObject* Sender);
    void TfmBoardSetbnSet1Click(TObject* Sender);
    void TfmBoardSetbnSetEnableClick(TObject* Sender);

    // Station control.
    void ShowStationFunctions(bool on);
    void ConnectAll();
    void DisconnectAll();
    void SelectStation(int index);
    void InitStationArrays();
    void ResetStationImages();

    // The window's files.
    void OpenBoardDataFile();
    void SaveBoardDataFile();
    void LoadSysInfo();
    void SaveSysInfo();

  private:
    // Form description, in ui/LanMainForm.cpp.
    void BuildForm();
    void BuildStationStrip();
    void BuildPages();
    void BuildToolBar();
    void BuildSideControls();
    void BuildHiddenButtons();
    void BuildMenu();
    void LaySettingsOnStationList();
    void LaySettingsOnPortPage();
    void LaySettingsOnBoardPage();
    void BindFormEvents();

    void ShowLoginFunctions();
    void LabelStationButtons();
    void SetStationListLocked(bool locked);
    void DeleteLink(int index);
    void DeleteAllLinks();
    void ReleaseStationButton(int index);
    void SendNextCommand(TFmComm& link);
    AnsiString RequestLine(const char* text) const;
    bool ShownStationConnected() const;
    bool RunBoardFileDialog(TFileDialog& dialog);

    const LanMainVariant variant_;

    std::array<TSpeedButton*, kStations> StationBtn{};
    std::array<TImage*, kStations> StationImg{};
    std::unique_ptr<TBitmap> IconBitmap;
    bool AnyStationActive = false;
    std::array<std::unique_ptr<TFmComm>, kStations> StationComm;
    TFmComm* CurComm = nullptr;
    std::array<int, kStations> StationState{};
    int CurStation = 0;
    int ModuleType[kStations] = {};
    AnsiString workDir_;
};

// The one main window, set when the application object creates it.
extern TFormLanMain* FormLanMain;
