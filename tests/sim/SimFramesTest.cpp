// The simulator's own frame code: cutting the request stream, the trailer's bit order and the
// reply layout, without sockets.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "LoopbackClient.h"
#include "SimFixture.h"
#include "SimFrames.h"

namespace {

using simtest::CaseName;
using simtest::Hex;
using simtest::ToHex;
using stationsim::BoardConfig;
using stationsim::Bytes;
using stationsim::StationState;
namespace frames = stationsim::frames;

// Each feed is handed to the reader as a separate read, in order.
struct CutCase {
    const char* name;
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> feeds;  // fed one after the other
    // The expected pieces in order, as hex and whether the piece is a valid request.
    std::vector<std::pair<std::string, bool>> pieces;
};

class RequestCutting : public ::testing::TestWithParam<CutCase> {};

TEST_P(RequestCutting, GivesEachPieceOnceComplete) {
    frames::RequestReader reader;
    std::vector<std::pair<std::string, bool>> pieces;
    for (const std::string& feed : GetParam().feeds) {
        const Bytes bytes = Hex(feed);
        reader.Feed(bytes.data(), bytes.size());
        // Draining after every feed checks that a piece comes out once it is complete, while an
        // unfinished frame stays held across feeds.
        while (auto piece = reader.Next()) {
            pieces.emplace_back(ToHex(piece->bytes), piece->valid);
        }
    }
    EXPECT_EQ(pieces, GetParam().pieces);
}

// An unexpected 7F AA 5A header ends whatever came before it, and that piece is reported as
// invalid. JunkThenASplitHeader shows a header split across two reads still being joined. In
// LengthOverTheLargestRequest, length 0x19 is more than any request may claim, so the reader cuts
// at the next header instead of waiting for 25 bytes.
INSTANTIATE_TEST_SUITE_P(
    Stream, RequestCutting,
    ::testing::Values(
        CutCase{"TwoRequestsInOneRead",
                {"7F AA 5A 00 02 02 FF 01 55 00 7F AA 5A 00 01 07 07 55 00"},
                {{"7F AA 5A 00 02 02 FF 01 55 00", true}, {"7F AA 5A 00 01 07 07 55 00", true}}},
        CutCase{"OneRequestByteByByte",
                {"7F", "AA", "5A", "00", "01", "06", "06", "55", "00"},
                {{"7F AA 5A 00 01 06 06 55 00", true}}},
        CutCase{"JunkThenASplitHeader",
                {"11 22 7F AA", "5A 00 01 06 06 55 00"},
                {{"11 22", false}, {"7F AA 5A 00 01 06 06 55 00", true}}},
        CutCase{"StrayHeadByteBeforeAHeader",
                {"7F 7F AA 5A 00 01 06 06 55 00"},
                {{"7F", false}, {"7F AA 5A 00 01 06 06 55 00", true}}},
        CutCase{"FrameCutShortByTheNextHeader",
                {"7F AA 5A 00 01 07 07 55 7F AA 5A 00 01 07 07 55 00"},
                {{"7F AA 5A 00 01 07 07 55", false}, {"7F AA 5A 00 01 07 07 55 00", true}}},
        CutCase{"LengthOverTheLargestRequest",
                {"7F AA 5A 00 19 01 02 03 7F AA 5A 00 01 06 06 55 00"},
                {{"7F AA 5A 00 19 01 02 03", false}, {"7F AA 5A 00 01 06 06 55 00", true}}}),
    CaseName());

// Each LED code takes two bits, first port in the lowest bits. For ports 0 to 3 with codes 0, 1, 2
// and 3 this gives 11 10 01 00 = 0xE4. 24 ports fill six bytes, and the four status bytes follow.
TEST(Trailer, PacksFourLedsPerByteFirstPortLowestThenTheStatusBytes) {
    StationState state;
    for (std::size_t port = 0; port < stationsim::kPortCount; ++port) {
        state.led[port] = static_cast<std::uint8_t>(port % 4);
    }
    state.status7 = 0x12;
    state.status8 = 0x34;
    state.status9 = 0x56;
    state.status10 = 0x78;
    const frames::Trailer trailer = frames::BuildTrailer(state);
    EXPECT_EQ(ToHex(Bytes(trailer.begin(), trailer.end())), "E4 E4 E4 E4 E4 E4 12 34 56 78");
}

TEST(Reply, ChecksumCoversCodeAndBodyButNotTheTrailer) {
    frames::Trailer trailer;
    trailer.fill(0xFF);
    // The length byte counts the code plus the body (01 here, 03 below). The checksum is the low
    // byte of code plus body: A4 alone, then B0+01+02 = B3. Adding ten FF trailer bytes would
    // change it.
    EXPECT_EQ(ToHex(frames::BuildReply(0xA4, {}, trailer)),
              "7F AA 5A 00 01 A4 FF FF FF FF FF FF FF FF FF FF A4 55");
    EXPECT_EQ(ToHex(frames::BuildReply(0xB0, {0x01, 0x02}, trailer)),
              "7F AA 5A 00 03 B0 01 02 FF FF FF FF FF FF FF FF FF FF B3 55");
}

// A group's setting taken in and read back gives the same mode and disconnect bytes at that
// group's place, and leaves the other groups alone.
TEST(BoardConfiguration, GroupSettingReadsBackAtItsOwnPlace) {
    // The group number sits in the top two bits of the setting's second byte: 00, 40, 80.
    for (std::uint8_t group = 0; group < 3; ++group) {
        BoardConfig board = BoardConfig::Factory();
        // Payload bytes 2 and 6 are the group's two mode bytes, 3 and 7 its two disconnect bytes,
        // and 4/5 and 8/9 stay fixed at FF 00.
        const Bytes payload{
            0x04, static_cast<std::uint8_t>(group << 6), 0xD2, 0xC3, 0xFF, 0x00, 0x55, 0x0A, 0xFF,
            0x00};
        frames::TakeBoardSetting(payload, board);
        // Factory board status: six mode bytes, then six disconnect bytes, two per group.
        Bytes expected = Hex("FF FF FF FF FF FF F0 F0 F0 F0 F0 F0");
        expected[2 * group] = 0xD2;
        expected[2 * group + 1] = 0x55;
        expected[6 + 2 * group] = 0xC3;
        expected[6 + 2 * group + 1] = 0x0A;
        EXPECT_EQ(ToHex(frames::BoardStatusData(board)), ToHex(expected)) << "group " << +group;
    }
}

}  // namespace
