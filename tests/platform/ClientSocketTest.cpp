#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClientSocket.h"
#include "Exception.h"
#include "TestSeams.h"
#include "Wait.h"

namespace {

constexpr int kPeerWaitMs = 5000;

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::uint16_t BoundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

bool Ready(int fd, short events, int limitMs) {
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, limitMs) == 1;
}

// The station's end of one connection, driven with plain blocking calls: the kernel moves the
// bytes without the test's event loop.
class Peer {
  public:
    explicit Peer(int fd) : fd_(fd) {}
    ~Peer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void Send(const std::string& bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Sends and returns once the program's end has acknowledged every byte, so that all of them
    // wait there before the test's event loop runs again.
    void SendDelivered(const std::string& bytes) {
        Send(bytes);
        const auto limit =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerWaitMs);
        int unacknowledged = 0;
        while (::ioctl(fd_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 &&
               std::chrono::steady_clock::now() < limit) {
        }
        ASSERT_EQ(unacknowledged, 0);
    }
    // Reads what has arrived within the limit; stops at the first pause.
    std::string Receive(std::size_t count) {
        std::string bytes;
        char buffer[4096];
        while (bytes.size() < count && Ready(fd_, POLLIN, kPeerWaitMs)) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    // Whether the program's end has closed within the limit: an orderly close once the data
    // before it is read, or a reset (a close with data left unread sends one).
    bool SeesClose(int limitMs = kPeerWaitMs) {
        char buffer[4096];
        while (Ready(fd_, POLLIN, limitMs)) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno == ECONNRESET)) {
                return true;
            }
            if (got < 0) {
                return false;
            }
        }
        return false;
    }
    bool Readable() { return Ready(fd_, POLLIN, 0); }
    void Close() {
        ::close(fd_);
        fd_ = -1;
    }
    // Aborts the connection: the program's end gets a reset instead of an orderly close.
    void Reset() {
        const linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        Close();
    }

  private:
    int fd_;
};

// A station that listens on a free loopback port; with listening off the port is bound but
// refuses every connect.
class Listener {
  public:
    explicit Listener(bool listening = true) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const sockaddr_in address = Loopback(0);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (listening) {
            ::listen(fd_, 8);
        }
        port_ = BoundPort(fd_);
    }
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int Port() const { return port_; }
    // The next connection; null when none arrives within the limit.
    std::unique_ptr<Peer> Accept(int limitMs = kPeerWaitMs) {
        if (!Ready(fd_, POLLIN, limitMs)) {
            return nullptr;
        }
        return std::make_unique<Peer>(::accept(fd_, nullptr, nullptr));
    }
    bool HasPendingConnection() { return Ready(fd_, POLLIN, 0); }

  private:
    int fd_;
    std::uint16_t port_ = 0;
};

using Events = std::vector<std::string>;

// One component with every event recorded ("connect", "disconnect", "read", "error <kind>"),
// the error code cleared as the station link does, and room for a test's own reactions.
class ClientSocketTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }

    // A new component with nothing recorded and no reactions.
    void Fresh() {
        socket.reset();
        events.clear();
        activeAt.clear();
        received.clear();
        onDisconnect = nullptr;
        onRead = nullptr;
        onError = nullptr;
        socket = std::make_unique<TClientSocket>();
        socket->OnConnect = [this](TObject* sender, TCustomWinSocket* connection) {
            EXPECT_EQ(sender, socket.get());
            EXPECT_EQ(connection, socket->Socket());
            Note("connect");
        };
        socket->OnDisconnect = [this](TObject*, TCustomWinSocket*) {
            Note("disconnect");
            if (onDisconnect) {
                onDisconnect();
            }
        };
        socket->OnRead = [this](TObject*, TCustomWinSocket* connection) {
            Note("read");
            if (onRead) {
                onRead(*connection);
            }
        };
        socket->OnError = [this](TObject*, TCustomWinSocket*, TErrorEvent kind, int& code) {
            Note("error " + std::to_string(kind));
            EXPECT_NE(code, 0);
            code = 0;
            if (onError) {
                onError(code);
            }
        };
    }

    void Note(const std::string& event) {
        events.push_back(event);
        activeAt.push_back(socket != nullptr && socket->Active());
    }

    void Open(int port, const AnsiString& address = "127.0.0.1") {
        socket->Address = address;
        socket->Port = port;
        socket->SetActive(true);
    }

    // Opens to the listener and waits for the connect event; the peer is the accepted end.
    std::unique_ptr<Peer> Connect() {
        Open(listener.Port());
        auto peer = listener.Accept();
        EXPECT_NE(peer, nullptr);
        EXPECT_TRUE(WaitForEvents());
        EXPECT_EQ(events, Events{"connect"});
        EXPECT_TRUE(socket->Active());
        events.clear();
        activeAt.clear();
        return peer;
    }

    // Handles events until `count` of them have been recorded.
    bool WaitForEvents(std::size_t count = 1) {
        return WaitUntil([&] { return events.size() >= count; });
    }

    // Reads everything waiting, as the socket client does on each read event.
    void ReadAll(TCustomWinSocket& connection) {
        const int waiting = connection.ReceiveLength();
        std::string buffer(static_cast<std::size_t>(waiting), '\0');
        const int got = connection.ReceiveBuf(buffer.data(), waiting);
        if (got > 0) {
            received.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }

    Listener listener;
    std::unique_ptr<TClientSocket> socket;
    Events events;
    std::vector<bool> activeAt;  // Active() as each event found it
    std::string received;
    std::function<void()> onDisconnect;
    std::function<void(TCustomWinSocket&)> onRead;
    std::function<void(int& code)> onError;
};

TEST_F(ClientSocketTest, ConnectArrivesFromTheEventLoopNotInsideTheSetter) {
    Open(listener.Port());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(socket->Active());
    EXPECT_FALSE(socket->Socket()->Connected());
    auto peer = listener.Accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitForEvents());
    EXPECT_EQ(events, Events{"connect"});
    EXPECT_EQ(activeAt, std::vector<bool>{true});
    EXPECT_TRUE(socket->Active());
    EXPECT_TRUE(socket->Socket()->Connected());
}

TEST_F(ClientSocketTest, SettingActiveToTheValueItHasDoesNothing) {
    socket->SetActive(false);
    EXPECT_TRUE(events.empty());
    auto peer = Connect();
    socket->SetActive(true);
    DrainEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(socket->Active());
    EXPECT_FALSE(listener.HasPendingConnection());
}

TEST_F(ClientSocketTest, RefusedAttemptGivesOnlyTheConnectError) {
    Listener refusing(false);
    Open(refusing.Port());
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(WaitForEvents());
    DrainEvents();
    EXPECT_EQ(events, Events{"error 3"});
    EXPECT_FALSE(socket->Active());

    // The component may start again after a refusal.
    events.clear();
    auto peer = Connect();
    EXPECT_NE(peer, nullptr);
}

// The system ends a connect to a multicast address at once as unreachable: that is the
// attempt's outcome, reported like a refusal, not a failure to start.
TEST_F(ClientSocketTest, UnreachableAddressGivesTheConnectErrorFromTheLoop) {
    Open(listener.Port(), "224.0.0.1");
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(WaitForEvents());
    DrainEvents();
    EXPECT_EQ(events, Events{"error 3"});
    EXPECT_FALSE(socket->Active());
}

TEST_F(ClientSocketTest, AttemptCannotBeStartedThrowsWithoutEvents) {
    struct Case {
        const char* address;
        int port;
    };
    for (const Case& bad : {Case{"abc", 80}, Case{"", 80}, Case{"256.1.1.1", 80},
                            Case{"192.168.1", 80}, Case{"127.0.0.1 ", 80}, Case{"127.0.0.1", 0},
                            Case{"127.0.0.1", -1}, Case{"127.0.0.1", 65536}}) {
        SCOPED_TRACE(std::string(bad.address) + ":" + std::to_string(bad.port));
        EXPECT_THROW(Open(bad.port, bad.address), ESocketError);
        EXPECT_FALSE(socket->Active());
    }
    DrainEvents();
    EXPECT_TRUE(events.empty());
}

TEST_F(ClientSocketTest, HostNameIsLookedUp) {
    socket->Host = "localhost";
    Open(listener.Port(), "");
    auto peer = listener.Accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitForEvents());
    EXPECT_EQ(events, Events{"connect"});
}

// A label longer than 63 characters fails the lookup without asking any name server.
TEST_F(ClientSocketTest, FailedLookupGivesLookupErrorThenDisconnectFromTheLoop) {
    socket->Host = std::string(70, 'x') + ".invalid";
    Open(listener.Port(), "");
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(events, (Events{"error 6", "disconnect"}));
    EXPECT_FALSE(socket->Active());
}

TEST_F(ClientSocketTest, OrderlyCloseByThePeerDisconnects) {
    auto peer = Connect();
    peer->Close();
    ASSERT_TRUE(WaitForEvents());
    DrainEvents();
    EXPECT_EQ(events, Events{"disconnect"});
    EXPECT_EQ(activeAt, std::vector<bool>{false});
    EXPECT_FALSE(socket->Active());
    char byte = 0;
    EXPECT_EQ(socket->Socket()->SendBuf(&byte, 1), 0);
}

TEST_F(ClientSocketTest, ResetByThePeerGivesOnlyTheDisconnectError) {
    auto peer = Connect();
    peer->Reset();
    ASSERT_TRUE(WaitForEvents());
    DrainEvents();
    DrainEvents();
    EXPECT_EQ(events, Events{"error 4"});
    EXPECT_TRUE(socket->Active());  // a close with an error leaves it counted as connected

    // Closing it now is an ordinary close.
    socket->SetActive(false);
    EXPECT_EQ(events, (Events{"error 4", "disconnect"}));
    EXPECT_FALSE(socket->Active());
}

TEST_F(ClientSocketTest, SendAfterAResetFailsWithTheNestedEvents) {
    auto peer = Connect();
    peer->Reset();
    ASSERT_TRUE(WaitForEvents());
    const char bytes[] = "poll";
    EXPECT_EQ(socket->Socket()->SendBuf(bytes, 4), -1);
    EXPECT_EQ(events, (Events{"error 4", "error 1", "disconnect"}));
    EXPECT_FALSE(socket->Active());
}

TEST_F(ClientSocketTest, SetActiveFalseClosesWithDisconnectInsideTheCallBeforeTheClose) {
    auto peer = Connect();
    bool peerSawEndDuringEvent = true;
    onDisconnect = [&] { peerSawEndDuringEvent = peer->Readable(); };
    socket->SetActive(false);
    EXPECT_EQ(events, Events{"disconnect"});
    EXPECT_FALSE(peerSawEndDuringEvent);
    EXPECT_FALSE(socket->Active());
    EXPECT_TRUE(peer->SeesClose());
    DrainEvents();
    EXPECT_EQ(events, Events{"disconnect"});
}

// The station link's restart: the close reports inside the call, the new attempt connects
// later on a connection of its own.
TEST_F(ClientSocketTest, ReopenWhileConnectedDisconnectsThenConnectsAnew) {
    auto first = Connect();
    socket->SetActive(false);
    socket->SetActive(true);
    EXPECT_EQ(events, Events{"disconnect"});
    EXPECT_TRUE(first->SeesClose());
    auto second = listener.Accept();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(events, (Events{"disconnect", "connect"}));
    const char byte = 7;
    EXPECT_EQ(socket->Socket()->SendBuf(&byte, 1), 1);
    EXPECT_EQ(second->Receive(1), "\x07");
}

TEST_F(ClientSocketTest, SetActiveFalseDuringAnAttemptLetsItGoOn) {
    Open(listener.Port());
    socket->SetActive(false);
    EXPECT_TRUE(events.empty());
    auto peer = listener.Accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitForEvents());
    EXPECT_EQ(events, Events{"connect"});
    EXPECT_TRUE(socket->Active());
}

TEST_F(ClientSocketTest, SetActiveTrueDuringAnAttemptStartsAgainWithOneOutcome) {
    Open(listener.Port());
    socket->SetActive(true);
    auto first = listener.Accept();
    auto second = listener.Accept();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->SeesClose());  // the dropped attempt
    ASSERT_TRUE(WaitForEvents());
    DrainEvents();
    EXPECT_EQ(events, Events{"connect"});
    EXPECT_FALSE(second->SeesClose(0));
}

TEST_F(ClientSocketTest, ReadEventHandsOverEverythingWaiting) {
    auto peer = Connect();
    onRead = [this](TCustomWinSocket& connection) { ReadAll(connection); };
    peer->Send("\x7F\xAA\x5A reply");
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 9; }));
    EXPECT_EQ(received, "\x7F\xAA\x5A reply");
    peer->Send("more");
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 13; }));
    EXPECT_EQ(received, "\x7F\xAA\x5A replymore");
    EXPECT_EQ(events, (Events{"read", "read"}));
}

// A burst larger than one receive of the read event: the handler that asks for what is waiting
// gets all of it within that one event, in order, whether it takes it at once or in parts.
TEST_F(ClientSocketTest, BurstBeyondOneReceiveIsHandedOverWholeInOneReadEvent) {
    std::string burst(5000, '\0');
    for (std::size_t i = 0; i < burst.size(); ++i) {
        burst[i] = static_cast<char>(i % 251);
    }
    for (const int part : {5000, 3000, 1000}) {
        SCOPED_TRACE(::testing::Message() << "parts of " << part);
        Fresh();
        auto peer = Connect();
        std::vector<int> lengths;
        onRead = [&](TCustomWinSocket& connection) {
            for (int waiting = connection.ReceiveLength(); waiting > 0;
                 waiting = connection.ReceiveLength()) {
                lengths.push_back(waiting);
                std::string buffer(static_cast<std::size_t>(std::min(waiting, part)), '\0');
                const int got =
                    connection.ReceiveBuf(buffer.data(), static_cast<int>(buffer.size()));
                ASSERT_GT(got, 0);
                received.append(buffer.data(), static_cast<std::size_t>(got));
            }
        };
        peer->SendDelivered(burst);
        ASSERT_TRUE(WaitForEvents());
        DrainEvents();
        EXPECT_EQ(events, Events{"read"});
        std::vector<int> all;
        for (int left = 5000; left > 0; left -= part) {
            all.push_back(left);
        }
        EXPECT_EQ(lengths, all);
        EXPECT_TRUE(received == burst) << received.size() << " bytes";
    }
}

TEST_F(ClientSocketTest, DataLeftUnreadIsAnnouncedAgainAfterTheNextReceive) {
    auto peer = Connect();
    onRead = [this](TCustomWinSocket& connection) {
        char pair[2];
        const int got = connection.ReceiveBuf(pair, 2);
        ASSERT_GT(got, 0);
        received.append(pair, static_cast<std::size_t>(got));
    };
    peer->Send("abcde");
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 5; }));
    EXPECT_EQ(received, "abcde");
    EXPECT_EQ(events, (Events{"read", "read", "read"}));
}

// A handler that reads nothing is not called over and over for the same data.
TEST_F(ClientSocketTest, DataNobodyReadsIsAnnouncedOnce) {
    auto peer = Connect();
    peer->Send("ignored");
    ASSERT_TRUE(WaitForEvents());
    for (int i = 0; i < 5; ++i) {
        DrainEvents();
    }
    EXPECT_EQ(events, Events{"read"});
    EXPECT_EQ(socket->Socket()->ReceiveLength(), 7);
}

TEST_F(ClientSocketTest, NoConnectionMeansZeroFromEveryCall) {
    char buffer[8] = {};
    auto expectZeros = [&] {
        EXPECT_EQ(socket->Socket()->ReceiveLength(), 0);
        EXPECT_EQ(socket->Socket()->ReceiveBuf(buffer, 8), 0);
        EXPECT_EQ(socket->Socket()->SendBuf(buffer, 8), 0);
    };
    {
        SCOPED_TRACE("never opened");
        expectZeros();
    }
    {
        SCOPED_TRACE("attempt in progress");
        Open(listener.Port());
        expectZeros();
        auto peer = listener.Accept();
        ASSERT_TRUE(WaitForEvents());
        socket->SetActive(false);
    }
    {
        SCOPED_TRACE("closed");
        expectZeros();
    }
    // A fault waits for a call that really sends or receives.
    TestSeams::FailNextSend();
    TestSeams::FailNextReceive();
    expectZeros();
    EXPECT_EQ(events, (Events{"connect", "disconnect"}));
    EXPECT_EQ(TestSeams::SendCount(), 0u);
}

TEST_F(ClientSocketTest, SendDeliversTheBytes) {
    auto peer = Connect();
    const std::string frame("\x7F\xAA\x5A\x00\x02\x02\xFF\x01\x55\x00", 10);
    EXPECT_EQ(socket->Socket()->SendBuf(frame.data(), 10), 10);
    EXPECT_EQ(TestSeams::SendCount(), 1u) << "counted inside the call";
    EXPECT_EQ(peer->Receive(10), frame);
    EXPECT_EQ(socket->Socket()->SendBuf(frame.data(), 0), 0);
    EXPECT_EQ(socket->Socket()->SendBuf(nullptr, 10), 0);
    EXPECT_EQ(TestSeams::SendCount(), 1u) << "a call that sends nothing is not counted";
    EXPECT_TRUE(events.empty());
}

TEST_F(ClientSocketTest, WouldBlockGivesMinusOneWithoutEvents) {
    auto peer = Connect();
    char buffer[64];
    EXPECT_EQ(socket->Socket()->ReceiveBuf(buffer, 64), -1);  // nothing has arrived

    // The peer reads nothing: the send buffers fill up until a send would block.
    const std::string chunk(64 * 1024, 'x');
    int result = 0;
    for (int sends = 0; sends < 10000 && result >= 0; ++sends) {
        result = socket->Socket()->SendBuf(chunk.data(), static_cast<int>(chunk.size()));
    }
    EXPECT_EQ(result, -1);
    DrainEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(socket->Active());
}

TEST_F(ClientSocketTest, FailedSendRaisesErrorThenClosesInsideTheCall) {
    auto peer = Connect();
    TestSeams::FailNextSend();
    const char byte = 1;
    EXPECT_EQ(socket->Socket()->SendBuf(&byte, 1), -1);
    EXPECT_EQ(TestSeams::SendCount(), 1u);
    EXPECT_EQ(events, (Events{"error 1", "disconnect"}));
    EXPECT_EQ(activeAt, (std::vector<bool>{true, false}));
    EXPECT_FALSE(socket->Active());
    EXPECT_TRUE(peer->SeesClose());
    EXPECT_EQ(socket->Socket()->SendBuf(&byte, 1), 0);  // the fault was used up
}

// The station link restarts the socket inside the error event: the old connection's close
// reports a disconnect, and then the component closes the new attempt, reporting another.
TEST_F(ClientSocketTest, FailedSendWithAReopenInsideTheErrorEventClosesTheNewAttempt) {
    auto peer = Connect();
    onError = [this](int&) {
        socket->SetActive(false);
        Note("reopen");
        socket->SetActive(true);
    };
    TestSeams::FailNextSend();
    const char byte = 1;
    EXPECT_EQ(socket->Socket()->SendBuf(&byte, 1), -1);
    EXPECT_EQ(events, (Events{"error 1", "disconnect", "reopen", "disconnect"}));
    EXPECT_FALSE(socket->Active());
    EXPECT_TRUE(peer->SeesClose());

    // The new attempt reached the listener but was closed: it never connects.
    auto dropped = listener.Accept();
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->SeesClose());
    DrainEvents();
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(ClientSocketTest, FailedReceiveInsideTheReadEventClosesInsideTheCall) {
    auto peer = Connect();
    int result = 0;
    onRead = [&](TCustomWinSocket& connection) {
        TestSeams::FailNextReceive();
        char buffer[16];
        result = connection.ReceiveBuf(buffer, 16);
        Note("returned");
    };
    peer->Send("reply");
    ASSERT_TRUE(WaitForEvents(4));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(events, (Events{"read", "error 2", "disconnect", "returned"}));
    EXPECT_FALSE(socket->Active());
    EXPECT_TRUE(peer->SeesClose());
}

TEST_F(ClientSocketTest, ErrorCodeLeftByTheHandlerIsThrownAfterTheClose) {
    auto peer = Connect();
    onError = [](int& code) { code = 32; };
    TestSeams::FailNextSend();
    const char byte = 1;
    EXPECT_THROW(socket->Socket()->SendBuf(&byte, 1), ESocketError);
    EXPECT_EQ(events, (Events{"error 1", "disconnect"}));
    EXPECT_FALSE(socket->Active());
}

// From the event loop the exception goes to the application object, which shows it.
TEST_F(ClientSocketTest, ErrorCodeLeftOnARefusalIsShownByTheApplication) {
    Listener refusing(false);
    onError = [](int& code) { code = 111; };
    Open(refusing.Port());
    ASSERT_TRUE(WaitUntil([&] { return !TestSeams::MessageBoxes().empty(); }));
    EXPECT_EQ(events, Events{"error 3"});
    EXPECT_NE(TestSeams::MessageBoxes()[0].Text.find("Socket error 111"), std::string::npos);
}

TEST_F(ClientSocketTest, DestroyingRaisesNoEvent) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<Peer>&)> before;  // leaves the component in the state
        bool peerSeesClose;
    };
    const std::vector<Case> cases = {
        {"connected", [this](std::unique_ptr<Peer>& peer) { peer = Connect(); }, true},
        {"connected with the peer's data and close on their way",
         [this](std::unique_ptr<Peer>& peer) {
             peer = Connect();
             peer->Send("late");
             peer->Close();
         },
         false},
        {"attempting",
         [this](std::unique_ptr<Peer>& peer) {
             Open(listener.Port());
             peer = listener.Accept();
         },
         true},
        {"refused attempt not yet reported",
         [this](std::unique_ptr<Peer>&) {
             Listener refusing(false);
             Open(refusing.Port());
         },
         false},
    };
    for (const Case& state : cases) {
        SCOPED_TRACE(state.name);
        Fresh();
        std::unique_ptr<Peer> peer;
        state.before(peer);
        events.clear();
        socket.reset();
        for (int i = 0; i < 3; ++i) {
            DrainEvents();
        }
        EXPECT_TRUE(events.empty());
        if (state.peerSeesClose) {
            ASSERT_NE(peer, nullptr);
            EXPECT_TRUE(peer->SeesClose());
        }
    }
}

TEST_F(ClientSocketTest, ConnectHandlerMayDestroyTheComponent) {
    socket->OnConnect = [this](TObject*, TCustomWinSocket*) { socket.reset(); };
    Open(listener.Port());
    auto peer = listener.Accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return socket == nullptr; }));
    EXPECT_TRUE(peer->SeesClose());
    DrainEvents();
}

TEST_F(ClientSocketTest, ReadHandlerMayDestroyTheComponent) {
    auto peer = Connect();
    onRead = [this](TCustomWinSocket&) { socket.reset(); };
    peer->Send("x");
    ASSERT_TRUE(WaitUntil([&] { return socket == nullptr; }));
    EXPECT_TRUE(peer->SeesClose());
    DrainEvents();
    EXPECT_EQ(events, Events{"read"});
}

TEST_F(ClientSocketTest, ErrorHandlerOfAFailedSendMayDestroyTheComponent) {
    auto peer = Connect();
    onError = [this](int&) { socket.reset(); };
    TestSeams::FailNextSend();
    const char byte = 1;
    TCustomWinSocket* connection = socket->Socket();
    EXPECT_EQ(connection->SendBuf(&byte, 1), -1);
    EXPECT_EQ(events, Events{"error 1"});
    EXPECT_TRUE(peer->SeesClose());
}

}  // namespace
