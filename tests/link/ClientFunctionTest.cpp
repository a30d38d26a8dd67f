// The socket client on real loopback connections to the station simulator: its link events,
// what it nests inside its calls, and the count of unanswered sends.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "BuildRows.h"
#include "ClientFunction.h"
#include "Exception.h"
#include "ProtocolDoubles.h"
#include "StationSim.h"
#include "TestSeams.h"
#include "Wait.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr auto kSimLimit = std::chrono::milliseconds(5000);
const unsigned char kPortStatusRequest[] = {0x7F, 0xAA, 0x5A, 0x00, 0x02,
                                            0x02, 0xFF, 0x01, 0x55, 0x00};
constexpr int kRequestBytes = sizeof kPortStatusRequest;

// Code and Detail are stored as plain ints, so the expected lists use the numbers: 2 is connected,
// 0 is closed, -2 is the drop and -1 an error with its kind in Detail.
struct LanEventRecord {
    int Code;
    int Detail;
    int CountSeen;  // NoReplyCount while the event ran
    bool operator==(const LanEventRecord&) const = default;
};

void PrintTo(const LanEventRecord& e, std::ostream* os) {
    *os << "(" << e.Code << ", " << e.Detail << ", count " << e.CountSeen << ")";
}

// Records every link event and every byte handed on. Like the station link, it answers the
// drop event by closing the socket.
class RecordingClient : public TFormClientFun {
  public:
    explicit RecordingClient(std::vector<LanEventRecord>& events,
                             const LinkVariant& variant = LinkVariant{})
        : TFormClientFun(nullptr, variant), events_(events) {}

    // The close is made inside the event, so a drop is followed by a close event within the same
    // send call.
    void OnLanEvent(LinkState code, int detail) override {
        events_.push_back({code, detail, NoReplyCount});
        if (code == lsDropLink) {
            CloseSocket();
        }
    }
    // Bytes are appended per call. A block the station sent at once may come in several reads, so
    // Reads counts calls, not messages.
    void OnReceiveData(const unsigned char* bytes, int count) override {
        ++Reads;
        Received.insert(Received.end(), bytes, bytes + count);
    }

    int Reads = 0;
    std::vector<unsigned char> Received;

  private:
    std::vector<LanEventRecord>& events_;
};

class ClientFunctionTest : public ::testing::Test {
  protected:
    // Returns whether an attempt started. The connection itself is reported later as an event,
    // which is why Connect waits for one.
    bool Open() { return client->OpenSocket("", kLoopback, sim.Port()); }
    void Connect() {
        ASSERT_TRUE(Open());
        // The first event must be the connection: an error here ends the test at once.
        ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
        ASSERT_EQ(events.back().Code, lsConnected);
        ASSERT_TRUE(sim.WaitForConnection(kSimLimit));
    }
    // Returns the bytes sent: the request's length when sent, 0 when nothing was sent, and -1 when
    // the send failed.
    int Send() { return client->SendData(kPortStatusRequest, kRequestBytes); }

    stationsim::StationSim sim;
    std::vector<LanEventRecord> events;
    std::unique_ptr<RecordingClient> client = std::make_unique<RecordingClient>(events);
};

TEST_F(ClientFunctionTest, OpenSocketRefusesWhenThereIsNothingToConnectTo) {
    const struct {
        const char* Address;
        int Port;
    } cases[] = {{"", 4000}, {kLoopback, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("address '") + c.Address + "' port " + std::to_string(c.Port));
        EXPECT_FALSE(client->OpenSocket("", c.Address, c.Port));
    }
    // Without connections, these refusals must not queue a late event either.
    DrainEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sim.ConnectionCount(), 0u);
}

TEST_F(ClientFunctionTest, AddressThatIsNoAddressThrowsToTheCaller) {
    EXPECT_THROW(client->OpenSocket("", "station-one", sim.Port()), ESocketError);
    EXPECT_FALSE(client->ClientSocket.Active());
}

// The event records 7, so the connection is reported before the count is reset to 0.
TEST_F(ClientFunctionTest, ConnectReportsFirstAndResetsTheCountAfterwards) {
    client->NoReplyCount = 7;
    Connect();
    EXPECT_EQ(events, (std::vector<LanEventRecord>{{2, 0, 7}}));
    EXPECT_EQ(client->NoReplyCount, 0);
    EXPECT_NE(client->WinSocket, nullptr);
}

TEST_F(ClientFunctionTest, OpenSocketWhileConnectedKeepsTheConnection) {
    Connect();
    // A second open returns false, yet the first connection stays usable: the send after it still
    // goes out whole.
    EXPECT_FALSE(Open());
    DrainEvents();
    EXPECT_TRUE(client->ClientSocket.Active());
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(sim.ConnectionCount(), 1u);
    EXPECT_EQ(Send(), kRequestBytes);
}

TEST_F(ClientFunctionTest, SendBeforeTheFirstConnectionSendsAndCountsNothing) {
    EXPECT_EQ(Send(), 0);
    EXPECT_EQ(client->NoReplyCount, 0);
    EXPECT_TRUE(events.empty());
}

// Each build allows its own number of sends without any received data; the next one drops.
class ClientFunctionDropTest : public ClientFunctionTest,
                               public ::testing::WithParamInterface<BuildRow> {
  protected:
    // Replaces the default client with one built on the row's variant. It records into the same
    // events vector.
    void SetUp() override { client = std::make_unique<RecordingClient>(events, GetParam().Link); }
};

TEST_P(ClientFunctionDropTest, SendPastTheAllowedWithoutAnswerDropsTheConnectionUnsent) {
    const int allowed = GetParam().AllowedSends;
    Connect();
    sim.SetSilent(true);
    // Each sent request raises the count by one while the silent station answers nothing.
    for (int send = 1; send <= allowed; ++send) {
        ASSERT_EQ(Send(), kRequestBytes) << "send " << send;
        EXPECT_EQ(client->NoReplyCount, send);
    }
    ASSERT_TRUE(sim.WaitForRequests(static_cast<std::size_t>(allowed), kSimLimit));
    EXPECT_EQ(events.size(), 1u);

    // The send past the allowed number is not made, and the count is already 0 when the drop and
    // the close are reported. Both happen inside this call.
    EXPECT_EQ(Send(), 0);
    EXPECT_EQ(client->NoReplyCount, 0);
    EXPECT_EQ(events, (std::vector<LanEventRecord>{{2, 0, 0}, {-2, 0, 0}, {0, 0, 0}}));
    ASSERT_TRUE(sim.WaitForDisconnection(kSimLimit));
    EXPECT_EQ(sim.RequestCount(), static_cast<std::size_t>(allowed));
}

TEST_P(ClientFunctionDropTest, AnyReadStartsTheCountAgain) {
    const int allowed = GetParam().AllowedSends;
    Connect();
    sim.SetSilent(true);
    for (int send = 1; send <= allowed; ++send) {
        ASSERT_EQ(Send(), kRequestBytes);
    }
    // Three bytes of garbage count as a read, even though they are no reply.
    sim.SendGarbage(3);
    ASSERT_TRUE(WaitUntil([&] { return client->Reads > 0; }));
    EXPECT_EQ(client->NoReplyCount, 0);
    // After the reset, the full allowed number goes out again without a drop.
    for (int send = 1; send <= allowed; ++send) {
        ASSERT_EQ(Send(), kRequestBytes) << "send " << send << " after the read";
    }
    EXPECT_EQ(events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Builds, ClientFunctionDropTest, ::testing::ValuesIn(BuildRows()),
                         CaseName());

TEST_F(ClientFunctionTest, ReceivedBytesAreHandedOnAsTheyCame) {
    Connect();
    const stationsim::Bytes bytes = {0x7F, 0xAA, 0x5A, 0x00, 0x01, 0xA4, 0x00, 0x55};
    sim.SendRaw(bytes);
    // Waits for the whole block, however many reads it takes.
    ASSERT_TRUE(WaitUntil([&] { return client->Received.size() >= bytes.size(); }));
    EXPECT_EQ(client->Received, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

TEST_F(ClientFunctionTest, CloseOfAConnectedSocketReportsInsideTheCall) {
    Connect();
    client->CloseSocket();
    EXPECT_EQ(events, (std::vector<LanEventRecord>{{2, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(client->ClientSocket.Active());
    EXPECT_TRUE(sim.WaitForDisconnection(kSimLimit));
}

// Closing while the attempt is under way reports nothing, and the attempt still ends in a
// connection.
TEST_F(ClientFunctionTest, CloseDuringAnAttemptLetsTheAttemptGoOn) {
    ASSERT_TRUE(Open());
    client->CloseSocket();
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<LanEventRecord>{{2, 0, 0}}));
}

TEST_F(ClientFunctionTest, ReopenClosesTheConnectionAndConnectsAgain) {
    Connect();
    // The close is reported inside the call; the new connection follows later.
    client->ReopenSocket();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), (LanEventRecord{0, 0, 0}));
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events.back(), (LanEventRecord{2, 0, 0}));
    EXPECT_TRUE(sim.WaitForConnections(2, kSimLimit));
}

TEST_F(ClientFunctionTest, StationEndsTheConnection) {
    const struct {
        const char* Name;
        void (stationsim::StationSim::*End)();
        LanEventRecord Expected;
    } cases[] = {
        {"orderly close", &stationsim::StationSim::CloseConnection, {0, 0, 0}},
        {"reset: only the error", &stationsim::StationSim::ResetConnection, {-1, eeDisconnect, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        events.clear();
        // A fresh client for each case, so the events of the case before do not count.
        client = std::make_unique<RecordingClient>(events);
        Connect();
        (sim.*c.End)();
        ASSERT_TRUE(WaitUntil([&] { return events.size() >= 2; }));
        DrainEvents();
        EXPECT_EQ(events, (std::vector<LanEventRecord>{{2, 0, 0}, c.Expected}));
    }
}

TEST_F(ClientFunctionTest, RefusedAttemptReportsOnlyTheConnectError) {
    // A refused attempt gives only the error: no close event follows it.
    sim.Refuse();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
    DrainEvents();
    EXPECT_EQ(events, (std::vector<LanEventRecord>{{-1, eeConnect, 0}}));
    EXPECT_FALSE(client->ClientSocket.Active());
}

TEST_F(ClientFunctionTest, FailedSendReportsTheErrorThenTheCloseInsideTheCall) {
    Connect();
    TestSeams::FailNextSend();
    EXPECT_EQ(Send(), -1);
    // The failed send was counted first: both events see count 1.
    EXPECT_EQ(events, (std::vector<LanEventRecord>{{2, 0, 0}, {-1, eeSend, 1}, {0, 0, 1}}));
    EXPECT_FALSE(client->ClientSocket.Active());
}

TEST_F(ClientFunctionTest, FailedReceiveHandsNothingOn) {
    Connect();
    // Both events see 0, so the count is reset before the failed read is reported, and no bytes
    // reach OnReceiveData.
    client->NoReplyCount = 4;
    TestSeams::FailNextReceive();
    sim.SendGarbage(5);
    ASSERT_TRUE(WaitUntil([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, (std::vector<LanEventRecord>{{2, 0, 0}, {-1, eeReceive, 0}, {0, 0, 0}}));
    EXPECT_EQ(client->Reads, 0);
}

TEST_F(ClientFunctionTest, DestroyingAConnectedClientReportsNothing) {
    Connect();
    // Destroying the client ends the connection on the station's side without any event.
    client.reset();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(sim.WaitForDisconnection(kSimLimit));
    DrainEvents();
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
