// The station link's state machine on real loopback connections: what it reports to the main
// window for each event, the watchdog, the redials, the drop of a silent station and the
// failures that nest inside a send or a receive.
#include <string>
#include <vector>

#include "BuildRows.h"
#include "Exception.h"
#include "FullListener.h"
#include "LinkFixture.h"
#include "ProtocolDoubles.h"

namespace {

using Calls = std::vector<std::string>;

const std::string kWatchdogText = "Station3: Timer is Over";
const std::string kTransmitFailText = "Station3: Transmitting is fail!";
constexpr int kPortStatusBytes = 10;

class StationLinkTest : public StationLinkFixture {
  protected:
    void SetUp() override { sim.SetPortClass(1, kPortOneClass, 0); }

    int SendPortStatus() { return link->TransFun->SendGetPortStatus(); }
    // The link is connected, its station gets what it sends and its answer is decoded.
    void ExpectWorkingConnection() {
        ASSERT_TRUE(Connected());
        int& portOneClass = link->PoeData->PortScrInfo.PortClass[0];
        portOneClass = 0;
        EXPECT_EQ(SendPortStatus(), kPortStatusBytes);
        EXPECT_TRUE(WaitUntil([&] { return portOneClass == kPortOneClass; }));
    }

    // The next redial tick connects the link again, and the connection works.
    void ReconnectsOnTheRedial() {
        Redial();
        ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
        ExpectWorkingConnection();
    }

    static constexpr int kPortOneClass = 3;
};

TEST_F(StationLinkTest, NewLinkReportsNothingAndItsRowShowsConnecting) {
    EXPECT_EQ(link->StationNo, kStationNo);
    EXPECT_EQ(link->ModuleType, 3);
    AttachPages();
    EXPECT_EQ(viewCalls, Calls{"list StationLED 3 1"});
    EXPECT_EQ(link->LanState, lsDisconnected);
    TestSeams::AdvanceTime(60000);
    EXPECT_TRUE(window.Calls.empty());
    EXPECT_EQ(sim.ConnectionCount(), 0u);
}

TEST_F(StationLinkTest, ConnectClearsTheBoardDataButKeepsPendingRequests) {
    link->PoeData->BoardConfig.PortMode[5] = 2;
    link->PoeData->PortScrInfo.PortLed[5] = 3;
    link->PoeData->FactoryPending = true;
    link->PoeData->FactoryTries = 4;
    ASSERT_TRUE(Open());
    const unsigned char stray[] = {0x11, 0x22};
    link->RxBuffer->Write(stray, sizeof stray);
    ASSERT_EQ(link->RxBuffer->DataCount(), 1);

    ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
    EXPECT_EQ(window.Calls, (Calls{"image 3 3", "state 3 2"}));
    EXPECT_EQ(link->PoeData->BoardConfig.PortMode[5], 0);
    EXPECT_EQ(link->PoeData->PortScrInfo.PortLed[5], 0);
    EXPECT_EQ(link->RxBuffer->DataCount(), 0);
    EXPECT_TRUE(link->PoeData->FactoryPending);
    EXPECT_EQ(link->PoeData->FactoryTries, 4);
}

TEST_F(StationLinkTest, RefusedStationIsRedialledEveryFiveSeconds) {
    sim.Refuse();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WaitForReports(lsFailed, 1));
    EXPECT_EQ(window.Calls, (Calls{"image 3 3", "state 3 -1"}));
    for (int redial = 2; redial <= 4; ++redial) {
        SCOPED_TRACE("redial " + std::to_string(redial));
        TestSeams::AdvanceTime(4999);
        DrainEvents();
        EXPECT_EQ(window.Count(lsFailed), redial - 1);
        TestSeams::AdvanceTime(1);
        ASSERT_TRUE(WaitForReports(lsFailed, redial));
    }
    // The picture is reported once; the state after every refusal.
    EXPECT_EQ(window.Pictures, std::vector<int>{3});

    ASSERT_TRUE(sim.Listen());
    ReconnectsOnTheRedial();
}

TEST_F(StationLinkTest, WatchdogEndsAnAttemptWithoutOutcomeAndTheRedialFollows) {
    FullListener gone;
    ASSERT_TRUE(link->OpenLan("", kLoopback, gone.Port()));
    TestSeams::AdvanceTime(29999);
    DrainEvents();
    EXPECT_TRUE(window.Calls.empty());

    TestSeams::AdvanceTime(1);
    EXPECT_EQ(window.Calls, (Calls{"line " + kWatchdogText, "image 3 3", "state 3 -1"}));

    // The redial starts a new attempt, which the watchdog guards in turn.
    Redial();
    TestSeams::AdvanceTime(29999);
    DrainEvents();
    EXPECT_EQ(window.LineCount(kWatchdogText), 1);
    TestSeams::AdvanceTime(1);
    EXPECT_EQ(window.LineCount(kWatchdogText), 2);
    EXPECT_EQ(window.Count(lsFailed), 2);
}

TEST_F(StationLinkTest, StationThatEndsTheConnectionIsRedialledFiveSecondsLater) {
    const struct {
        const char* Name;
        void (stationsim::StationSim::*End)();
        int State;
    } cases[] = {
        {"orderly close", &stationsim::StationSim::CloseConnection, lsDisconnected},
        {"reset", &stationsim::StationSim::ResetConnection, lsFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!Connected()) {
            Connect();
        }
        const std::size_t connections = sim.ConnectionCount();
        window.Clear();
        (sim.*c.End)();
        ASSERT_TRUE(WaitForReports(c.State, 1));
        EXPECT_EQ(window.States, std::vector<int>{c.State});

        TestSeams::AdvanceTime(4999);
        DrainEvents();
        EXPECT_EQ(sim.ConnectionCount(), connections);
        TestSeams::AdvanceTime(1);
        ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
        EXPECT_TRUE(sim.WaitForConnections(connections + 1, kSimLimit));
        ExpectWorkingConnection();
    }
}

// 600 bytes in one write reach the ring in one read, which overflows it.
TEST_F(StationLinkTest, StationThatOnceSent600BytesInOneGoIsStillHeard) {
    Connect();
    window.Clear();
    sim.SendGarbage(600);
    ASSERT_TRUE(WaitUntil([&] { return link->RxBuffer->DataCount() > 0; }));
    for (int reply = 1; reply <= 3; ++reply) {
        SCOPED_TRACE("reply " + std::to_string(reply));
        ExpectWorkingConnection();
    }
    // The overflow is silent and the connection stays up.
    EXPECT_TRUE(window.Lines.empty());
    EXPECT_TRUE(window.States.empty());
}

TEST_F(StationLinkTest, FailureInsideASendOrReceiveReportsDisconnectedConnectingDisconnected) {
    const struct {
        const char* Name;
        bool Send;
    } cases[] = {{"send", true}, {"receive", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!Connected()) {
            Connect();
        }
        window.Clear();
        if (c.Send) {
            TestSeams::FailNextSend();
            EXPECT_EQ(SendPortStatus(), 0);
            EXPECT_EQ(window.Lines, std::vector<std::string>{kTransmitFailText});
        } else {
            TestSeams::FailNextReceive();
            sim.SendGarbage(4);
            ASSERT_TRUE(WaitForReports(lsDisconnected, 2));
            EXPECT_EQ(link->RxBuffer->DataCount(), 0) << "the failed read handed bytes on";
        }
        EXPECT_EQ(window.States, (std::vector<int>{0, 1, 0}));
        // The watchdog of the restart ended with the second close; the redial runs.
        EXPECT_FALSE(link->CtTimer.Enabled());
        EXPECT_TRUE(link->ReLanTimer.Enabled());
        ReconnectsOnTheRedial();
        TestSeams::AdvanceTime(30000);
        EXPECT_EQ(window.LineCount(kWatchdogText), 0);
    }
}

TEST_F(StationLinkTest, OpenLanOnAConnectedLinkOnlyResetsTheRingAndStoresTheParameters) {
    Connect();
    window.Clear();
    const unsigned char stray[] = {0x11, 0x22};
    link->RxBuffer->Write(stray, sizeof stray);
    EXPECT_FALSE(link->OpenLan("", "127.0.0.2", 4321));
    EXPECT_EQ(link->RxBuffer->DataCount(), 0);
    EXPECT_EQ(link->Address, "127.0.0.2");
    EXPECT_EQ(link->Port, 4321);
    DrainEvents();
    EXPECT_TRUE(window.Calls.empty());
    EXPECT_EQ(sim.ConnectionCount(), 1u);
    ExpectWorkingConnection();
}

TEST_F(StationLinkTest, DeletingALinkReportsNothing) {
    enum class Before { Connected, RedialPending, AttemptPending };
    const struct {
        const char* Name;
        Before State;
    } cases[] = {{"connected", Before::Connected},
                 {"failed, redial pending", Before::RedialPending},
                 {"redialled, attempt and watchdog pending", Before::AttemptPending}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        window.Clear();
        link = std::make_unique<TFmComm>(window, kIndex);
        if (c.State == Before::Connected) {
            Connect();
        } else {
            sim.Refuse();
            ASSERT_TRUE(Open());
            ASSERT_TRUE(WaitForReports(lsFailed, 1));
            if (c.State == Before::AttemptPending) {
                Redial();
                ASSERT_TRUE(link->CtTimer.Enabled());
            }
        }
        window.Clear();
        link.reset();
        TestSeams::AdvanceTime(30000 + 5000);
        DrainEvents();
        EXPECT_TRUE(window.Calls.empty());
        EXPECT_TRUE(sim.WaitForDisconnection(kSimLimit));
    }
}

TEST_F(StationLinkTest, FirstOpeningThatCannotStartThrowsToTheCaller) {
    EXPECT_THROW(link->OpenLan("", "station-three", sim.Port()), ESocketError);
    EXPECT_FALSE(link->CtTimer.Enabled());
}

// A redial that the system refuses to even start counts as a refused opening: the link has
// no socket client until the next redial, 5 s later, which tries again.
TEST_F(StationLinkTest, RedialThatCannotStartTriesAgainFiveSecondsLater) {
    Connect();
    link->SetLanParam("", "station-three", sim.Port());
    sim.CloseConnection();
    ASSERT_TRUE(WaitForReports(lsDisconnected, 1));
    Redial();
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
    EXPECT_EQ(link->ClientFun, nullptr);
    EXPECT_TRUE(link->ReLanTimer.Enabled());
    const unsigned char byte = 0;
    EXPECT_EQ(link->SendData(&byte, 1), -1);
    window.Clear();
    link->CloseLan();
    EXPECT_TRUE(window.Calls.empty());

    Redial();
    EXPECT_EQ(link->ClientFun, nullptr);
    link->SetLanParam("", kLoopback, sim.Port());
    ReconnectsOnTheRedial();
}

// A general error reported while connected closes the connection (whose disconnect arms a
// redial) and starts a new attempt at once. Whichever comes first, the redial tick or the new
// connection, the link ends up connected and stays so.
TEST_F(StationLinkTest, RestartAfterAGeneralErrorOutlivesTheRedialItArmed) {
    const struct {
        const char* Name;
        bool TickFirst;
    } cases[] = {{"redial tick while the new attempt runs", true},
                 {"redial tick after the new connection", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!Connected()) {
            Connect();
        }
        const std::size_t connections = sim.ConnectionCount();
        window.Clear();
        link->LanEvent(lsFailed, eeGeneral);
        EXPECT_EQ(window.States, (std::vector<int>{0, 1}));
        if (c.TickFirst) {
            Redial();
            ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
            Redial();
        }
        ASSERT_TRUE(sim.WaitForConnections(connections + 1, kSimLimit));
        TestSeams::AdvanceTime(30000 + 5000);
        DrainEvents();
        EXPECT_EQ(window.States, (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(window.Lines.empty());
        EXPECT_EQ(sim.ConnectionCount(), connections + 1);
        ExpectWorkingConnection();
    }
}

// The watchdog gives up on an attempt that then connects before the redial is due: the
// connection stands and the redial does not replace it.
TEST_F(StationLinkTest, ConnectionMadeJustAfterTheWatchdogOutlivesTheRedial) {
    ASSERT_TRUE(Open());
    TestSeams::AdvanceTime(30000);
    ASSERT_EQ(window.Calls, (Calls{"line " + kWatchdogText, "image 3 3", "state 3 -1"}));
    ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
    ASSERT_TRUE(sim.WaitForConnection(kSimLimit));
    Redial();
    DrainEvents();
    EXPECT_EQ(window.States, (std::vector<int>{-1, 2}));
    EXPECT_EQ(sim.ConnectionCount(), 1u);
    ExpectWorkingConnection();
}

// A station that took the connection but reads nothing: with the socket's buffers full every
// send would block, and the transmitter makes its ten attempts back to back, then says so.
TEST_F(StationLinkTest, TransmitterTriesTenTimesWhileEverySendWouldBlock) {
    const NonReadingListener station;
    ASSERT_TRUE(link->OpenLan("", kLoopback, station.Port()));
    ASSERT_TRUE(WaitUntil([&] { return Connected(); }));
    const std::string chunk(1 << 20, 'x');
    int filled = 0;
    for (int chunks = 0; chunks < 256 && filled >= 0; ++chunks) {
        filled = link->ClientFun->WinSocket->SendBuf(chunk.data(), static_cast<int>(chunk.size()));
    }
    ASSERT_EQ(filled, -1) << "the socket's buffers never filled";
    window.Clear();

    const std::size_t sends = TestSeams::SendCount();
    EXPECT_EQ(SendPortStatus(), -1);
    EXPECT_EQ(TestSeams::SendCount() - sends, 10u);
    EXPECT_EQ(link->ClientFun->NoReplyCount, 10);
    EXPECT_EQ(window.Calls, Calls{"line " + kTransmitFailText});
}

TEST_F(StationLinkTest, TransmitterSendsNothingWhileTheLinkIsNotConnected) {
    EXPECT_EQ(SendPortStatus(), -1);
    link->PoeData->FactoryPending = true;
    link->PoeData->FactoryTries = 5;
    EXPECT_EQ(link->TransFun->SendFactorySetting(), 1);
    EXPECT_TRUE(window.Calls.empty());
}

// Where the builds differ: how many unanswered sends a station gets, and how the lines name it.
class StationLinkBuildTest : public StationLinkTest,
                             public ::testing::WithParamInterface<BuildRow> {
  protected:
    void SetUp() override {
        StationLinkTest::SetUp();
        UseLink(GetParam().Link);
    }
};

TEST_P(StationLinkBuildTest, SilentStationIsDroppedOnTheSendPastTheAllowedAndRedialled) {
    const BuildRow& row = GetParam();
    Connect();
    sim.SetSilent(true);
    window.Clear();
    for (int send = 1; send <= row.AllowedSends; ++send) {
        ASSERT_EQ(SendPortStatus(), kPortStatusBytes) << "send " << send;
    }
    ASSERT_TRUE(sim.WaitForRequests(static_cast<std::size_t>(row.AllowedSends), kSimLimit));
    EXPECT_TRUE(window.Calls.empty());

    // The drop itself reports nothing; the close it makes reports the state, and the frame that
    // the link did not take is reported as a failed transmission.
    EXPECT_EQ(SendPortStatus(), 0);
    EXPECT_EQ(window.Calls, (Calls{"state 3 0", "line " + row.TransmitFailLine}));
    ASSERT_TRUE(sim.WaitForDisconnection(kSimLimit));
    EXPECT_EQ(sim.RequestCount(), static_cast<std::size_t>(row.AllowedSends));

    sim.SetSilent(false);
    ReconnectsOnTheRedial();
}

TEST_P(StationLinkBuildTest, AReadBetweenSendsStartsTheCountAgain) {
    const BuildRow& row = GetParam();
    Connect();
    sim.SetSilent(true);
    for (int send = 1; send <= row.AllowedSends; ++send) {
        ASSERT_EQ(SendPortStatus(), kPortStatusBytes);
    }
    sim.SendGarbage(3);
    ASSERT_TRUE(WaitUntil([&] { return link->ClientFun->NoReplyCount == 0; }));
    window.Clear();
    for (int send = 1; send <= row.AllowedSends; ++send) {
        ASSERT_EQ(SendPortStatus(), kPortStatusBytes) << "send " << send << " after the read";
    }
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(window.Calls.empty());
}

TEST_P(StationLinkBuildTest, WatchdogLineNamesTheStation) {
    link = std::make_unique<TFmComm>(window, 4, GetParam().Link);
    FullListener gone;
    ASSERT_TRUE(link->OpenLan("", kLoopback, gone.Port()));
    TestSeams::AdvanceTime(30000);
    EXPECT_EQ(window.Calls, (Calls{"line " + GetParam().WatchdogLine, "image 5 3", "state 5 -1"}));
    EXPECT_EQ(link->LanState, lsFailed);
}

INSTANTIATE_TEST_SUITE_P(Builds, StationLinkBuildTest, ::testing::ValuesIn(BuildRows()),
                         CaseName());

}  // namespace
