// Speed of the receive ring and reply parser on a stream of station replies, against a plain
// loop over the same bytes. The stream is mostly port status replies, with some other replies,
// garbage and bad frames mixed in, and it is appended in socket-read-sized pieces that split
// frames, one parse per piece as in the station link.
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * StreamBytes(pieces));
    state.counters["port_replies_per_pass"] =
        static_cast<double>(board.PortStatusReplies) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RingAndParser);

// The same pieces, each byte touched once.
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * StreamBytes(pieces));
}
BENCHMARK(BM_PlainByteSum);

}  // namespace

BENCHMARK_MAIN();
