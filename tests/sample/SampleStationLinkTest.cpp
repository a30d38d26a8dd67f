// The sample build's station side on real loopback connections: the looser drop of a silent
// station, 8 tries of every pending request, the status log lines without the station prefix
// (and with "Station N " inside the transmit failure and watchdog lines), and the order in
// which a shown station lays its pages out before binding them.
#include <functional>
#include <string>
#include <vector>

#include "../link/FullListener.h"
#include "../link/LinkFixture.h"
#include "Boarddata.h"
#include "Generalfun.h"

namespace {

using Calls = std::vector<std::string>;

constexpr int kUnansweredSendsAllowed = 30;
constexpr int kTries = 8;
constexpr int kPortStatusBytes = 10;
constexpr std::uint8_t kFactoryRestoredReply = 0xA6;

class SampleStationLinkTest : public StationLinkFixture {
  protected:
    int SendPortStatus() { return link->TransFun->SendGetPortStatus(); }
};

TEST_F(SampleStationLinkTest, SilentStationIsDroppedOnTheThirtyFirstSendAndRedialled) {
    EXPECT_EQ(kNoReplyLimit, kUnansweredSendsAllowed);
    Connect();
    sim.SetSilent(true);
    window.Clear();
    for (int send = 1; send <= kUnansweredSendsAllowed; ++send) {
        ASSERT_EQ(SendPortStatus(), kPortStatusBytes) << "send " << send;
    }
    ASSERT_TRUE(sim.WaitForRequests(kUnansweredSendsAllowed, kSimLimit));
    EXPECT_TRUE(window.Calls.empty());

    // The drop sends nothing; the link did not take the frame, and says so with its number.
    EXPECT_EQ(SendPortStatus(), 0);
    EXPECT_EQ(window.Calls, (Calls{"state 3 0", "line Station 3 Transmitting is fail!"}));
    ASSERT_TRUE(sim.WaitForDisconnection(kSimLimit));
    EXPECT_EQ(sim.RequestCount(), static_cast<std::size_t>(kUnansweredSendsAllowed));

    sim.SetSilent(false);
    Redial();
    EXPECT_TRUE(WaitUntil([&] { return Connected(); }));
}

TEST_F(SampleStationLinkTest, AReadBetweenSendsStartsTheCountAgain) {
    Connect();
    sim.SetSilent(true);
    for (int send = 1; send <= kUnansweredSendsAllowed; ++send) {
        ASSERT_EQ(SendPortStatus(), kPortStatusBytes);
    }
    sim.SendGarbage(3);
    ASSERT_TRUE(WaitUntil([&] { return link->ClientFun->NoReplyCount == 0; }));
    window.Clear();
    for (int send = 1; send <= kUnansweredSendsAllowed; ++send) {
        ASSERT_EQ(SendPortStatus(), kPortStatusBytes) << "send " << send << " after the read";
    }
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(window.Calls.empty());
}

// Each unanswered request goes out on 8 sends; the eighth adds the no-answer line, without a
// station number, and clears the mark.
TEST_F(SampleStationLinkTest, UnansweredRequestsGoOutEightTimesThenSaySoWithoutStationNumber) {
    const int modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int off[8] = {};
    const struct {
        const char* Name;
        std::function<void(csBoardData&)> Mark;
        std::function<int(TFmComm&)> Send;
        bool csBoardData::*Pending;
        const char* NoAnswerLine;
    } cases[] = {
        {"factory setting", [](csBoardData& board) { board.FactorySetting(3); },
         [](TFmComm& l) { return l.TransFun->SendFactorySetting(); }, &csBoardData::FactoryPending,
         "Factory setting is no response!!"},
        {"board setting", [&](csBoardData& board) { board.BoardDataSetting(1, modes, off, off); },
         [](TFmComm& l) { return l.PoeData->TransBoardSetting(); }, &csBoardData::BoardSetPending,
         "BOARD setting is not response!!"},
        {"board status",
         [](csBoardData& board) {
             board.GetBoardPending = true;
             board.GetBoardTries = kTries;
         },
         [](TFmComm& l) { return l.TransFun->SendGetBoardStatus(); }, &csBoardData::GetBoardPending,
         "GET BOARD STATUS is not response!!"},
    };
    Connect();
    sim.SetSilent(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        csBoardData& board = *link->PoeData;
        c.Mark(board);
        window.Clear();
        for (int send = 1; send < kTries; ++send) {
            c.Send(*link);
            EXPECT_TRUE(board.*c.Pending) << "send " << send;
        }
        EXPECT_EQ(window.LineCount(c.NoAnswerLine), 0);
        c.Send(*link);
        EXPECT_FALSE(board.*c.Pending);
        EXPECT_EQ(window.LineCount(c.NoAnswerLine), 1);
    }
    EXPECT_EQ(kFactoryTries, kTries);
    EXPECT_EQ(kBoardSetTries, kTries);
    // Eight of each, all of which reached the station.
    EXPECT_TRUE(sim.WaitForRequests(3 * kTries, kSimLimit));
}

TEST_F(SampleStationLinkTest, StationRepliesAreLoggedWithoutStationPrefix) {
    Connect();
    window.Clear();
    sim.SendReply(kFactoryRestoredReply);
    ASSERT_TRUE(WaitUntil([&] { return !window.Lines.empty(); }));
    EXPECT_EQ(window.Lines, std::vector<std::string>{"Factory setting restored!!"});
}

TEST_F(SampleStationLinkTest, WatchdogLineNamesTheStationInsideTheText) {
    link = std::make_unique<TFmComm>(window, 4);
    FullListener gone;
    ASSERT_TRUE(link->OpenLan("", kLoopback, gone.Port()));
    TestSeams::AdvanceTime(30000);
    EXPECT_EQ(window.Calls, (Calls{"line Station 5 Timer is Over", "image 5 3", "state 5 -1"}));
    EXPECT_EQ(link->LanState, lsFailed);
}

TEST_F(SampleStationLinkTest, ShowingSetsTheTypeBeforeBindingAndAsksEightTimes) {
    AttachPages();
    Connect();
    link->ModuleType = 2;
    viewCalls.clear();
    window.Clear();
    link->ShowStation();
    EXPECT_EQ(viewCalls,
              (Calls{"port ClearDisplay", "port SetModuleType 2", "board SetModuleType 2",
                     "window ShowModuleItem 1", "board SetBoardData", "port SetBoardData"}));
    EXPECT_TRUE(link->Displayed);
    EXPECT_TRUE(link->PoeData->GetBoardPending);
    EXPECT_EQ(link->PoeData->GetBoardTries, kTries);
}

}  // namespace
