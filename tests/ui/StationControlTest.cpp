// Connecting and disconnecting the stations, the links' reports, the shown station, the module
// type box and the poll timer.
#include "Boarddata.h"
#include "Communication.h"
#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "LanMainFixture.h"
#include "StationParts.h"
#include "StationSim.h"
#include "Wait.h"
#include "fmClientStatus.h"

namespace {

// Tab indices of Page1 that the tests compare with ActivePageIndex: the TCP/IP page, which
// disconnecting returns to, then the port status and board status pages.
constexpr int kPageTcpip = 0;
constexpr int kPagePortStatus = 1;
constexpr int kPageBoardStatus = 2;
// Nothing listens here: an attempt starts and is refused later, through the event loop.
constexpr const char* kRefusingPort = "1";

// Adds to LanMainFixture a shortcut to a logged-in window over a written station list and a check
// of which picture a station's icon shows.
class StationControlTest : public LanMainFixture {
  protected:
    // A logged-in window over the given station list.
    TFormLanMain& OpenLoggedIn(const std::vector<StationRow>& rows) {
        WriteStationList(rows);
        TFormLanMain& w = Open();
        LogIn();
        // The window does not reset the poll slot itself (DisconnectAll leaves it as it was), so
        // it is set to 0 here and each test counts its ticks from a known slot.
        PollStation = 0;
        return w;
    }

    // Index is the 0-based station and picture an index into ImageList1; the test below expects
    // picture 0 on every station after a disconnect.
    bool IconShows(int index, int picture) const {
        return window->ImageStation[index]->Picture() == window->ImageList1->Image(picture);
    }
};

// Only station 1 gets a link. Stations 2, 3 and 5 (empty port, port 0, no address with a good
// port) are passed over without a message. Stations 4, 6, 7 and 8 (unreadable port, unreadable
// address, port with trailing letters, port above 65535) are each logged by their 1-based number.
TEST_F(StationControlTest, ConnectAllOpensOnlyUsableRows) {
    TFormLanMain& w = OpenLoggedIn({{"A", "127.0.0.1", kRefusingPort},
                                    {"B", "127.0.0.1", ""},
                                    {"C", "127.0.0.1", "0"},
                                    {"D", "", "abc"},
                                    {"E", "", "4005"},
                                    {"F", "not-an-address", "4006"},
                                    {"G", "127.0.0.1", "12x"},
                                    {"H", "127.0.0.1", "70000"}});
    Choose(w.GUICONNECT1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Connect all server", "Can't open Lan: 4",
                                               "Can't open Lan: 6", "Can't open Lan: 7",
                                               "Can't open Lan: 8"}));
    // Station 1 is linked even though its port refuses, because the refusal only arrives later
    // through the event loop.
    const bool linked[8] = {true, false, false, false, false, false, false, false};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.Link(i) != nullptr, linked[i]) << "station " << i + 1;
    }
    // A new link's row takes the connecting look while nothing has been reported yet.
    EXPECT_EQ(w.FrameClientStatus->StationState[0], 1);
    EXPECT_EQ(w.ReportedState(0), 0);
}

// The connect controls give way to the disconnect ones and the client-status Edit button locks,
// even when no row could be opened.
TEST_F(StationControlTest, ConnectAllWithoutUsableRowsStillSwapsTheEntries) {
    TFormLanMain& w = OpenLoggedIn({{"A", "", ""}});
    Press(w.BitbnConnect);
    EXPECT_EQ(Log(), std::vector<std::string>{"Connect all server"});
    EXPECT_FALSE(w.BitbnConnect->Visible());
    EXPECT_TRUE(w.bitbnDisconnect->Reachable());
    EXPECT_FALSE(w.GUICONNECT1->Reachable());
    EXPECT_TRUE(w.GUIDISCONNECT1->Reachable());
    EXPECT_FALSE(w.FrameClientStatus->bnEdit->Enabled());
}

// A second ConnectAll keeps the same link object for a row that already has one and logs nothing
// about it.
TEST_F(StationControlTest, ConnectAllLeavesExistingLinksAlone) {
    TFormLanMain& w = OpenLoggedIn({{"A", "127.0.0.1", kRefusingPort}});
    w.ConnectAll();
    TFmComm* first = w.Link(0);
    ASSERT_NE(first, nullptr);
    w.ConnectAll();
    EXPECT_EQ(w.Link(0), first);
    EXPECT_FALSE(Logged("Can't open Lan: 1"));
}

// Disconnecting clears links, reported states, the frame's looks, the station buttons, the icons,
// the shown link, the port page's data and the poll timer, and it returns to the TCP/IP page. Only
// PollStation is left unchanged.
TEST_F(StationControlTest, DisconnectAllResetsEverythingButThePollSlot) {
    TFormLanMain& w = OpenLoggedIn({{"A", "127.0.0.1", kRefusingPort}});
    Choose(w.GUICONNECT1);
    ASSERT_NE(w.Link(0), nullptr);
    // Marking station 3 as connected switches the poll timer on; the link of station 1 has not
    // been reported yet.
    w.SetStationState(3, lsConnected);
    w.SetStationImage(3, 1);
    // The first tick comes at 1000 ms and then one every 150 ms: ticks at 1000, 1150 and 1300 move
    // the slot 0→1→2→3.
    TestSeams::AdvanceTime(1000 + 150 * 2);
    const int slot = PollStation;
    EXPECT_EQ(slot, 3);
    // Leaves the port status page so the check below can see the disconnect switch back to page 0.
    w.Page1->SetActivePageIndex(kPagePortStatus);

    Press(w.bitbnDisconnect);
    EXPECT_EQ(Log().back(), "Disconnect all server");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.Link(i), nullptr);
        EXPECT_EQ(w.ReportedState(i), 0);
        EXPECT_EQ(w.FrameClientStatus->StationState[i], 0);
        EXPECT_FALSE(w.bnLanSec[i]->Enabled());
        EXPECT_FALSE(w.bnLanSec[i]->Down());
        EXPECT_TRUE(IconShows(i, 0)) << "station " << i + 1;
    }
    EXPECT_EQ(w.ShownLink(), nullptr);
    EXPECT_EQ(w.TfmPortScr->BdData, nullptr);
    EXPECT_FALSE(w.TimerGetOtherPort->Enabled());
    EXPECT_TRUE(w.BitbnConnect->Reachable());
    EXPECT_FALSE(w.bitbnDisconnect->Visible());
    EXPECT_TRUE(w.GUICONNECT1->Reachable());
    EXPECT_FALSE(w.GUIDISCONNECT1->Reachable());
    EXPECT_TRUE(w.FrameClientStatus->bnEdit->Enabled());
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageTcpip);
    EXPECT_EQ(PollStation, slot);
}

// The timer ticks first after 1000 ms and then every 150 ms, moving PollStation by one each time.
TEST_F(StationControlTest, FirstPollTickAfterOneSecondThenEveryChangeInterval) {
    TFormLanMain& w = OpenLoggedIn({});
    w.SetStationState(1, lsConnected);
    TestSeams::AdvanceTime(500);
    w.SetStationState(1, lsConnected);  // switching on a running timer keeps its countdown
    // 500 + 499 = 999 ms: still no tick, which shows the second switch-on did not restart the
    // countdown.
    TestSeams::AdvanceTime(499);
    EXPECT_EQ(PollStation, 0);
    TestSeams::AdvanceTime(1);
    EXPECT_EQ(PollStation, 1);
    // 149 ms after the first tick there is still none; the 150th millisecond brings the second.
    TestSeams::AdvanceTime(149);
    EXPECT_EQ(PollStation, 1);
    TestSeams::AdvanceTime(1);
    EXPECT_EQ(PollStation, 2);
    // Every slot counts, connected or not, and the count wraps after the eighth.
    TestSeams::AdvanceTime(150 * 6);
    // Slot 2 plus six ticks makes 8, which wraps to 0.
    EXPECT_EQ(PollStation, 0);
    TestSeams::AdvanceTime(150);
    EXPECT_EQ(PollStation, 1);
}

// Item index 0 is saved as type 1 (and, further down, index 1 as type 2): the saved type is the
// item index plus one. With nothing shown, only the first station's saved entry changes, and both
// frames keep type 3, which every station has here at the start.
TEST_F(StationControlTest, ModuleChangeWithoutShownStationOnlyChangesTheSavedType) {
    TFormLanMain& w = OpenLoggedIn({});
    w.SetStationState(1, lsConnected);  // the functions are on, but no link is shown
    ChooseItem(w.cmModule, 0);
    EXPECT_EQ(w.SavedModuleType(0), 1);
    EXPECT_EQ(w.TfmPortScr->ModuleType, 3);
    EXPECT_EQ(w.TfmBoardSet->ModuleType, 3);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(w.SavedModuleType(i), 3);
    }
}

// With no item selected, the change leaves the saved type at 3.
TEST_F(StationControlTest, ModuleChangeWithoutSelectedItemKeepsTheSavedType) {
    TFormLanMain& w = OpenLoggedIn({});
    w.SetStationState(1, lsConnected);
    TypeInto(w.cmModule, "x");  // a text that names no item selects none
    ASSERT_EQ(w.cmModule->ItemIndex(), -1);
    EXPECT_EQ(w.SavedModuleType(0), 3);
}

// With the functions on but no link shown, both requests only switch the page and log nothing.
TEST_F(StationControlTest, RequestsWithoutShownStationOnlySwitchThePage) {
    TFormLanMain& w = OpenLoggedIn({});
    w.SetStationState(1, lsConnected);
    Press(w.BitBtnPortStatus);
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPagePortStatus);
    Choose(w.GetBoardStatus1);
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageBoardStatus);
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

// Station 1 failing clears the port page's data even though it was never shown. The poll timer
// stays on while any other station counts as connected and goes off with the last one.
TEST_F(StationControlTest, FailureOfStationOneClearsThePagesEvenWhenNeverShown) {
    TFormLanMain& w = OpenLoggedIn({});
    w.SetStationState(2, lsConnected);
    w.SetStationState(1, lsFailed);
    EXPECT_EQ(w.TfmPortScr->BdData, nullptr);
    EXPECT_TRUE(w.TimerGetOtherPort->Enabled()) << "station 2 still counts as connected";
    w.SetStationState(2, lsDisconnected);
    EXPECT_FALSE(w.TimerGetOtherPort->Enabled());
}

// Stations of the simulator, connected through the real window.
class ConnectedStationsTest : public StationControlTest {
  protected:
    // The longest a test waits for a simulator to see a connection, requests or a disconnection.
    static constexpr auto kLimit = std::chrono::milliseconds(5000);

    // Starts one simulator per station on its own local port, names the rows S1, S2 and so on,
    // connects them all and waits for each.
    TFormLanMain& ConnectStations(int count) {
        std::vector<StationRow> rows;
        for (int i = 0; i < count; ++i) {
            sims.push_back(std::make_unique<stationsim::StationSim>());
            rows.push_back(
                {"S" + std::to_string(i + 1), "127.0.0.1", std::to_string(sims.back()->Port())});
        }
        TFormLanMain& w = OpenLoggedIn(rows);
        Choose(w.GUICONNECT1);
        for (int i = 0; i < count; ++i) {
            // Reported state 2 is what a connected link reaches; a refused one reports -1 and a
            // dropped one 0.
            EXPECT_TRUE(WaitUntil([&] { return w.ReportedState(i) == 2; })) << "station " << i + 1;
            // The program sees the connection before the station has taken it.
            EXPECT_TRUE(sims[i]->WaitForConnection(kLimit)) << "station " << i + 1;
        }
        return w;
    }

    // The request codes that a station received, in order.
    static std::vector<int> Codes(const stationsim::StationSim& sim) {
        std::vector<int> codes;
        for (const auto& request : sim.Requests()) {
            codes.push_back(request.Code());
        }
        return codes;
    }

    // The simulators are dropped only after the fixture's own teardown, so they are still there
    // while the window is taken down.
    void TearDown() override {
        StationControlTest::TearDown();
        sims.clear();
    }

    // Simulator i serves station i + 1.
    std::vector<std::unique_ptr<stationsim::StationSim>> sims;
};

TEST_F(ConnectedStationsTest, FirstConnectedStationIsShownAndUnlocksTheFunctions) {
    sims.push_back(std::make_unique<stationsim::StationSim>());
    sims.push_back(std::make_unique<stationsim::StationSim>());
    // The second station refuses, so only the first reaches state 2 and is shown.
    sims[1]->Refuse();
    TFormLanMain& w = OpenLoggedIn({{"S1", "127.0.0.1", std::to_string(sims[0]->Port())},
                                    {"S2", "127.0.0.1", std::to_string(sims[1]->Port())}});
    Choose(w.GUICONNECT1);
    ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(0) == 2 && w.ReportedState(1) == -1; }));
    EXPECT_EQ(w.ShownLink(), w.Link(0));
    EXPECT_TRUE(w.bnLanSec[0]->Down());
    EXPECT_TRUE(w.bnLanSec[0]->Reachable());
    EXPECT_FALSE(w.bnLanSec[1]->Enabled());
    EXPECT_EQ(w.TfmPortScr->BdData, w.Link(0)->PoeData.get());
    EXPECT_EQ(w.TfmBoardSet->BdData, w.Link(0)->PoeData.get());
    // Showing a station marks a board status request as pending with 10 tries.
    EXPECT_TRUE(w.Link(0)->PoeData->GetBoardPending);
    EXPECT_EQ(w.Link(0)->PoeData->GetBoardTries, 10);
    EXPECT_TRUE(w.TimerGetOtherPort->Enabled());
    EXPECT_TRUE(w.Configuration1->Enabled());

    // The second station connects on its redial: only its button comes alive.
    ASSERT_TRUE(sims[1]->Listen());
    // Five seconds of test time bring the redial of the refused station, which now finds its
    // simulator listening.
    TestSeams::AdvanceTime(5000);
    ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(1) == 2; }));
    EXPECT_EQ(w.ShownLink(), w.Link(0));
    EXPECT_TRUE(w.bnLanSec[1]->Reachable());
    EXPECT_FALSE(w.bnLanSec[1]->Down());

    // Choosing a station's button shows its link, selects it and again marks a board status
    // request with 10 tries.
    Press(w.bnLanSec[1]);
    EXPECT_EQ(w.ShownLink(), w.Link(1));
    EXPECT_EQ(w.SelectedStation(), 1);
    EXPECT_EQ(w.TfmPortScr->BdData, w.Link(1)->PoeData.get());
    EXPECT_EQ(w.Link(1)->PoeData->GetBoardTries, 10);
}

// When the shown station drops, no other connected station is shown in its place. The functions
// lock only when the last station goes, and a dropped link object stays so that it can redial.
TEST_F(ConnectedStationsTest, ShownStationDroppingClearsThePagesAndShowsNoOther) {
    TFormLanMain& w = ConnectStations(2);
    Press(w.bnLanSec[0]);
    ASSERT_EQ(w.ShownLink(), w.Link(0));

    sims[0]->CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(0) == 0; }));
    EXPECT_EQ(w.ShownLink(), nullptr);
    EXPECT_EQ(w.TfmPortScr->BdData, nullptr);
    EXPECT_FALSE(w.bnLanSec[0]->Enabled());
    EXPECT_FALSE(w.bnLanSec[0]->Down());
    EXPECT_TRUE(w.TimerGetOtherPort->Enabled()) << "station 2 is still connected";

    Press(w.bnLanSec[1]);
    EXPECT_EQ(w.ShownLink(), w.Link(1));

    sims[1]->CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(1) == 0; }));
    EXPECT_FALSE(w.TimerGetOtherPort->Enabled());
    EXPECT_FALSE(w.StationActive());
    EXPECT_FALSE(w.Configuration1->Enabled());
    EXPECT_NE(w.Link(0), nullptr) << "a dropped link stays and redials";
}

// Records every report as it reaches the window, nested ones included.
class RecordingWindow : public TFormLanMain {
  public:
    using TFormLanMain::TFormLanMain;
    // It records before passing the report on, so any report made from inside the base call lands
    // after the one that caused it.
    void SetStationState(int nStation, LinkState state) override {
        Reports.push_back({nStation, state});
        TFormLanMain::SetStationState(nStation, state);
    }
    // Pairs of 1-based station number and reported state value.
    std::vector<std::pair<int, int>> Reports;
};

TEST_F(ConnectedStationsTest, FailedSendInsideAPollTickReportsZeroOneZero) {
    sims.push_back(std::make_unique<stationsim::StationSim>());
    WriteStationList({{"S1", "127.0.0.1", std::to_string(sims[0]->Port())}});
    // Built directly instead of through Open, so the fixture's window pointer takes ownership of
    // the recording subclass.
    auto recording = std::make_unique<RecordingWindow>(nullptr);
    RecordingWindow& w = *recording;
    window = std::move(recording);
    LogIn();
    PollStation = 0;
    Choose(w.GUICONNECT1);
    ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(0) == 2; }));
    // Drops the reports made while connecting, so only those from the failed visit are compared.
    w.Reports.clear();

    TestSeams::FailNextSend();
    VisitSlot(0);
    // The failed send reports station 1 as 0, then 1, then 0 again. The last 0 leaves the station
    // disconnected, unshown and with the poll timer off.
    EXPECT_EQ(w.Reports, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 0}}));
    EXPECT_EQ(w.ReportedState(0), 0);
    EXPECT_EQ(w.ShownLink(), nullptr);
    EXPECT_EQ(w.TfmPortScr->BdData, nullptr);
    EXPECT_FALSE(w.TimerGetOtherPort->Enabled());
}

// Each tick moves the slot first and then sends to it. At 1000 ms the slot goes 0→1, so the second
// station is visited first, and slot 2 follows at 1150 ms. Five ticks then reach slot 7 at 1900 ms
// with nothing to send, and the tick at 2050 ms wraps to slot 0, the first station.
TEST_F(ConnectedStationsTest, PollVisitsStationTwoFirstWithOneCommandPerTick) {
    TFormLanMain& w = ConnectStations(3);
    for (auto& sim : sims) {
        sim->ClearRequests();
    }
    ASSERT_EQ(PollStation, 0);
    const std::size_t sends = TestSeams::SendCount();
    TestSeams::AdvanceTime(1000);
    // Exactly one command goes out per tick.
    EXPECT_EQ(TestSeams::SendCount() - sends, 1u);
    ASSERT_TRUE(sims[1]->WaitForRequests(1, kLimit));
    TestSeams::AdvanceTime(150);
    ASSERT_TRUE(sims[2]->WaitForRequests(1, kLimit));
    TestSeams::AdvanceTime(150 * 5);  // slots 3..7 hold no station
    EXPECT_EQ(PollStation, 7);
    TestSeams::AdvanceTime(150);
    ASSERT_TRUE(sims[0]->WaitForRequests(1, kLimit));
    EXPECT_EQ(TestSeams::SendCount() - sends, 3u);
    for (auto& sim : sims) {
        EXPECT_EQ(sim->RequestCount(), 1u);
    }
    EXPECT_TRUE(w.TimerGetOtherPort->Enabled());
}

TEST_F(ConnectedStationsTest, PendingRequestsGoOutFactoryBoardSettingBoardStatusThenPortStatus) {
    TFormLanMain& w = ConnectStations(1);
    csBoardData& board = *w.Link(0)->PoeData;
    const int modes[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    const int ac[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    const int dc[8] = {};
    board.BoardDataSetting(1, modes, ac, dc);
    board.FactorySetting(3);
    // All three marks are set before any visit, so the order seen below comes from the visit
    // itself.
    ASSERT_TRUE(board.FactoryPending && board.BoardSetPending && board.GetBoardPending);
    sims[0]->ClearRequests();

    // The four request codes, expected in the order the test's name gives.
    const int expected[] = {0x06, 0x04, 0x07, 0x02};
    for (std::size_t visit = 0; visit < std::size(expected); ++visit) {
        VisitSlot(0);
        ASSERT_TRUE(sims[0]->WaitForRequests(visit + 1, kLimit));
        // The reply clears the mark before the next visit.
        ASSERT_TRUE(WaitUntil([&] {
            // Visits 0 to 2 each wait for their own mark to clear. On visit 3 the inner expression
            // is false, so the wait ends at once; the port status request carries no mark here.
            return !(visit == 0   ? board.FactoryPending
                     : visit == 1 ? board.BoardSetPending
                                  : visit == 2 && board.GetBoardPending);
        }));
    }
    EXPECT_EQ(Codes(*sims[0]), std::vector<int>(std::begin(expected), std::end(expected)));
}

TEST_F(ConnectedStationsTest, GetPortAndBoardInfoOnTheShownStation) {
    TFormLanMain& w = ConnectStations(1);
    csBoardData& board = *w.Link(0)->PoeData;
    // Clears the mark left by showing the station, so the checks below see only what each request
    // sets.
    board.GetBoardPending = false;
    // Setup1 starts editing the board settings; the board status request below ends it.
    Choose(w.Setup1);
    ASSERT_TRUE(w.TfmBoardSet->Editing);

    Choose(w.PortStatus1);
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPagePortStatus);
    EXPECT_EQ(Log().back(), "Station1: Send GET PORT STATUS command!");
    EXPECT_FALSE(board.GetBoardPending);

    Press(w.BitBtnBoardSet);
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageBoardStatus);
    EXPECT_EQ(Log().back(), "Station1: Sent GET BOARD STATUS command!");
    EXPECT_TRUE(board.GetBoardPending);
    // This request marks board status with 5 tries, against 10 when a station is shown.
    EXPECT_EQ(board.GetBoardTries, 5);
    EXPECT_FALSE(w.TfmBoardSet->Editing);
}

// With a station shown, item 1 sets type 2 on the saved entry, the link and both frames, and
// nothing is sent to the station.
TEST_F(ConnectedStationsTest, ModuleChangeLaysTheShownStationOutWithoutSending) {
    TFormLanMain& w = ConnectStations(1);
    const std::size_t sends = TestSeams::SendCount();
    ChooseItem(w.cmModule, 1);
    EXPECT_EQ(w.SavedModuleType(0), 2);
    EXPECT_EQ(w.Link(0)->ModuleType, 2);
    EXPECT_EQ(w.TfmPortScr->ModuleType, 2);
    EXPECT_EQ(w.TfmBoardSet->ModuleType, 2);
    EXPECT_EQ(TestSeams::SendCount(), sends);
}

// Disconnect all closes each simulator's connection and removes every link object.
TEST_F(ConnectedStationsTest, DisconnectAllClosesEveryConnection) {
    TFormLanMain& w = ConnectStations(2);
    Choose(w.GUIDISCONNECT1);
    for (auto& sim : sims) {
        EXPECT_TRUE(sim->WaitForDisconnection(kLimit));
    }
    EXPECT_EQ(w.Link(0), nullptr);
    EXPECT_EQ(w.Link(1), nullptr);
    EXPECT_EQ(w.ShownLink(), nullptr);
}

}  // namespace
