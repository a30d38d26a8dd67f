// What a connected station link does with its station's replies: the station picture from the
// system power mode, the pages it binds when shown and refreshes while shown, its status log
// lines, and the requests that wait across a reconnection.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BuildRows.h"
#include "LinkFixture.h"
#include "ProtocolDoubles.h"

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint8_t kFactoryRestoredReply = 0xA6;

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

// Where the builds differ: the order of showing a station, the tries of each request, and the
// prefix of the station's lines.
class StationPagesBuildTest : public StationPagesTest,
                              public ::testing::WithParamInterface<BuildRow> {
  protected:
    void SetUp() override { UseLink(GetParam().Link); }
};

TEST_P(StationPagesBuildTest, ShowingBindsAndLaysOutThePagesAndAsksForTheBoardConfiguration) {
    const BuildRow& row = GetParam();
    AttachPages();
    Connect();
    link->ModuleType = 2;
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        viewCalls.clear();
        window.Clear();
        link->PoeData->GetBoardTries = 1;
        link->ShowStation();
        EXPECT_EQ(viewCalls, row.ShowingCalls);
        EXPECT_EQ(portView.BoardData, link->PoeData.get());
        EXPECT_EQ(boardView.BoardData, link->PoeData.get());
        EXPECT_TRUE(link->Displayed);
        EXPECT_TRUE(link->PoeData->GetBoardPending);
        EXPECT_EQ(link->PoeData->GetBoardTries, row.ShownBoardStatusTries);
    }
}

// Each unanswered request goes out on as many sends as it has tries; the last adds the
// no-answer line and clears the mark.
TEST_P(StationPagesBuildTest, UnansweredRequestsGoOutOnceATryThenSaySo) {
    const BuildRow& row = GetParam();
    const int modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int off[8] = {};
    const struct {
        const char* Name;
        std::function<void(TFmComm&)> Mark;
        std::function<int(TFmComm&)> Send;
        bool csBoardData::*Pending;
        int Tries;
        std::string NoAnswerLine;
    } cases[] = {
        {"factory setting", [](TFmComm& l) { l.PoeData->FactorySetting(3); },
         [](TFmComm& l) { return l.TransFun->SendFactorySetting(); }, &csBoardData::FactoryPending,
         row.FactoryTries, row.Prefix + "Factory setting is no response!!"},
        {"board setting", [&](TFmComm& l) { l.PoeData->BoardDataSetting(1, modes, off, off); },
         [](TFmComm& l) { return l.PoeData->TransBoardSetting(); }, &csBoardData::BoardSetPending,
         row.BoardSetTries, row.Prefix + "BOARD setting is not response!!"},
        {"board status of a shown station", [](TFmComm& l) { l.ShowStation(); },
         [](TFmComm& l) { return l.TransFun->SendGetBoardStatus(); }, &csBoardData::GetBoardPending,
         row.ShownBoardStatusTries, row.Prefix + "GET BOARD STATUS is not response!!"},
    };
    Connect();
    sim.SetSilent(true);
    int sends = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A read between the cases keeps the silent station from being dropped.
        sim.SendGarbage(1);
        ASSERT_TRUE(WaitUntil([&] { return link->ClientFun->NoReplyCount == 0; }));
        csBoardData& board = *link->PoeData;
        c.Mark(*link);
        window.Clear();
        for (int send = 1; send < c.Tries; ++send) {
            c.Send(*link);
            EXPECT_TRUE(board.*c.Pending) << "send " << send;
        }
        EXPECT_EQ(window.LineCount(c.NoAnswerLine), 0);
        c.Send(*link);
        EXPECT_FALSE(board.*c.Pending);
        EXPECT_EQ(window.LineCount(c.NoAnswerLine), 1);
        sends += c.Tries;
    }
    // All of which reached the station.
    EXPECT_TRUE(sim.WaitForRequests(static_cast<std::size_t>(sends), kSimLimit));
}

// The lines of the board data, of the transmitter and of a reply nobody asked for.
TEST_P(StationPagesBuildTest, StationLinesCarryTheBuildsPrefix) {
    const std::string& prefix = GetParam().Prefix;
    Connect();
    window.Clear();
    const int modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int ac[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int dc[8] = {};
    ASSERT_EQ(link->PoeData->BoardDataSetting(2, modes, ac, dc), 1);
    link->PoeData->BoardSetTries = 1;
    ASSERT_GT(link->PoeData->TransBoardSetting(), 0);
    ASSERT_TRUE(WaitUntil([&] { return window.Lines.size() == 3; }));
    EXPECT_EQ(window.Lines, (std::vector<std::string>{prefix + "Send BOARD SETTING command!",
                                                      prefix + "BOARD setting is not response!!",
                                                      prefix + "Set configuration done!!"}));
    EXPECT_EQ(sim.Board().mode[8], stationsim::kModeAuto);

    window.Clear();
    sim.SendReply(kFactoryRestoredReply);
    ASSERT_TRUE(WaitUntil([&] { return !window.Lines.empty(); }));
    EXPECT_EQ(window.Lines, std::vector<std::string>{prefix + "Factory setting restored!!"});
}

INSTANTIATE_TEST_SUITE_P(Builds, StationPagesBuildTest, ::testing::ValuesIn(BuildRows()),
                         CaseName());

}  // namespace
