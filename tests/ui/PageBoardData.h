// A board data that stands in for a station's: it records nothing of its own and reloads the
// board setting page after configuration changes as the shown station's board data does.
#pragma once

#include "Boarddata.h"
#include "FrameBoardSetting.h"
#include "Ringbuf.h"

struct PageRing {
    csRingBuffer Ring;
};

class PageBoardData : private PageRing, public csBoardData {
  public:
    PageBoardData() : csBoardData(&Ring) {}

    // The page to reload, as while the station is the shown one; null: not shown.
    TFrameBoardSet* ShownPage = nullptr;
    int BoardConfigCalls = 0;

    void OnBoardConfig(BOARDSETINFO*) override {
        ++BoardConfigCalls;
        if (ShownPage != nullptr) {
            ShownPage->LoadFromBoard();
        }
    }
    int SendBoardSetting(int, const int*, int, int) override { return 0; }
    int SendFactorySetting() override { return 0; }
};
