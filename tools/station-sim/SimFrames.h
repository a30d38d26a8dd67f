// The station's side of the wire format: cutting the request stream into frames, checking
// them, and building reply frames with their status trailer. Written from the wire format
// itself; it shares nothing with the program.
//
// Request: 7F AA 5A 00 N payload[N] sum 55 00      (sum of the N payload bytes, modulo 256)
// Reply:   7F AA 5A 00 N code body[N-1] status[10] sum 55   (sum of code and body only)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "StationSim.h"

namespace stationsim::frames {

inline constexpr std::uint8_t kHead1 = 0x7F;
inline constexpr std::uint8_t kHead2 = 0xAA;
inline constexpr std::uint8_t kHead3 = 0x5A;
inline constexpr std::uint8_t kEndMark = 0x55;
inline constexpr std::size_t kHeaderBytes = 3;
inline constexpr std::size_t kRequestOverheadBytes = 8;  // header, sizes, sum, end, trailing 0
inline constexpr std::size_t kMaxRequestPayload = 24;
inline constexpr std::size_t kOversizeLength = 103;  // one more than the program reads

inline constexpr std::uint8_t kGetPortStatus = 0x02;
inline constexpr std::uint8_t kBoardSetting = 0x04;
inline constexpr std::uint8_t kFactorySetting = 0x06;
inline constexpr std::uint8_t kGetBoardStatus = 0x07;
inline constexpr std::uint8_t kReplyOffset = 0xA0;  // reply code = request code + 0xA0
inline constexpr std::uint8_t kAllPorts = 0xFF;

using Trailer = std::array<std::uint8_t, 10>;

// Status1..Status6 (two bits per port, first port of each byte in bits 0-1), then Status7..10.
Trailer BuildTrailer(const StationState& state);

// A whole reply frame: `body` is PortNum and Data, so Size2 = 1 + body.size() (at most 255).
Bytes BuildReply(std::uint8_t code, const Bytes& body, const Trailer& trailer,
                 std::optional<ReplyFault> fault = std::nullopt);

// The 24 Data bytes of a port status reply: class code in the high nibble, detection low.
Bytes PortStatusData(const StationState& state);
// The 12 Data bytes of a board status reply: six mode bytes, then six disconnect bytes
// (DC Disconnect in bits 0-3, AC Disconnect in bits 4-7, first port lowest).
Bytes BoardStatusData(const BoardConfig& board);
// Takes the eight port settings of a checked BOARD SETTING payload into `board`.
void TakeBoardSetting(const Bytes& payload, BoardConfig& board);

// Whether `frame` (exactly one request, trailing byte included) is one of the four requests.
bool IsValidRequest(const Bytes& frame);
// The payload of a valid request.
Bytes RequestPayload(const Bytes& frame);

// Cuts the byte stream of one connection into requests, good or bad. A stretch of bytes that
// cannot start a header comes out as one bad piece; a frame whose header and sizes are read
// comes out whole once all its bytes are there, good or bad, unless a header starts inside it
// (a frame cut short), where it is cut.
class RequestReader {
  public:
    void Feed(const std::uint8_t* data, std::size_t count);
    // The next complete piece; std::nullopt when more bytes are needed.
    struct Piece {
        Bytes bytes;
        bool valid = false;
    };
    std::optional<Piece> Next();
    void Clear() { pending_.clear(); }

  private:
    Piece Take(std::size_t count, bool valid);
    std::size_t NextHeaderCandidate(std::size_t from, std::size_t limit) const;
    Bytes pending_;
};

}  // namespace stationsim::frames
