// A plain blocking TCP client on 127.0.0.1 for tests of the station simulator: it plays the
// program's side of the wire byte for byte. Every wait has a limit and ends as soon as its
// condition holds.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "StationSim.h"

namespace simtest {

using stationsim::Bytes;
using namespace std::chrono_literals;

// "7F AA 5A" -> {0x7F, 0xAA, 0x5A}.
Bytes Hex(const std::string& text);
std::string ToHex(const Bytes& bytes);

class LoopbackClient {
  public:
    explicit LoopbackClient(std::uint16_t port);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    int ConnectError() const { return connectError_; }  // errno of a failed connect

    void Send(const Bytes& bytes);
    void Send(const std::string& hex) { Send(Hex(hex)); }
    // What arrived until `count` bytes are there or the limit passed.
    Bytes Read(std::size_t count, std::chrono::milliseconds limit = 5000ms);
    // The bytes of the first read that brings anything (empty after the limit).
    Bytes ReadOnce(std::chrono::milliseconds limit = 5000ms);
    // How the station ended the connection, reading past any bytes still coming: 0 for an
    // orderly close, the errno of the failed read (ECONNRESET) for a reset, -1 when it stays
    // open until the limit.
    int WaitForClose(std::chrono::milliseconds limit = 5000ms);

  private:
    bool WaitReadable(std::chrono::steady_clock::time_point deadline) const;
    int fd_ = -1;
    int connectError_ = 0;
};

}  // namespace simtest
