/*
 * Wraps the simulator's Engine behind the public StationSim calls. Setters check every value first
 * and then store it through engine_->Locked, so a call that throws leaves the state untouched.
 * Calls that act on the socket (listening, closing, sending) go through engine_->Run, which per
 * the header has finished on the simulator's thread when it returns. That is why lambdas may
 * capture locals and arguments by reference. The Wait* calls hand engine_->WaitFor a predicate
 * over the same fields the getters read.
 */
#include "StationSim.h"

#include <stdexcept>
#include <string>

#include "SimEngine.h"

namespace stationsim {

namespace {

constexpr std::uint8_t kMaxLedCode = 3;
constexpr std::uint8_t kMaxNibble = 15;
constexpr std::uint8_t kHeaderStart = 0x7F;

// Maps the 1-based port number to an array index, e.g. port 1 gives 0 and port 24 gives 23; 0 or
// 25 throws.
std::size_t PortIndex(int port) {
    if (port < 1 || port > kPortCount) {
        throw std::out_of_range("port number " + std::to_string(port) + " outside 1..24");
    }
    return static_cast<std::size_t>(port - 1);
}

// Returns the value unchanged so that it can be used inline; an out-of-range value throws with a
// message such as "LED code 4 over 3".
std::uint8_t Checked(std::uint8_t value, std::uint8_t max, const char* what) {
    if (value > max) {
        throw std::out_of_range(std::string(what) + " " + std::to_string(value) + " over " +
                                std::to_string(max));
    }
    return value;
}

// Bytes that never contain 0x7F, so they can hold no frame header.
Bytes Garbage(std::size_t count) {
    // Each byte is derived from its index as i * 37 + 11, truncated to eight bits; any result
    // equal to 0x7F is lowered to 0x7E, so no header start can appear.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto b = static_cast<std::uint8_t>(i * 37 + 11);
        bytes[i] = b == kHeaderStart ? static_cast<std::uint8_t>(b - 1) : b;
    }
    return bytes;
}

}  // namespace

BoardConfig BoardConfig::Factory() {
    BoardConfig board;
    // kModeAuto is the largest valid mode code, which is why the mode checks below use it as their
    // upper bound.
    board.mode.fill(kModeAuto);
    board.ac.fill(true);
    board.dc.fill(false);
    return board;
}

StationSim::StationSim(std::uint16_t port, EventListener listener)
    : engine_(std::make_unique<Engine>(port, std::move(listener))) {}

StationSim::~StationSim() = default;

std::uint16_t StationSim::Port() const {
    return engine_->Locked([this] { return engine_->port_; });
}

StationState StationSim::State() const {
    return engine_->Locked([this] { return engine_->state_; });
}

void StationSim::SetState(const StationState& state) {
    // All 24 entries are checked before anything is stored, so a bad entry at port 24 still leaves
    // the whole state as it was.
    for (std::size_t i = 0; i < kPortCount; ++i) {
        Checked(state.led[i], kMaxLedCode, "LED code");
        Checked(state.portClass[i], kMaxNibble, "class code");
        Checked(state.detection[i], kMaxNibble, "detection code");
        Checked(state.board.mode[i], kModeAuto, "port mode");
    }
    engine_->Locked([&] { engine_->state_ = state; });
}

void StationSim::SetPortLed(int port, std::uint8_t code) {
    const std::size_t i = PortIndex(port);
    Checked(code, kMaxLedCode, "LED code");
    engine_->Locked([&] { engine_->state_.led[i] = code; });
}

void StationSim::SetPortLeds(const std::array<std::uint8_t, kPortCount>& codes) {
    for (const std::uint8_t code : codes) {
        Checked(code, kMaxLedCode, "LED code");
    }
    engine_->Locked([&] { engine_->state_.led = codes; });
}

void StationSim::SetPortClass(int port, std::uint8_t classCode, std::uint8_t detection) {
    const std::size_t i = PortIndex(port);
    Checked(classCode, kMaxNibble, "class code");
    Checked(detection, kMaxNibble, "detection code");
    engine_->Locked([&] {
        engine_->state_.portClass[i] = classCode;
        engine_->state_.detection[i] = detection;
    });
}

// These status bytes take any value, so nothing is range-checked here.
void StationSim::SetPowerBits(std::uint8_t status7, std::uint8_t status8) {
    engine_->Locked([&] {
        engine_->state_.status7 = status7;
        engine_->state_.status8 = status8;
    });
}

void StationSim::SetModulePresence(std::uint8_t status9) {
    engine_->Locked([&] { engine_->state_.status9 = status9; });
}

void StationSim::SetStatus10(std::uint8_t status10) {
    engine_->Locked([&] { engine_->state_.status10 = status10; });
}

BoardConfig StationSim::Board() const {
    return engine_->Locked([this] { return engine_->state_.board; });
}

void StationSim::SetBoard(const BoardConfig& board) {
    for (const std::uint8_t mode : board.mode) {
        Checked(mode, kModeAuto, "port mode");
    }
    engine_->Locked([&] { engine_->state_.board = board; });
}

void StationSim::SetSilent(bool silent) {
    engine_->Locked([&] { engine_->silent_ = silent; });
}

void StationSim::Refuse() {
    // Closing the listener touches the socket, so it runs on the simulator's thread rather than
    // under the lock alone.
    engine_->Run([this] { engine_->StopListening(); });
}

bool StationSim::Listen() {
    bool listening = false;
    // `listening` can be captured by reference because Run has completed the lambda before Listen
    // returns.
    engine_->Run([&] { listening = engine_->StartListening(); });
    return listening;
}

void StationSim::CloseConnection() {
    engine_->Run([this] { engine_->CloseClient("closed by the station", false); });
}

void StationSim::ResetConnection() {
    engine_->Run([this] { engine_->CloseClient("reset by the station", true); });
}

void StationSim::SendGarbage(std::size_t count) {
    SendRaw(Garbage(count));
}

void StationSim::SendRaw(const Bytes& bytes) {
    // `bytes` is captured by reference; that holds only because Run waits for the lambda, and for
    // SendGarbage the temporary lives until then.
    engine_->Run([&] { engine_->Write(bytes); });
}

void StationSim::SendReply(std::uint8_t code, const Bytes& body) {
    engine_->Run([&] { engine_->SendReply(code, body); });
}

void StationSim::FaultNextReply(ReplyFault fault) {
    // The fault is only stored here; it takes effect when the next reply is built.
    engine_->Locked([&] { engine_->fault_ = fault; });
}

void StationSim::SplitNextReply(int parts, std::chrono::milliseconds pause) {
    if (parts < 2) {
        throw std::out_of_range("a reply is split into 2 parts or more");
    }
    engine_->Locked([&] {
        engine_->splitParts_ = parts;
        engine_->splitPause_ = pause;
    });
}

void StationSim::GroupNextReplies(int count) {
    if (count < 2) {
        throw std::out_of_range("replies are grouped by 2 or more");
    }
    engine_->Locked([&] {
        // Setting a new count also empties groupHeld_, so the count starts from zero held replies.
        engine_->groupLeft_ = count;
        engine_->groupHeld_.clear();
    });
}

std::vector<ReceivedRequest> StationSim::Requests() const {
    // Returns a copy taken under the lock, so the caller can read it while new requests keep
    // arriving.
    return engine_->Locked([this] { return engine_->requests_; });
}

std::size_t StationSim::RequestCount() const {
    return engine_->Locked([this] { return engine_->requests_.size(); });
}

void StationSim::SetWriteListener(WriteListener listener) {
    // Swapped on the simulator's thread, so no write can still be reported to the old listener
    // after this returns.
    engine_->Run([&] { engine_->SetWriteListener(std::move(listener)); });
}

void StationSim::ClearRequests() {
    engine_->Locked([this] { engine_->requests_.clear(); });
}

bool StationSim::Connected() const {
    return engine_->Locked([this] { return engine_->connected_; });
}

std::size_t StationSim::ConnectionCount() const {
    return engine_->Locked([this] { return engine_->connections_; });
}

bool StationSim::Listening() const {
    return engine_->Locked([this] { return engine_->listening_; });
}

bool StationSim::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) {
    // `count` is captured by reference, which is valid because WaitFor returns before this
    // function does.
    return engine_->WaitFor(limit, [&] { return engine_->requests_.size() >= count; });
}

bool StationSim::WaitForConnection(std::chrono::milliseconds limit) {
    return engine_->WaitFor(limit, [this] { return engine_->connected_; });
}

bool StationSim::WaitForConnections(std::size_t count, std::chrono::milliseconds limit) {
    return engine_->WaitFor(limit, [&] { return engine_->connections_ >= count; });
}

bool StationSim::WaitForDisconnection(std::chrono::milliseconds limit) {
    return engine_->WaitFor(limit, [this] { return !engine_->connected_; });
}

}  // namespace stationsim
