// Stand-ins for the operator side of a station link: a main window and three pages that record
// every call they get, in order. The pages and the window's module type box share one log, so
// that the order of showing a station reads across them; the window's reports and status lines
// go to its own.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "StationViews.h"

using CallLog = std::vector<std::string>;

// Each override records its call twice: as a text entry in Calls, which keeps the order across
// state, image and status-line calls, and as the bare value in States, Pictures or Lines, which
// Count and LineCount search.
class RecordingWindow : public StationWindow {
  public:
    explicit RecordingWindow(CallLog& viewLog) : viewLog_(viewLog) {}

    void SetStationState(int nStation, LinkState state) override {
        Calls.push_back("state " + std::to_string(nStation) + " " + std::to_string(state));
        States.push_back(state);
    }
    void SetStationImage(int nStation, int picture) override {
        Calls.push_back("image " + std::to_string(nStation) + " " + std::to_string(picture));
        Pictures.push_back(picture);
    }
    void AddStatusLine(const AnsiString& line) override {
        Calls.push_back("line " + line);
        Lines.push_back(line);
    }
    // The module type box writes to the shared page log and not to Calls, so a test reads this
    // call in order with the pages' calls.
    void ShowModuleItem(int index) override {
        viewLog_.push_back("window ShowModuleItem " + std::to_string(index));
    }

    // Counts every report of `state` since construction or the last Clear; after reports 2, 1, 2,
    // Count(2) gives 2.
    int Count(int state) const {
        return static_cast<int>(std::count(States.begin(), States.end(), state));
    }
    int LineCount(const std::string& line) const {
        return static_cast<int>(std::count(Lines.begin(), Lines.end(), line));
    }
    // Empties only the window's own records; the shared page log is left as it is.
    void Clear() {
        Calls.clear();
        States.clear();
        Pictures.clear();
        Lines.clear();
    }

    CallLog Calls;
    std::vector<int> States;
    std::vector<int> Pictures;
    std::vector<std::string> Lines;

  private:
    // Held by reference, so the log must outlive the window.
    CallLog& viewLog_;
};

// Each call appends one entry to the shared log; SetBoardData also keeps the pointer for tests to
// compare, without taking ownership.
class RecordingPortView : public PortStatusView {
  public:
    explicit RecordingPortView(CallLog& log) : log_(log) {}
    void ClearDisplay() override { log_.push_back("port ClearDisplay"); }
    void SetBoardData(csBoardData* boardData) override {
        BoardData = boardData;
        log_.push_back("port SetBoardData");
    }
    void SetModuleType(int moduleType) override {
        log_.push_back("port SetModuleType " + std::to_string(moduleType));
    }
    void Refresh() override { log_.push_back("port Refresh"); }

    csBoardData* BoardData = nullptr;

  private:
    CallLog& log_;
};

// Logs like the port page; LoadFromBoard only records its call and reads nothing from the board
// data.
class RecordingBoardView : public BoardSettingView {
  public:
    explicit RecordingBoardView(CallLog& log) : log_(log) {}
    void SetBoardData(csBoardData* boardData) override {
        BoardData = boardData;
        log_.push_back("board SetBoardData");
    }
    void SetModuleType(int moduleType) override {
        log_.push_back("board SetModuleType " + std::to_string(moduleType));
    }
    void LoadFromBoard() override { log_.push_back("board LoadFromBoard"); }

    csBoardData* BoardData = nullptr;

  private:
    CallLog& log_;
};

// Records each LED call as station number and state code in the shared log.
class RecordingListView : public StationListView {
  public:
    explicit RecordingListView(CallLog& log) : log_(log) {}
    void StationLED(int nStation, LinkState state) override {
        log_.push_back("list StationLED " + std::to_string(nStation) + " " + std::to_string(state));
    }

  private:
    CallLog& log_;
};
