// The station list page: the names, addresses and ports of the eight stations (kept in
// NetCfg.cfg in the current folder), each row's link state picture, and the start of the web
// browser on a station's address (the browser path kept in IEPATH.log in the start folder).
#pragma once

#include <array>

#include "Generalfun.h"
#include "StationFacts.h"
#include "StationListFile.h"
#include "StationViews.h"
#include "Vcl.h"

class TFrameClientStatus : public TFrame, public StationListView {
  public:
    static constexpr std::size_t kLineBufferBytes = kStationLineBufferBytes;  // and the command
    static constexpr const char* kConfigFileName = "NetCfg.cfg";
    static constexpr const char* kBrowserFileName = "IEPATH.log";
    static constexpr const char* kDefaultBrowserPath = "/usr/bin/x-www-browser ";

    // Built with the tab sheet that holds it: reads NetCfg.cfg from the current folder, which
    // becomes StartDir, and IEPATH.log from StartDir.
    explicit TFrameClientStatus(QWidget* parent);
    ~TFrameClientStatus() override;

    // Controls of the form description that the main window and tests reach.
    TLabel* Label18 = nullptr;  // the title
    TLabel* Label17 = nullptr;  // head of the "Setting" column
    TButton* bnEdit = nullptr;
    TButton* bnView = nullptr;
    TButton* Button1 = nullptr;  // "Chang Browse"
    TOpenDialog OpenDialogBrowse;
    TImageList ImageList1{32, 32};

    // Row controls by index 0..7 = station number - 1. The "Setting" buttons carry Tag 1..8.
    std::array<TImage*, kStations> StationImg{};
    std::array<TEdit*, kStations> NameEd{};
    std::array<TEdit*, kStations> AddressEd{};
    std::array<TEdit*, kStations> PortEd{};
    std::array<TButton*, kStations> CallIEBtn{};

    StationRecords CfgInfo{};
    // Each row's state as last given to StationLED: 0, 1 or 2 (errors count as 0).
    std::array<LinkState, kStations> StationState{};
    AnsiString StartDir;
    // The browser program path, at most kLineBufferBytes - 1 characters.
    AnsiString BrowserPath;
    // Where the texts of internal misuse go; the main window sets its build's routine.
    ErrorLogRoutine ErrorLog = &NoErrorLog;

    // StationListView: nStation 1..8, else the text goes to ErrorLog and nothing changes.
    void StationLED(int nStation, LinkState state) override;

    // "Edit": rows in state 0 become writable.
    void bnEditClick(TObject* Sender);
    // "View": takes the texts into the records, read-only again, and writes NetCfg.cfg; a
    // failed save is shown and keeps the old file.
    void bnViewClick(TObject* Sender);
    // "Setting" of the row Sender's Tag names.
    void bnCallIE1Click(TObject* Sender);
    // "Chang Browse": chooses the browser program and writes IEPATH.log; a failed save is
    // shown and keeps the old file.
    void Button1Click(TObject* Sender);

    void LoadStationList();
    void SaveStationList();
    void LoadBrowserPath();
    // Starts the browser with the address as its one argument; an empty address, an address
    // that begins with "-", an empty browser path or a command line beyond 79 characters
    // start nothing.
    void OpenStationPage(const AnsiString& address);

  private:
    void BuildForm();
    void InitStationList();
    void SetRowEditable(int row, bool on);
    void DrawRowPicture(int row, int picture);
    AnsiString BrowserFilePath() const;

    TBitmap IconBitmap;
};
