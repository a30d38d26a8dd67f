// Speed of the receive ring and reply parser on a stream of station replies, against a plain
// loop over the same bytes. The stream is mostly port status replies, with some other replies,
// garbage and bad frames mixed in, and it is appended in socket-read-sized pieces that split
// frames, one parse per piece as in the station link.
//
// The plain loop to compare with is BM_PlainFrameScan: a byte-wise frame scanner that handles
// each byte once, one at a time, each step depending on the state the byte before left, as
// the parser must. BM_PlainByteSum, a byte sum that the compiler vectorises, shows what memory
// speed is on the machine; it is no measure for a parser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Boarddata.h"
#include "Ringbuf.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kReplies = 4000;
// Piece sizes of the socket reads, cycled; their mean stays below the mean frame length, so
// the parser, which accepts one frame per read, keeps up with the stream.
constexpr int kPieceSizes[] = {43, 43, 12, 31, 43, 47, 26, 43, 40, 17, 43, 38};

class CountingBoard : public csBoardData {
  public:
    using csBoardData::csBoardData;
    void OnPortStatus(PORTSCRINFO*) override { ++PortStatusReplies; }
    int SendBoardSetting(int, const int*, int, int) override { return 1; }
    int SendFactorySetting() override { return 1; }
    std::int64_t PortStatusReplies = 0;
};

class ParsingRing : public csRingBuffer {
  public:
    void OnDataIn(int) override { Board->ReceiveData(); }
    csBoardData* Board = nullptr;
};

void AppendReply(Bytes& stream, unsigned char code, const Bytes& body, unsigned seed,
                 bool badSum = false) {
    const Bytes head = {0x7F, 0xAA, 0x5A, 0x00, static_cast<unsigned char>(body.size() + 1), code};
    stream.insert(stream.end(), head.begin(), head.end());
    unsigned sum = code;
    for (unsigned char byte : body) {
        stream.push_back(byte);
        sum += byte;
    }
    for (unsigned i = 0; i < 10; ++i) {
        stream.push_back(static_cast<unsigned char>((seed * 31 + i * 7) & 0x3F));
    }
    stream.push_back(static_cast<unsigned char>(sum + (badSum ? 1 : 0)));
    stream.push_back(0x55);
}

Bytes ReplyStream() {
    Bytes stream;
    for (unsigned n = 0; n < kReplies; ++n) {
        if (n % 16 == 5) {
            const Bytes garbage = {0x01, 0x7F, 0x02, 0x7F, 0xAA, 0x03};
            stream.insert(stream.end(), garbage.begin(), garbage.end());
        }
        if (n % 25 == 7) {
            AppendReply(stream, 0xA4, {}, n);
        } else {
            Bytes body(25);
            for (unsigned i = 0; i < body.size(); ++i) {
                body[i] = static_cast<unsigned char>((n + i * 13) & 0x7E);
            }
            AppendReply(stream, 0xA2, body, n, n % 50 == 9);
        }
    }
    return stream;
}

std::vector<Bytes> Pieces(const Bytes& stream) {
    std::vector<Bytes> pieces;
    std::size_t at = 0;
    for (std::size_t k = 0; at < stream.size(); ++k) {
        const std::size_t size = kPieceSizes[k % std::size(kPieceSizes)];
        const std::size_t end = std::min(stream.size(), at + size);
        pieces.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return pieces;
}

std::int64_t StreamBytes(const std::vector<Bytes>& pieces) {
    std::int64_t bytes = 0;
    for (const Bytes& piece : pieces) {
        bytes += static_cast<std::int64_t>(piece.size());
    }
    return bytes;
}

// Bytes a second, and the time per reply of the stream (the replies, not the bytes between).
void ReportRates(benchmark::State& state, const std::vector<Bytes>& pieces) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * StreamBytes(pieces));
    state.counters["time_per_reply"] = benchmark::Counter(
        kReplies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const std::vector<Bytes>& TheStream() {
    static const std::vector<Bytes> pieces = Pieces(ReplyStream());
    return pieces;
}

void BM_RingAndParser(benchmark::State& state) {
    const std::vector<Bytes>& pieces = TheStream();
    ParsingRing ring;
    CountingBoard board(&ring);
    ring.Board = &board;
    for (auto _ : state) {
        ring.Reset();
        for (const Bytes& piece : pieces) {
            ring.Write(piece.data(), static_cast<int>(piece.size()));
        }
    }
    ReportRates(state, pieces);
    state.counters["port_replies_per_pass"] =
        static_cast<double>(board.PortStatusReplies) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RingAndParser);

// The same pieces through a scanner that keeps no ring and calls no hooks: it looks for the
// header 7F AA 5A, reads Size2 (N), adds up the N counted bytes (CommandType alone when N is
// 0), skips the ten status bytes and counts the frames whose checksum and end mark are right.
// Its state is carried from one piece to the next, as the ring carries a split frame.
class FrameScanner {
  public:
    void Scan(const unsigned char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Step(bytes[i]);
        }
    }
    std::int64_t GoodFrames = 0;

  private:
    enum Phase { kHead1, kHead2, kHead3, kSize1, kSize2, kCounted, kStatus, kCheckSum, kEndMark };
    static constexpr int kStatusBytes = 10;

    void Step(unsigned char byte) {
        switch (phase) {
            case kHead1:
                phase = byte == 0x7F ? kHead2 : kHead1;
                break;
            case kHead2:
                phase = byte == 0xAA ? kHead3 : Restart(byte);
                break;
            case kHead3:
                phase = byte == 0x5A ? kSize1 : Restart(byte);
                break;
            case kSize1:
                phase = kSize2;
                break;
            case kSize2:
                left = byte == 0 ? 1 : byte;
                sum = 0;
                phase = kCounted;
                break;
            case kCounted:
                sum += byte;
                if (--left == 0) {
                    left = kStatusBytes;
                    phase = kStatus;
                }
                break;
            case kStatus:
                phase = --left == 0 ? kCheckSum : kStatus;
                break;
            case kCheckSum:
                sumMatches = static_cast<unsigned char>(sum) == byte;
                phase = kEndMark;
                break;
            case kEndMark:
                GoodFrames += sumMatches && byte == 0x55 ? 1 : 0;
                phase = kHead1;
                break;
        }
    }
    // A byte that breaks a header may start the next one.
    static Phase Restart(unsigned char byte) { return byte == 0x7F ? kHead2 : kHead1; }

    Phase phase = kHead1;
    int left = 0;
    unsigned sum = 0;
    bool sumMatches = false;
};

void BM_PlainFrameScan(benchmark::State& state) {
    const std::vector<Bytes>& pieces = TheStream();
    FrameScanner scanner;
    for (auto _ : state) {
        for (const Bytes& piece : pieces) {
            scanner.Scan(piece.data(), piece.size());
        }
        benchmark::DoNotOptimize(scanner.GoodFrames);
    }
    ReportRates(state, pieces);
    state.counters["good_frames_per_pass"] =
        static_cast<double>(scanner.GoodFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainFrameScan);

// The same pieces, each byte added to a sum: memory speed, for reference.
void BM_PlainByteSum(benchmark::State& state) {
    const std::vector<Bytes>& pieces = TheStream();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const Bytes& piece : pieces) {
            for (unsigned char byte : piece) {
                sum += byte;
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    ReportRates(state, pieces);
}
BENCHMARK(BM_PlainByteSum);

}  // namespace

BENCHMARK_MAIN();
