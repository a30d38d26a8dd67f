/*
 * Handles the station's side of the wire format. RequestReader buffers the bytes of one connection
 * and cuts them into pieces at header candidates, marking a piece valid only when IsValidRequest
 * accepts it. The reply builders pack StationState into a reply body and status trailer, and add
 * the checksum and end mark. A ReplyFault can damage the size, the checksum or the end mark.
 */
#include "SimFrames.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace stationsim::frames {

namespace {

constexpr std::size_t kSize1Offset = 3;
constexpr std::size_t kSize2Offset = 4;
constexpr std::size_t kPayloadOffset = 5;
constexpr std::size_t kPortsPerByte = 4;
constexpr std::size_t kPortsPerGroup = 8;
constexpr std::size_t kModeBytes = 6;
constexpr std::uint8_t kGroupSelectorMask = 0xC0;
constexpr int kGroupSelectorShift = 6;
constexpr int kGroupCount = 3;
constexpr std::uint8_t kBadEndMark = 0x54;
constexpr std::array<std::uint8_t, kHeaderBytes> kHeader = {kHead1, kHead2, kHead3};

// Sums in unsigned arithmetic and keeps the low byte. For example, 0x02 + 0xFF = 0x101 gives 0x01.
std::uint8_t Sum(Bytes::const_iterator first, Bytes::const_iterator last) {
    return static_cast<std::uint8_t>(
        std::accumulate(first, last, 0u, [](unsigned sum, std::uint8_t b) { return sum + b; }));
}

// Slot 0 is bits 0-1. For example, byte 0xE4 in slot 2 gives (0xE4 >> 4) & 3 = 2.
std::uint8_t TwoBits(std::uint8_t byte, std::size_t slot) {
    return static_cast<std::uint8_t>((byte >> (2 * slot)) & 0x03);
}

bool Bit(std::uint8_t byte, std::size_t bit) {
    return ((byte >> bit) & 0x01) != 0;
}

// Mode byte and disconnect byte of the four ports starting at `first`.
void TakeFourPorts(std::uint8_t modeByte, std::uint8_t discByte, std::size_t first,
                   BoardConfig& board) {
    // Within the disconnect byte, the low nibble holds DC Disconnect and the high nibble AC
    // Disconnect, one bit per port, first port lowest.
    for (std::size_t k = 0; k < kPortsPerByte; ++k) {
        board.mode[first + k] = TwoBits(modeByte, k);
        board.dc[first + k] = Bit(discByte, k);
        board.ac[first + k] = Bit(discByte, kPortsPerByte + k);
    }
}

// A ten-byte BOARD SETTING payload: group selector 00, 40 or 80 and the fixed bytes FF 00.
bool IsValidBoardSetting(const Bytes& p) {
    // The top two bits of p[1] pick the group, and its other six bits must be zero. Selector C0
    // gives group 3 and is rejected. The caller checks the size of 10 first, so p[9] exists.
    const int group = (p[1] & kGroupSelectorMask) >> kGroupSelectorShift;
    return (p[1] & ~kGroupSelectorMask) == 0 && group < kGroupCount && p[4] == 0xFF &&
           p[5] == 0x00 && p[8] == 0xFF && p[9] == 0x00;
}

bool IsValidPayload(const Bytes& p) {
    // p[0] exists because IsValidRequest rejects N = 0 before it gets here.
    switch (p[0]) {
        case kGetPortStatus:
            return p.size() == 2 && p[1] == kAllPorts;
        case kBoardSetting:
            return p.size() == 10 && IsValidBoardSetting(p);
        case kFactorySetting:
        case kGetBoardStatus:
            return p.size() == 1;
        default:
            return false;
    }
}

}  // namespace

Trailer BuildTrailer(const StationState& state) {
    // The trailer starts zeroed, so the ORs below build each byte from scratch. Port 5 lands in
    // byte 1 at shift 2.
    Trailer t{};
    for (std::size_t port = 0; port < kPortCount; ++port) {
        const auto code = static_cast<unsigned>(state.led[port] & 0x03);
        t[port / kPortsPerByte] |= static_cast<std::uint8_t>(code << (2 * (port % kPortsPerByte)));
    }
    t[6] = state.status7;
    t[7] = state.status8;
    t[8] = state.status9;
    t[9] = state.status10;
    return t;
}

Bytes BuildReply(std::uint8_t code, const Bytes& body, const Trailer& trailer,
                 std::optional<ReplyFault> fault) {
    Bytes payload{code};
    payload.insert(payload.end(), body.begin(), body.end());
    if (fault == ReplyFault::Oversize) {
        // Oversize pads the payload with zeros to at least kOversizeLength, so Size2 reads 103
        // unless the payload is already longer.
        payload.resize(std::max(payload.size(), kOversizeLength), 0x00);
    }
    // Sized first and then filled: GCC 12 warns wrongly about inserting behind the header.
    Bytes frame(kPayloadOffset + payload.size() + trailer.size());
    const std::uint8_t head[] = {kHead1, kHead2, kHead3, 0x00,
                                 static_cast<std::uint8_t>(payload.size())};
    auto next = std::copy(std::begin(head), std::end(head), frame.begin());
    next = std::copy(payload.begin(), payload.end(), next);
    std::copy(trailer.begin(), trailer.end(), next);
    // The sum covers the code and body only, not the trailer. BadChecksum adds one, so 0xFF wraps
    // to 0x00. Unlike a request, a reply ends at the end mark, with no trailing zero.
    std::uint8_t sum = Sum(payload.begin(), payload.end());
    if (fault == ReplyFault::BadChecksum) {
        ++sum;
    }
    frame.push_back(sum);
    frame.push_back(fault == ReplyFault::BadEndMark ? kBadEndMark : kEndMark);
    return frame;
}

Bytes PortStatusData(const StationState& state) {
    Bytes data(kPortCount);
    for (std::size_t port = 0; port < kPortCount; ++port) {
        // For example, class 3 with detection 4 gives 0x34.
        data[port] = static_cast<std::uint8_t>((state.portClass[port] & 0x0F) << 4 |
                                               (state.detection[port] & 0x0F));
    }
    return data;
}

Bytes BoardStatusData(const BoardConfig& board) {
    Bytes data(2 * kModeBytes, 0);
    for (std::size_t port = 0; port < kPortCount; ++port) {
        const std::size_t byte = port / kPortsPerByte;
        const std::size_t k = port % kPortsPerByte;
        data[byte] |= static_cast<std::uint8_t>((board.mode[port] & 0x03) << (2 * k));
        data[kModeBytes + byte] |= static_cast<std::uint8_t>((board.dc[port] ? 1u : 0u) << k);
        data[kModeBytes + byte] |=
            static_cast<std::uint8_t>((board.ac[port] ? 1u : 0u) << (kPortsPerByte + k));
    }
    return data;
}

void TakeBoardSetting(const Bytes& payload, BoardConfig& board) {
    const std::size_t group = (payload[1] & kGroupSelectorMask) >> kGroupSelectorShift;
    // Group 1 covers ports 8 to 15: p[2] and p[3] set ports 8 to 11, and p[6] and p[7] set ports
    // 12 to 15.
    const std::size_t first = group * kPortsPerGroup;
    TakeFourPorts(payload[2], payload[3], first, board);
    TakeFourPorts(payload[6], payload[7], first + kPortsPerByte, board);
}

bool IsValidRequest(const Bytes& frame) {
    // The smallest request has one payload byte, so 9 bytes in all.
    if (frame.size() < kRequestOverheadBytes + 1 ||
        !std::equal(kHeader.begin(), kHeader.end(), frame.begin()) || frame[kSize1Offset] != 0) {
        return false;
    }
    const std::size_t n = frame[kSize2Offset];
    // With N = 2 the frame is 10 bytes: payload at indices 5 and 6, sum at 7, end mark at 8 and
    // the trailing zero at 9.
    if (n == 0 || n > kMaxRequestPayload || frame.size() != n + kRequestOverheadBytes) {
        return false;
    }
    const auto payloadBegin = frame.begin() + kPayloadOffset;
    const auto payloadEnd = payloadBegin + static_cast<std::ptrdiff_t>(n);
    return Sum(payloadBegin, payloadEnd) == frame[kPayloadOffset + n] &&
           frame[kPayloadOffset + n + 1] == kEndMark && frame[kPayloadOffset + n + 2] == 0x00 &&
           IsValidPayload(Bytes(payloadBegin, payloadEnd));
}

Bytes RequestPayload(const Bytes& frame) {
    const auto begin = frame.begin() + kPayloadOffset;
    // Reads Size2 without bounds checks, so the frame must already have passed IsValidRequest.
    return Bytes(begin, begin + frame[kSize2Offset]);
}

void RequestReader::Feed(const std::uint8_t* data, std::size_t count) {
    pending_.insert(pending_.end(), data, data + count);
}

std::optional<RequestReader::Piece> RequestReader::Next() {
    if (pending_.empty()) {
        return std::nullopt;
    }
    // Leading bytes that cannot begin a header come out together as one bad piece.
    const std::size_t start = NextHeaderCandidate(0, pending_.size());
    if (start > 0) {
        return Take(start, false);
    }
    // Size1 and Size2 sit at indices 3 and 4, so five bytes are needed to judge the sizes.
    if (pending_.size() <= kSize2Offset) {
        return std::nullopt;
    }
    const std::size_t n = pending_[kSize2Offset];
    if (pending_[kSize1Offset] != 0 || n == 0 || n > kMaxRequestPayload) {
        // A header with impossible sizes is cut at the next candidate after index 0. Every bad
        // piece therefore removes at least one byte, and the reader cannot stall on the same
        // bytes.
        return Take(NextHeaderCandidate(1, pending_.size()), false);
    }
    const std::size_t total = n + kRequestOverheadBytes;
    if (pending_.size() < total) {
        return std::nullopt;
    }
    if (IsValidRequest(
            Bytes(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(total)))) {
        return Take(total, true);
    }
    // A bad frame is cut where a header starts inside it, or taken whole when none does. The
    // header search starts at 1 for the same progress reason.
    return Take(NextHeaderCandidate(1, total), false);
}

RequestReader::Piece RequestReader::Take(std::size_t count, bool valid) {
    const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(count);
    Piece piece{Bytes(pending_.begin(), end), valid};
    pending_.erase(pending_.begin(), end);
    return piece;
}

// The first index in [from, limit) where the header starts, or could start with the bytes
// still to come; `limit` when there is none.
std::size_t RequestReader::NextHeaderCandidate(std::size_t from, std::size_t limit) const {
    for (std::size_t i = from; i < limit; ++i) {
        // Near the end only the bytes present are compared. A buffer ending in 7F AA counts as a
        // candidate, so a header split across two recv calls is kept.
        const std::size_t available = std::min(kHeaderBytes, pending_.size() - i);
        if (std::equal(kHeader.begin(), kHeader.begin() + static_cast<std::ptrdiff_t>(available),
                       pending_.begin() + static_cast<std::ptrdiff_t>(i))) {
            return i;
        }
    }
    return limit;
}

}  // namespace stationsim::frames
