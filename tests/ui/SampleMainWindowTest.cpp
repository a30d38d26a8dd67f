// The sample build's main window: the "Test" menu and its settings dialog with the command TR
// timer, the faster poll, "Disconnect All" at start, the unlocked station list, its own texts
// and counts, and a module type change that shows the station again.
#include <memory>
#include <string>
#include <vector>

#include "Boarddata.h"
#include "Communication.h"
#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "LanMainFixture.h"
#include "SampleLanMain.h"
#include "SampleSystemSet.h"
#include "StationParts.h"
#include "StationSim.h"
#include "Wait.h"
#include "fmClientStatus.h"

namespace {

// How long a test waits for the simulator to receive requests.
constexpr auto kLimit = std::chrono::milliseconds(5000);
// The poll interval the sample window starts with.
constexpr int kStartIntervalMs = 100;
constexpr int kCommandTRTimeMs = 300;
// How many tries a board configuration read is given.
constexpr int kTries = 8;

class SampleMainWindowTest : public LanMainFixture {
  protected:
    // Stores the sample variant in the fixture's `window`, which Choose and the other helpers act
    // on.
    TFormLanMain& OpenSample() {
        window = std::make_unique<TFormLanMain>(nullptr, SampleLanMainVariant());
        return *window;
    }

    struct DialogRun {
        std::string IntervalShown;
        std::string CommandTRShown;
        bool CommandTREditable = true;
        std::string IntervalHint;
        std::string CommandTRHint;
        // True when either edit carries a tool tip; the hint texts exist but are not expected to
        // show.
        bool HintsShown = true;  // as tool tips
    };
    // Chooses "System Set", types `interval` and presses "OK".
    DialogRun RunSystemSet(const std::string& interval) {
        DialogRun run;
        TestSeams::QueueModalAction([&](TForm& form) {
            // A reference dynamic_cast throws std::bad_cast if the modal form is not the settings
            // dialog.
            auto& dialog = dynamic_cast<TFormSampleSystemSet&>(form);
            run.IntervalShown = dialog.StationTimerSet->Text();
            run.CommandTRShown = dialog.CommandTimerSet->Text();
            // The command TR edit shows its value but cannot be reached for editing.
            run.CommandTREditable = dialog.CommandTimerSet->Reachable();
            run.IntervalHint = dialog.StationTimerSet->Hint();
            run.CommandTRHint = dialog.CommandTimerSet->Hint();
            run.HintsShown = !dialog.StationTimerSet->toolTip().isEmpty() ||
                             !dialog.CommandTimerSet->toolTip().isEmpty();
            dialog.StationTimerSet->SetText(interval);
            dialog.Button1->Click();
        });
        // Choosing the menu entry opens the dialog modally, which runs the queued action.
        Choose(window->SystemSet1);
        return run;
    }
};

// After a failed login the main menu stays hidden, yet "Login" and the "Test" menu remain. The
// dialog still changes the interval from 100 to 250 and leaves the command TR time alone.
TEST_F(SampleMainWindowTest, LockedWindowStillOffersTheSettingsDialog) {
    TFormLanMain& w = OpenSample();
    QueueLogin("wrong");
    w.OnActivate(&w);
    EXPECT_FALSE(w.gui1->Visible());
    EXPECT_TRUE(w.Login1->Reachable());
    EXPECT_TRUE(w.Test1->Visible());
    EXPECT_EQ(w.Client()->height(), 613);
    EXPECT_EQ(StationChangeInterval, kStartIntervalMs);
    EXPECT_EQ(w.CommandTRTime, kCommandTRTimeMs);

    const DialogRun run = RunSystemSet("250");
    EXPECT_EQ(run.IntervalShown, "100");
    EXPECT_EQ(run.CommandTRShown, "300");
    EXPECT_FALSE(run.CommandTREditable);
    EXPECT_EQ(run.IntervalHint, "10~1000");
    EXPECT_EQ(run.CommandTRHint, "10~1000");
    EXPECT_FALSE(run.HintsShown);
    EXPECT_EQ(StationChangeInterval, 250);
    EXPECT_EQ(w.CommandTRTime, kCommandTRTimeMs);
}

// Both ends, 10 and 1000, are accepted. 9 and 1001 are dropped silently, with no message box.
// StationChangeInterval is global, so it is reset before each case.
TEST_F(SampleMainWindowTest, SettingsDialogTakesTheIntervalFromTenToOneThousandOnly) {
    TFormLanMain& w = OpenSample();
    const struct {
        const char* Typed;
        int Interval;
    } cases[] = {{"10", 10}, {"1000", 1000}, {"9", kStartIntervalMs}, {"1001", kStartIntervalMs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        StationChangeInterval = kStartIntervalMs;
        RunSystemSet(c.Typed);
        EXPECT_EQ(StationChangeInterval, c.Interval);
        EXPECT_EQ(w.CommandTRTime, kCommandTRTimeMs);
    }
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
}

// The conversion error stops the dialog before the command TR step.
TEST_F(SampleMainWindowTest, IntervalThatIsNoNumberShowsTheErrorAndLeavesBothValues) {
    TFormLanMain& w = OpenSample();
    w.CommandTRTime = 5;  // out of range: it would stay even if the second step ran
    RunSystemSet("abc");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"'abc' is not a valid integer value."});
    EXPECT_EQ(StationChangeInterval, kStartIntervalMs);
    EXPECT_EQ(w.CommandTRTime, 5);
}

// Both entries are reachable right after login; "Disconnect All" logs once, disables itself and
// reports state 0 for all eight stations.
TEST_F(SampleMainWindowTest, LoginOffersDisconnectAllBeforeAnyConnectAll) {
    TFormLanMain& w = OpenSample();
    LogIn();
    EXPECT_TRUE(w.GUICONNECT1->Reachable());
    ASSERT_TRUE(w.GUIDISCONNECT1->Reachable());

    Choose(w.GUIDISCONNECT1);
    EXPECT_TRUE(w.GUICONNECT1->Reachable());
    EXPECT_FALSE(w.GUIDISCONNECT1->Reachable());
    EXPECT_EQ(Log(), std::vector<std::string>{"Disconnect all server"});
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.ReportedState(i), 0);
    }
}

TEST_F(SampleMainWindowTest, VersionEntryShowsTheSampleText) {
    TFormLanMain& w = OpenSample();
    LogIn();
    w.SetStationState(1, lsConnected);
    Choose(w.GUIVersion1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"PoE on TCP/IP, Sample Release Ver0.1 !"});
}

// After the first 1000 ms, the poll reaches station 1. It moves again only once a full 100 ms have
// passed: 99 ms is not enough, and one more millisecond moves it to 2.
TEST_F(SampleMainWindowTest, PollMovesOnEveryHundredMilliseconds) {
    TFormLanMain& w = OpenSample();
    LogIn();
    PollStation = 0;
    w.SetStationState(1, lsConnected);
    TestSeams::AdvanceTime(1000);
    EXPECT_EQ(PollStation, 1);
    TestSeams::AdvanceTime(kStartIntervalMs - 1);
    EXPECT_EQ(PollStation, 1);
    TestSeams::AdvanceTime(1);
    EXPECT_EQ(PollStation, 2);
}

// One connected station, shown, with its first board configuration read.
class SampleConnectedTest : public SampleMainWindowTest {
  protected:
    // The simulator starts first so its port can go into the station list before the window reads
    // it. Connect, wait for state 2, check the shown link and its eight tries, then revisit slot 0
    // and wait for the board read to finish.
    void SetUp() override {
        SampleMainWindowTest::SetUp();
        sim = std::make_unique<stationsim::StationSim>();
        WriteStationList({{"Hall", "127.0.0.1", std::to_string(sim->Port())}});
        TFormLanMain& w = OpenSample();
        LogIn();
        PollStation = 0;
        Choose(w.GUICONNECT1);
        ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(0) == 2; }));
        ASSERT_EQ(w.ShownLink(), w.Link(0));
        ASSERT_EQ(w.Link(0)->PoeData->GetBoardTries, kTries);
        VisitSlot(0);
        ASSERT_TRUE(WaitUntil([&] { return !w.Link(0)->PoeData->GetBoardPending; }));
    }
    // The fixture's teardown runs before the simulator is destroyed.
    void TearDown() override {
        SampleMainWindowTest::TearDown();
        sim.reset();
    }

    std::unique_ptr<stationsim::StationSim> sim;
};

TEST_F(SampleConnectedTest, ConnectingLeavesTheStationListEditable) {
    TFormLanMain& w = *window;
    // Pressing "Edit" must leave the enabled state of "Connect All" unchanged.
    ASSERT_TRUE(w.FrameClientStatus->bnEdit->Reachable());
    const bool connectEnabled = w.GUICONNECT1->Enabled();
    Press(w.FrameClientStatus->bnEdit);
    EXPECT_EQ(w.GUICONNECT1->Enabled(), connectEnabled);
    // Only rows of stations in state 0 are writable; station 1 is connected.
    EXPECT_TRUE(w.FrameClientStatus->AddressEd[0]->ReadOnly());
    EXPECT_FALSE(w.FrameClientStatus->AddressEd[1]->ReadOnly());
}

// Request lines are logged without a station prefix, and pressing the board set button starts a
// board read with eight tries.
TEST_F(SampleConnectedTest, RequestLinesCarryNoStationPrefixAndBoardInfoHasEightTries) {
    TFormLanMain& w = *window;
    csBoardData& board = *w.Link(0)->PoeData;
    Choose(w.PortStatus1);
    EXPECT_EQ(Log().back(), "Send GET PORT STATUS command!");

    Press(w.BitBtnBoardSet);
    EXPECT_EQ(Log().back(), "Sent GET BOARD STATUS command!");
    EXPECT_TRUE(board.GetBoardPending);
    EXPECT_EQ(board.GetBoardTries, kTries);
    EXPECT_TRUE(Logged("Read configuration parameter done!!"));
}

// Showing the station again for the new type: the port page lays out first and then shows the
// last known codes at once; the board page leaves editing and loads the station's settings.
TEST_F(SampleConnectedTest, ModuleChangeShowsTheStationAgainWithItsLastCodes) {
    TFormLanMain& w = *window;
    // Simulator port numbers start at 1, so port 9's code 2 lands in PortLedCache[8]; the wait
    // ensures the page has the reply.
    sim->SetPortLed(1, 1);
    sim->SetPortLed(9, 2);
    const std::size_t before = sim->RequestCount();
    VisitSlot(0);
    ASSERT_TRUE(sim->WaitForRequests(before + 1, kLimit));
    ASSERT_TRUE(WaitUntil([&] { return w.TfmPortScr->PortLedCache[8] == 2; }));

    // Opening setup enters editing, and the mode edit differs from the station's stored mode 1.
    Choose(w.Setup1);
    ASSERT_TRUE(w.TfmBoardSet->Editing);
    w.TfmBoardSet->ModeGroup[0]->SetItemIndex(2);  // an edit the station never got
    ASSERT_EQ(w.Link(0)->PoeData->BoardConfig.PortMode[0], 1);

    // Item 1 of cmModule is module type 2. Both pages take the type, and the port cache keeps its
    // codes. The board page drops the unsent edit back to 1, leaves editing and starts a fresh
    // read with eight tries.
    ChooseItem(w.cmModule, 1);
    EXPECT_EQ(w.Link(0)->ModuleType, 2);
    EXPECT_EQ(w.TfmPortScr->ModuleType, 2);
    EXPECT_EQ(w.TfmPortScr->PortLedCache[0], 1);
    EXPECT_EQ(w.TfmPortScr->PortLedCache[8], 2);
    EXPECT_EQ(w.TfmBoardSet->ModuleType, 2);
    EXPECT_FALSE(w.TfmBoardSet->Editing);
    EXPECT_EQ(w.TfmBoardSet->bnSetEnable->Caption(), "Set Enable");
    EXPECT_EQ(w.TfmBoardSet->ModeGroup[0]->ItemIndex(), 1);
    EXPECT_TRUE(w.Link(0)->PoeData->GetBoardPending);
    EXPECT_EQ(w.Link(0)->PoeData->GetBoardTries, kTries);
}

}  // namespace
