// What the station side asks of the operator side. The main window and its three pages
// implement these; tests stand in for them. The station side includes nothing of the windows.
#pragma once

#include "AnsiString.h"
#include "StationFacts.h"

class csBoardData;

// Indexes of the LED pictures in the shared picture list, as the station side reports them.
constexpr int kPictureGrey = 0;
constexpr int kPictureGreen = 1;
constexpr int kPictureRed = 2;
constexpr int kPictureOrange = 3;

// The port status page.
class PortStatusView {
  public:
    virtual void ClearDisplay() = 0;
    virtual void SetBoardData(csBoardData* boardData) = 0;
    virtual void SetModuleType(int moduleType) = 0;
    virtual void Refresh() = 0;

  protected:
    ~PortStatusView() = default;
};

// The board setting page.
class BoardSettingView {
  public:
    virtual void SetBoardData(csBoardData* boardData) = 0;
    virtual void SetModuleType(int moduleType) = 0;
    virtual void LoadFromBoard() = 0;

  protected:
    ~BoardSettingView() = default;
};

// The station list page.
class StationListView {
  public:
    // nStation 1..8.
    virtual void StationLED(int nStation, LinkState state) = 0;

  protected:
    ~StationListView() = default;
};

// The main window, as the station links reach it.
class StationWindow {
  public:
    // After every link event but the drop, also when the state did not change.
    virtual void SetStationState(int nStation, LinkState state) = 0;
    // Only when the station's picture differs from the one last reported.
    virtual void SetStationImage(int nStation, int picture) = 0;
    // One line of the status log.
    virtual void AddStatusLine(const AnsiString& line) = 0;
    // Shows item `index` of the module type box, set in code (no change event).
    virtual void ShowModuleItem(int index) = 0;

  protected:
    ~StationWindow() = default;
};
