// What a connected station link does with its station's replies: the station picture from the
// system power mode, the pages it binds when shown and refreshes while shown, its status log
// lines, and the requests that wait across a reconnection.
#include <algorithm>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "ProtocolDoubles.h"

namespace {

using Calls = std::vector<std::string>;

class StationPagesTest : public StationLinkFixture {
  protected:
    // Shows the connected station and waits until the reply to one GET PORT STATUS has been
    // handled (the shown station's port page refreshes after each one).
    void ShowAndPoll() {
        AttachPages();
        Connect();
        link->ShowStation();
        viewCalls.clear();
        ASSERT_GT(link->TransFun->SendGetPortStatus(), 0);
        ASSERT_TRUE(WaitUntil([&] { return Refreshes() == 1; }));
    }
    int Refreshes() const {
        return static_cast<int>(std::count(viewCalls.begin(), viewCalls.end(), "port Refresh"));
    }
};

struct PictureCase {
    const char* name;
    int ModuleType;
    unsigned char Status8;  // 48 V and fan bits of the modules
    unsigned char Status9;  // module presence
    int SysPowerMode;
    std::vector<int> Pictures;  // reported since the connection was made
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class StationPictureTest : public StationPagesTest,
                           public ::testing::WithParamInterface<PictureCase> {};

// A connected station shows orange until its first port status reply has worked out the
// system power mode, then green or red.
TEST_P(StationPictureTest, FollowsThePowerMode) {
    const PictureCase& c = GetParam();
    sim.SetPowerBits(0x80, c.Status8);
    sim.SetModulePresence(c.Status9);
    link->ModuleType = c.ModuleType;
    ShowAndPoll();
    EXPECT_EQ(link->PoeData->PortScrInfo.SysPowerMode, c.SysPowerMode);
    EXPECT_EQ(window.Pictures, c.Pictures);
}

INSTANTIATE_TEST_SUITE_P(
    PowerCodes, StationPictureTest,
    ::testing::Values(PictureCase{"AllGood", 3, 0xCB, 5, 1, {3, 1}},
                      PictureCase{"ModuleOneFanFault", 3, 0x4B, 5, 2, {3, 2}},
                      PictureCase{"Module3FaultCountsForType3", 3, 0xC3, 5, 2, {3, 2}},
                      PictureCase{"Module3FaultIgnoredForType2", 2, 0xC3, 5, 1, {3, 1}},
                      PictureCase{"Module2FaultIgnoredForType1", 1, 0xC8, 5, 1, {3, 1}},
                      PictureCase{"Module2AbsentIsNoFault", 2, 0xC0, 2, 1, {3, 1}},
                      PictureCase{"TypeOutside1To3KeepsOrange", 0, 0x00, 5, 0, {3}}),
    CaseName());

TEST_F(StationPagesTest, PictureIsReportedOnlyWhenItChanges) {
    ShowAndPoll();
    ASSERT_GT(link->TransFun->SendGetPortStatus(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Refreshes() == 2; }));
    EXPECT_EQ(window.Pictures, (std::vector<int>{3, 1}));

    sim.CloseConnection();
    ASSERT_TRUE(WaitForReports(lsDisconnected, 1));
    EXPECT_EQ(window.Pictures, (std::vector<int>{3, 1, 3}));
}

TEST_F(StationPagesTest, ShowingAnUnconnectedStationDoesNothing) {
    AttachPages();
    viewCalls.clear();
    link->ShowStation();
    EXPECT_TRUE(viewCalls.empty());
    EXPECT_TRUE(window.Calls.empty());
    EXPECT_FALSE(link->Displayed);
    EXPECT_FALSE(link->PoeData->GetBoardPending);
}

TEST_F(StationPagesTest, ShowingBindsAndLaysOutThePagesAndAsksForTheBoardConfiguration) {
    AttachPages();
    Connect();
    link->ModuleType = 2;
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        viewCalls.clear();
        window.Clear();
        link->PoeData->GetBoardTries = 1;
        link->ShowStation();
        EXPECT_EQ(viewCalls, (Calls{"port ClearDisplay", "board SetBoardData", "port SetBoardData",
                                    "port SetModuleType 2", "board SetModuleType 2",
                                    "window ShowModuleItem 1"}));
        EXPECT_EQ(portView.BoardData, link->PoeData.get());
        EXPECT_EQ(boardView.BoardData, link->PoeData.get());
        EXPECT_TRUE(link->Displayed);
        EXPECT_TRUE(link->PoeData->GetBoardPending);
        EXPECT_EQ(link->PoeData->GetBoardTries, 10);
    }
}

TEST_F(StationPagesTest, ShownStationReloadsItsBoardPageOnTheBoardConfigurationReply) {
    ShowAndPoll();
    window.Clear();
    viewCalls.clear();
    ASSERT_EQ(link->TransFun->SendGetBoardStatus(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !link->PoeData->GetBoardPending; }));
    EXPECT_EQ(viewCalls, Calls{"board LoadFromBoard"});
    EXPECT_EQ(window.Lines,
              std::vector<std::string>{"Station3: Read configuration parameter done!!"});
    EXPECT_EQ(link->PoeData->BoardConfig.PortMode[23], 1) << "the factory board reads Auto";
}

TEST_F(StationPagesTest, StationThatLeftTheConnectedStateIsNoLongerShown) {
    ShowAndPoll();
    sim.CloseConnection();
    ASSERT_TRUE(WaitForReports(lsDisconnected, 1));
    EXPECT_FALSE(link->Displayed);

    Redial();
    ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
    viewCalls.clear();
    link->PoeData->PortScrInfo.SysPowerMode = 0;
    ASSERT_GT(link->TransFun->SendGetPortStatus(), 0);
    ASSERT_TRUE(WaitUntil([&] { return link->PoeData->PortScrInfo.SysPowerMode != 0; }));
    ASSERT_EQ(link->TransFun->SendGetBoardStatus(), 1);
    ASSERT_TRUE(WaitUntil([&] { return link->PoeData->BoardConfig.PortMode[0] == 1; }));
    EXPECT_TRUE(viewCalls.empty());
}

// A request still pending when the connection ended goes out after the reconnection with the
// tries it had left; the reconnection clears only the board records.
TEST_F(StationPagesTest, PendingRequestGoesOutAfterTheReconnectionWithItsTriesLeft) {
    Connect();
    sim.SetSilent(true);
    link->PoeData->FactorySetting(3);
    ASSERT_EQ(link->PoeData->FactoryTries, 5);
    for (int send = 1; send <= 2; ++send) {
        ASSERT_EQ(link->TransFun->SendFactorySetting(), 1);
    }
    ASSERT_TRUE(sim.WaitForRequests(2, kSimLimit));
    sim.CloseConnection();
    ASSERT_TRUE(WaitForReports(lsDisconnected, 1));

    sim.SetSilent(false);
    sim.ClearRequests();
    Redial();
    ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
    EXPECT_TRUE(link->PoeData->FactoryPending);
    EXPECT_EQ(link->PoeData->FactoryTries, 3);
    EXPECT_EQ(link->PoeData->BoardConfig.PortMode[0], 0);

    window.Clear();
    ASSERT_EQ(link->TransFun->SendFactorySetting(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !link->PoeData->FactoryPending; }));
    EXPECT_EQ(link->PoeData->FactoryTries, 0);
    ASSERT_EQ(sim.Requests().size(), 1u);
    EXPECT_EQ(sim.Requests()[0].Code(), 0x06);
    EXPECT_EQ(window.Lines, std::vector<std::string>{"Station3: Factory setting restored!!"});
}

TEST_F(StationPagesTest, BoardDataAndTransmitterLinesCarryTheStationPrefix) {
    Connect();
    window.Clear();
    const int modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int ac[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int dc[8] = {};
    ASSERT_EQ(link->PoeData->BoardDataSetting(2, modes, ac, dc), 1);
    link->PoeData->BoardSetTries = 1;
    ASSERT_GT(link->PoeData->TransBoardSetting(), 0);
    ASSERT_TRUE(WaitUntil([&] { return window.Lines.size() == 3; }));
    EXPECT_EQ(window.Lines, (std::vector<std::string>{"Station3: Send BOARD SETTING command!",
                                                      "Station3: BOARD setting is not response!!",
                                                      "Station3: Set configuration done!!"}));
    EXPECT_EQ(sim.Board().mode[8], stationsim::kModeAuto);
}

}  // namespace
