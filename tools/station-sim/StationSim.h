// StationSim: one simulated PoE station on loopback, for tests, the demo run and benchmarks.
//
// The simulator listens on 127.0.0.1 and serves one client at a time on a thread of its own
// (a poll loop); a new connection replaces the old one, which is closed. It understands
// exactly the four requests the program sends and answers each with the matching reply:
//   02 FF (GET PORT STATUS)     -> A2 FF + 24 bytes, class code << 4 | detection code
//   04 ... (BOARD SETTING)      -> A4, after taking the group's eight ports into its board
//   06 (FACTORY SETTING)        -> A6, after setting all 24 ports Auto, AC on, DC off
//   07 (GET BOARD STATUS)       -> A7 00 + six mode bytes + six disconnect bytes
// Every reply carries the ten-byte status trailer made from the station's state at the moment
// it is built. A request that is not exactly one of these frames (header 7F AA 5A, Size1 0,
// Size2 matching the code, checksum, end mark 0x55, trailing 0x00; for BOARD SETTING a group
// selector 00/40/80 and the fixed bytes FF 00) is logged as bad and not answered. Bytes before
// a header are logged together as one bad request.
//
// Every member function may be called from any thread; calls that act on the connection
// (closing, sending, listening) have been carried out by the simulator's thread when they
// return. The event listener runs on the simulator's thread and must not call back into it.
//
// Waiting: the Wait* functions block the calling thread on a condition variable until the
// condition holds or the limit passes (the limit only guards against a hang). They suit
// conditions that need nothing from the caller's own event loop (the kernel completes a
// connect, the program's sends happen inside its calls). Where the program must handle events
// first, poll the counters instead, e.g. WaitUntil([&] { return sim.RequestCount() >= 3; }).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stationsim {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

inline constexpr int kPortCount = 24;

// Two-bit port mode codes as they travel in BOARD SETTING and GET BOARD STATUS. The station
// stores what it was sent, so a 2 (which the program reads as Shut Down) is echoed as 2.
inline constexpr std::uint8_t kModeShutDown = 0;
inline constexpr std::uint8_t kModeForce = 1;
inline constexpr std::uint8_t kModeAuto = 3;

// The station's own board configuration; index = port number - 1.
struct BoardConfig {
    std::array<std::uint8_t, kPortCount> mode{};  // two-bit wire codes, see above
    std::array<bool, kPortCount> ac{};            // AC Disconnect
    std::array<bool, kPortCount> dc{};            // DC Disconnect

    // All ports Auto, AC Disconnect on, DC Disconnect off: what FACTORY SETTING restores.
    static BoardConfig Factory();
    bool operator==(const BoardConfig&) const = default;
};

// Everything the replies report; index = port number - 1. The defaults are a healthy station
// with three power modules: Status7 0x80 (3.3 V good), Status8 0xCB (48 V and fan of modules 1
// and 2, 48 V of module 3 good), Status9 5 (three modules), all LEDs, classes and detection
// codes 0, the factory board configuration.
struct StationState {
    std::array<std::uint8_t, kPortCount> led{};        // 0 grey, 1 green, 2 red, 3 orange
    std::array<std::uint8_t, kPortCount> portClass{};  // 0..15
    std::array<std::uint8_t, kPortCount> detection{};  // 0..15
    std::uint8_t status7 = 0x80;                       // bit 7: module 1 3.3 V
    std::uint8_t status8 = 0xCB;  // bit 6/7: module 1 48 V/fan; 0/1: module 2; 3: module 3 48 V
    std::uint8_t status9 = 5;     // module presence level: 3+ module 2, 5+ module 3
    std::uint8_t status10 = 0;
    BoardConfig board = BoardConfig::Factory();
    bool operator==(const StationState&) const = default;
};

// One request as it arrived: its bytes, the time of the read that completed it, and whether
// it was one of the four well-formed requests (only those are answered, unless silent).
struct ReceivedRequest {
    Bytes bytes;
    Clock::time_point time;
    bool valid = false;

    // The request code (bytes[5]) of a valid request, 0 for a bad one.
    std::uint8_t Code() const { return valid ? bytes[5] : 0; }
};

// A deliberate fault in the next reply frame the station sends.
enum class ReplyFault {
    BadChecksum,  // checksum one too high
    BadEndMark,   // end mark 0x54
    Oversize,     // Size2 103: PortNum and Data padded with zero bytes to 103, checksum right
};

class StationSim {
  public:
    // Called on the simulator's thread with one line per connection event: "connected from
    // 127.0.0.1:PORT", "closed by the client", "connection lost (reset by the client)",
    // "connection lost (send failed)", "replaced by a new connection", "closed by the station",
    // "reset by the station", "refusing connections", "listening again", "cannot listen again".
    using EventListener = std::function<void(const std::string& line)>;
    // Called on the simulator's thread each time a write (a reply, or one part of a split
    // one) has gone to the socket whole: its bytes and the moment its last send() began, which
    // comes before the client can hold the last byte.
    // The listener must not call back into the simulator.
    using WriteListener = std::function<void(const Bytes& bytes, Clock::time_point sent)>;

    // Binds 127.0.0.1:port (0 = any free port), listens and starts the thread. Throws
    // std::system_error when the port cannot be bound.
    explicit StationSim(std::uint16_t port = 0, EventListener listener = {});
    // Stops the thread and closes the connection and the listener.
    ~StationSim();
    StationSim(const StationSim&) = delete;
    StationSim& operator=(const StationSim&) = delete;

    // The port it listens (or listened) on.
    std::uint16_t Port() const;

    // --- State: the next reply built reports it. Ports are numbered 1..24; values out of
    // range throw std::out_of_range.
    StationState State() const;
    void SetState(const StationState& state);
    void SetPortLed(int port, std::uint8_t code);  // 0..3
    void SetPortLeds(const std::array<std::uint8_t, kPortCount>& codes);
    void SetPortClass(int port, std::uint8_t classCode, std::uint8_t detection);  // 0..15 each
    void SetPowerBits(std::uint8_t status7, std::uint8_t status8);
    void SetModulePresence(std::uint8_t status9);
    void SetStatus10(std::uint8_t status10);
    BoardConfig Board() const;
    void SetBoard(const BoardConfig& board);

    // --- Misbehaviour.
    // Silent: requests are still logged, but none is acted on or answered (a hung station).
    void SetSilent(bool silent);
    // Closes the listener so that connects are refused; a connected client stays connected.
    void Refuse();
    // Listens again on the same port; false when the port cannot be bound again.
    bool Listen();
    // Closes the connection in order (FIN); nothing when no client is connected.
    void CloseConnection();
    // Resets the connection (SO_LINGER 0, RST); nothing when no client is connected.
    void ResetConnection();
    // Sends `count` bytes that contain no frame header, in one write.
    void SendGarbage(std::size_t count);
    // Sends the bytes as they are, in one write, after whatever is already on its way (the
    // rest of a split reply). Writes are dropped while no client is connected.
    void SendRaw(const Bytes& bytes);
    // Sends an unasked reply with the current trailer: `body` is PortNum and Data (empty for
    // a reply with Size2 1), e.g. SendReply(0xB2, {1}). It takes the faults, splitting and
    // grouping below like any reply.
    void SendReply(std::uint8_t code, const Bytes& body = {});
    // The next reply frame carries this fault.
    void FaultNextReply(ReplyFault fault);
    // The next write of replies goes out in `parts` writes (at least 2) of nearly equal size,
    // `pause` apart; the station goes on reading requests meanwhile.
    void SplitNextReply(int parts, std::chrono::milliseconds pause = std::chrono::milliseconds(20));
    // The next `count` replies (at least 2) are held back and go out together in one write.
    void GroupNextReplies(int count);

    // --- What happened.
    // Replaces the write listener (an empty one stops the reports); from the return on, every
    // write is reported to the new one.
    void SetWriteListener(WriteListener listener);
    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;  // valid and bad
    void ClearRequests();
    bool Connected() const;
    std::size_t ConnectionCount() const;  // connections accepted since the start
    bool Listening() const;

    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit);  // RequestCount
    bool WaitForConnection(std::chrono::milliseconds limit);  // a client is connected
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds limit);  // accepted
    bool WaitForDisconnection(std::chrono::milliseconds limit);  // no client is connected

  private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace stationsim
