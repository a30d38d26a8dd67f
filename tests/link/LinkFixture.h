// A station link for station 3 with a recording window and recording pages, and a simulated
// station on loopback for it to connect to. Timers run on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Communication.h"
#include "LinkDoubles.h"
#include "StationParts.h"
#include "StationSim.h"
#include "TestSeams.h"
#include "Wait.h"

class StationLinkFixture : public ::testing::Test {
  protected:
    static constexpr int kIndex = 2;
    static constexpr int kStationNo = 3;
    static constexpr const char* kLoopback = "127.0.0.1";
    static constexpr auto kSimLimit = std::chrono::milliseconds(5000);

    bool Open() { return link->OpenLan("", kLoopback, sim.Port()); }
    bool Connected() const { return link->LanState == lsConnected; }
    void Connect() {
        ASSERT_TRUE(Open());
        ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
        ASSERT_TRUE(sim.WaitForConnection(kSimLimit));
    }
    void AttachPages() { link->AttachFrames(&portView, &boardView, &listView); }
    // Waits until the window has been told `state` `times` times in all.
    bool WaitForReports(int state, int times) {
        return WaitUntil([&] { return window.Count(state) >= times; });
    }
    static void Redial() { TestSeams::AdvanceTime(5000); }
    // A new link for station 3 with another build's station side, before anything is opened.
    void UseLink(const LinkVariant& variant) {
        link = std::make_unique<TFmComm>(window, kIndex, variant);
    }

    stationsim::StationSim sim;
    CallLog viewCalls;  // the pages' and the module type box's, in order
    RecordingWindow window{viewCalls};
    RecordingPortView portView{viewCalls};
    RecordingBoardView boardView{viewCalls};
    RecordingListView listView{viewCalls};
    std::unique_ptr<TFmComm> link = std::make_unique<TFmComm>(window, kIndex);
};
