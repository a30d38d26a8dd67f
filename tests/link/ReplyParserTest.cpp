#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "ProtocolDoubles.h"
#include "Transmit.h"

namespace {

using Events = std::vector<std::string>;
using PowerCodes = std::array<int, 9>;

// Frames written out from the wire format: header, Size1, Size2 (N), CommandType, PortNum,
// Data, Status1..Status10, CheckSum of the N bytes from CommandType on, EndMark 0x55.
const std::string kQuietTrailer = " 00 00 00 00 00 00 00 00 00 00 ";

// Port 1: class 3, detection 1, LED green; module 1 good; modules 2 and 3 absent.
const std::string kPortStatus =
    "7F AA 5A 00 1A A2 00 31" + HexRun("00", 23) + "01 00 00 00 00 00 80 C0 02 00 D3 55";
const std::string kSetConfigDone = "7F AA 5A 00 01 A4" + kQuietTrailer + "A4 55";
const std::string kFactoryRestored = "7F AA 5A 00 01 A6" + kQuietTrailer + "A6 55";
// All 24 ports Auto with AC Disconnect on and DC Disconnect off.
const std::string kReadConfig =
    "7F AA 5A 00 0E A7 00 FF FF FF FF FF FF F0 F0 F0 F0 F0 F0" + kQuietTrailer + "41 55";

std::string Unlisted(const std::string& trailer) {
    return "7F AA 5A 00 01 A3 " + trailer + " A3 55";
}

class ReplyParser : public ::testing::Test {
  protected:
    ReplyParser() { ring.Board = &board; }

    void Append(const std::string& hex) { ring.Append(Hex(hex)); }
    Events TakeEvents() {
        Events events;
        events.swap(board.Events);
        return events;
    }
    PowerCodes Power() const {
        PowerCodes codes;
        std::copy(board.PortScrInfo.PowerLed, board.PortScrInfo.PowerLed + 9, codes.begin());
        return codes;
    }
    bool RecordsEqual(const csBoardData& other) const {
        return std::memcmp(&board.BoardConfig, &other.BoardConfig, sizeof board.BoardConfig) == 0 &&
               std::memcmp(&board.PortScrInfo, &other.PortScrInfo, sizeof board.PortScrInfo) == 0;
    }

    ParsingRing ring;
    RecordingBoard board{&ring};
};

TEST_F(ReplyParser, APortStatusReplySetsThePortCodesAndRunsTheHookOnce) {
    Append(kPortStatus);
    EXPECT_EQ(TakeEvents(), Events{"OnPortStatus"});
    const PORTSCRINFO& info = board.PortScrInfo;
    EXPECT_EQ(info.PortClass[0], 3);
    EXPECT_EQ(info.PortDetect[0], 1);
    EXPECT_EQ(info.PortLed[0], 1);
    for (int port = 1; port < 24; ++port) {
        EXPECT_EQ(info.PortClass[port], 0) << port;
        EXPECT_EQ(info.PortDetect[port], 0) << port;
        EXPECT_EQ(info.PortLed[port], 0) << port;
    }
    EXPECT_EQ(Power(), (PowerCodes{1, 1, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(info.SysPowerMode, 0);  // the link's hook works it out
    EXPECT_EQ(ring.DataCount(), 0);
}

// A different class and detection code on every port, and what the ports read from it.
const std::string kEveryPortCodes =
    "7F AA 5A 00 1A A2 00 F0 0F 12 34 56 78 9A BC DE 01 23 45 67 89 AB CD EF FF 00 11 "
    "22 33 44 55" +
    kQuietTrailer + "A7 55";
constexpr int kEveryPortClasses[24] = {15, 0, 1,  3,  5,  7,  9, 11, 13, 0, 2, 4,
                                       6,  8, 10, 12, 14, 15, 0, 1,  2,  3, 4, 5};
constexpr int kEveryPortDetects[24] = {0, 15, 2,  4,  6,  8,  10, 12, 14, 1, 3, 5,
                                       7, 9,  11, 13, 15, 15, 0,  1,  2,  3, 4, 5};

void ExpectEveryPortCodes(const PORTSCRINFO& info) {
    for (int port = 0; port < 24; ++port) {
        EXPECT_EQ(info.PortClass[port], kEveryPortClasses[port]) << port;
        EXPECT_EQ(info.PortDetect[port], kEveryPortDetects[port]) << port;
    }
}

TEST_F(ReplyParser, ClassAndDetectionCodesOfEveryPort) {
    Append(kEveryPortCodes);
    ASSERT_EQ(TakeEvents(), Events{"OnPortStatus"});
    ExpectEveryPortCodes(board.PortScrInfo);
}

class ReplyParserWrap : public ReplyParser, public ::testing::WithParamInterface<int> {};

// The frame's first GetParam() bytes lie at the end of the array and the rest at its start,
// so the cut falls in the header, the sizes, the Data area, the trailer or the last bytes; at
// 43 the whole frame ends at the last position.
TEST_P(ReplyParserWrap, FrameAcrossTheArrayEndIsAccepted) {
    const Bytes frame = Hex(kEveryPortCodes);
    const int beforeEnd = GetParam();
    // Filler up to the frame's first position; the search drops it.
    ring.Append(Bytes(static_cast<std::size_t>(599 - beforeEnd), 0x01));
    ASSERT_EQ(ring.GetWritePoint(), 599 - beforeEnd);
    ring.Append(frame);
    EXPECT_EQ(TakeEvents(), Events{"OnPortStatus"});
    ExpectEveryPortCodes(board.PortScrInfo);
    EXPECT_EQ(ring.DataCount(), 0);
    EXPECT_EQ(ring.GetWritePoint(), (599 - beforeEnd + static_cast<int>(frame.size())) % 600);
}

INSTANTIATE_TEST_SUITE_P(BytesBeforeTheEnd, ReplyParserWrap,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 20, 31, 41, 42, 43));

TEST_F(ReplyParser, ABoardConfigurationReplyClearsTheRequestAndReloadsBeforeItsLine) {
    board.GetBoardPending = true;
    board.GetBoardTries = 4;
    Append(kReadConfig);
    EXPECT_EQ(TakeEvents(), (Events{"OnBoardConfig", "msg Read configuration parameter done!!"}));
    EXPECT_FALSE(board.GetBoardPending);
    EXPECT_EQ(board.GetBoardTries, 0);
    for (int port = 0; port < 24; ++port) {
        EXPECT_EQ(board.BoardConfig.PortMode[port], 1) << port;
        EXPECT_EQ(board.BoardConfig.AcDisconnect[port], 1) << port;
        EXPECT_EQ(board.BoardConfig.DcDisconnect[port], 0) << port;
    }
}

// Mode fields: 3 Auto, 1 Force, 0 and 2 Shut Down. Disconnect bytes: AC in bits 4-7, DC in
// bits 0-3, the first port lowest.
TEST_F(ReplyParser, BoardConfigurationFieldsOfEveryPort) {
    Append("7F AA 5A 00 0E A7 00 E4 1B 00 FF 55 AA 0F F0 A5 5A 00 FF" + kQuietTrailer + "A1 55");
    ASSERT_EQ(TakeEvents().size(), 2u);
    const int modes[24] = {0, 2, 0, 1, 1, 0, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0};
    const int ac[24] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    const int dc[24] = {1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1};
    for (int port = 0; port < 24; ++port) {
        EXPECT_EQ(board.BoardConfig.PortMode[port], modes[port]) << port;
        EXPECT_EQ(board.BoardConfig.AcDisconnect[port], ac[port]) << port;
        EXPECT_EQ(board.BoardConfig.DcDisconnect[port], dc[port]) << port;
    }
}

struct ReplyCase {
    const char* name;
    std::string frame;
    Events events;
    // Which of the three requests (board status, factory, board setting) the reply clears.
    bool clearsBoardStatus;
    bool clearsFactory;
    bool clearsBoardSetting;
};

class ReplyParserCodes : public ReplyParser, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyParserCodes, EachCodeHasItsEffect) {
    const ReplyCase& c = GetParam();
    board.GetBoardPending = board.FactoryPending = board.BoardSetPending = true;
    board.GetBoardTries = board.FactoryTries = board.BoardSetTries = 3;
    Append(c.frame);

    EXPECT_EQ(TakeEvents(), c.events);
    EXPECT_EQ(board.GetBoardPending, !c.clearsBoardStatus);
    EXPECT_EQ(board.GetBoardTries, c.clearsBoardStatus ? 0 : 3);
    EXPECT_EQ(board.FactoryPending, !c.clearsFactory);
    EXPECT_EQ(board.FactoryTries, c.clearsFactory ? 0 : 3);
    EXPECT_EQ(board.BoardSetPending, !c.clearsBoardSetting);
    EXPECT_EQ(board.BoardSetTries, c.clearsBoardSetting ? 0 : 3);
    // Every accepted reply refreshes the power codes from its trailer.
    EXPECT_EQ(board.PortScrInfo.PowerLed[0], 2);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParserCodes,
    ::testing::Values(
        ReplyCase{
            "PortStatus",
            "7F AA 5A 00 1A A2 00 31" + HexRun("00", 23) + "00 00 00 00 00 00 80 00 02 00 D3 55",
            {"OnPortStatus"},
            false,
            false,
            false},
        ReplyCase{"SetConfiguration",
                  kSetConfigDone,
                  {"msg Set configuration done!!"},
                  false,
                  false,
                  true},
        ReplyCase{"SetPushbutton",
                  "7F AA 5A 00 01 A5" + kQuietTrailer + "A5 55",
                  {"msg set pushbutton done!!"},
                  false,
                  false,
                  false},
        ReplyCase{"FactorySetting",
                  kFactoryRestored,
                  {"msg Factory setting restored!!"},
                  false,
                  true,
                  false},
        ReplyCase{"ReadConfiguration",
                  kReadConfig,
                  {"OnBoardConfig", "msg Read configuration parameter done!!"},
                  true,
                  false,
                  false},
        ReplyCase{"TestSramSuccess",
                  "7F AA 5A 00 02 B0 00" + kQuietTrailer + "B0 55",
                  {"msg TEST SRAM SUCCESS!!"},
                  false,
                  false,
                  false},
        ReplyCase{"TestSramFailure",
                  "7F AA 5A 00 02 B0 07" + kQuietTrailer + "B7 55",
                  {"msg TEST SRAM FAILURE!!"},
                  false,
                  false,
                  false},
        ReplyCase{"TestSramWithoutResult",
                  "7F AA 5A 00 01 B0" + kQuietTrailer + "B0 55",
                  {"msg TEST SRAM FAILURE!!"},
                  false,
                  false,
                  false},
        ReplyCase{"TestLed",
                  "7F AA 5A 00 01 B1" + kQuietTrailer + "B1 55",
                  {"msg TEST LED COMMAND RESPOND!!"},
                  false,
                  false,
                  false},
        ReplyCase{"TestI2cSuccess",
                  "7F AA 5A 00 02 B2 00" + kQuietTrailer + "B2 55",
                  {"msg TEST I2C SUCCESS!!"},
                  false,
                  false,
                  false},
        ReplyCase{"TestI2cFailure",
                  "7F AA 5A 00 02 B2 01" + kQuietTrailer + "B3 55",
                  {"msg TEST I2C FAILURE!!"},
                  false,
                  false,
                  false},
        ReplyCase{"TestI2cNoDevice",
                  "7F AA 5A 00 02 B2 02" + kQuietTrailer + "B4 55",
                  {"msg NO I2C DEVICE EXIST!!"},
                  false,
                  false,
                  false},
        ReplyCase{"TestI2cWithoutResult",
                  "7F AA 5A 00 01 B2" + kQuietTrailer + "B2 55",
                  {"msg NO I2C DEVICE EXIST!!"},
                  false,
                  false,
                  false},
        ReplyCase{"UnlistedA3", Unlisted(kQuietTrailer), {}, false, false, false},
        ReplyCase{
            "UnlistedA8", "7F AA 5A 00 01 A8" + kQuietTrailer + "A8 55", {}, false, false, false},
        ReplyCase{"UnlistedC0",
                  "7F AA 5A 00 02 C0 01" + kQuietTrailer + "C1 55",
                  {},
                  false,
                  false,
                  false},
        ReplyCase{"UnlistedRequestCode",
                  "7F AA 5A 00 01 02" + kQuietTrailer + "02 55",
                  {},
                  false,
                  false,
                  false}),
    CaseName());

// A transmitter whose link takes every frame, so that each send uses one try.
class TakingTransmitter : public TTransMitter {
  public:
    using TTransMitter::TTransMitter;
    int Transmit(const unsigned char*, int count) override { return count; }
};

TEST_F(ReplyParser, ALateAnswerStillLogsItsLine) {
    const int modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const int flags[8] = {};
    ASSERT_EQ(board.BoardDataSetting(1, modes, flags, flags), 1);
    TakingTransmitter transmitter(&board);
    for (int send = 0; send < 5; ++send) {
        transmitter.SendBoardSetting(board.SetGroup, board.SetMode, board.SetDisc0, board.SetDisc1);
    }
    ASSERT_FALSE(board.BoardSetPending) << "the tries have run out";
    TakeEvents();

    Append(kSetConfigDone);
    EXPECT_EQ(TakeEvents(), Events{"msg Set configuration done!!"});
}

struct TrailerCase {
    const char* name;
    std::string trailer;
    PowerCodes power;
};

class ReplyParserTrailer : public ReplyParser, public ::testing::WithParamInterface<TrailerCase> {};

// Status7 bit 7: module 1 3.3 V; Status8 bits 6/7: module 1 48 V/fan, bits 0/1: module 2 when
// Status9 >= 3, bit 3: module 3 48 V when Status9 >= 5. 1 set, 2 clear, 0 absent.
TEST_P(ReplyParserTrailer, PowerCodesFollowStatus9) {
    const TrailerCase& c = GetParam();
    for (int& code : board.PortScrInfo.PowerLed) {
        code = 9;
    }
    Append(Unlisted(c.trailer));
    EXPECT_EQ(Power(), c.power);
    EXPECT_TRUE(TakeEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, ReplyParserTrailer,
    ::testing::Values(
        TrailerCase{"Level2", "00 00 00 00 00 00 80 CB 02 00", {1, 1, 0, 0, 0, 0, 1, 0, 0}},
        TrailerCase{"Level4", "00 00 00 00 00 00 80 CB 04 00", {1, 1, 1, 1, 0, 0, 1, 0, 0}},
        TrailerCase{"Level5", "00 00 00 00 00 00 80 CB 05 00", {1, 1, 1, 1, 1, 0, 1, 0, 0}},
        TrailerCase{
            "Level3ModuleTwoFaults", "00 00 00 00 00 00 80 C8 03 00", {1, 1, 2, 2, 0, 0, 1, 0, 0}},
        TrailerCase{
            "Level5UnusedBitsOnly", "00 00 00 00 00 00 7F 34 05 FF", {2, 2, 2, 2, 2, 0, 2, 0, 0}},
        TrailerCase{
            "LevelIsUnsigned", "00 00 00 00 00 00 00 0B FF 00", {2, 2, 1, 1, 1, 0, 2, 0, 0}}),
    CaseName());

TEST_F(ReplyParser, PortLedCodesTakeTwoBitsAPortFirstPortLowest) {
    Append(Unlisted("E4 1B 00 FF 55 AA 00 00 00 00"));
    const int leds[24] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0, 3, 3, 3, 3, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int port = 0; port < 24; ++port) {
        EXPECT_EQ(board.PortScrInfo.PortLed[port], leds[port]) << port;
    }
}

TEST_F(ReplyParser, TheLargestDataAreaIsReadInFull) {
    Append("7F AA 5A 00 66 A3 00" + HexRun("01", 100) + "FF 00 00 00 00 00 00 00 00 00 07 55");
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(board.PortScrInfo.PortLed[0], 3);  // accepted
    EXPECT_EQ(ring.DataCount(), 0);
}

// A reply with a code that does nothing more, N counted bytes of 0xFF (the largest sum) and a
// trailer whose bytes are all set, so a sum that strays into the trailer shows.
Bytes FullReply(int size2, int checkSumOffset) {
    Bytes frame = {0x7F, 0xAA, 0x5A, 0x00, static_cast<unsigned char>(size2), 0xA3};
    unsigned sum = 0xA3;
    for (int i = 1; i < size2; ++i) {
        frame.push_back(0xFF);
        sum += 0xFF;
    }
    const Bytes trailer = Hex("FF FF FF FF FF FF 80 C3 05 FF");
    frame.insert(frame.end(), trailer.begin(), trailer.end());
    frame.push_back(static_cast<unsigned char>(sum + static_cast<unsigned>(checkSumOffset)));
    frame.push_back(0x55);
    return frame;
}

class ReplyParserCheckSum : public ReplyParser, public ::testing::WithParamInterface<int> {};

// The checksum covers exactly the N bytes from CommandType on, for every length of the last
// group of eight and for the largest reply.
TEST_P(ReplyParserCheckSum, CoversTheCountedBytesOnly) {
    const int size2 = GetParam();
    ring.Append(FullReply(size2, 1));
    EXPECT_EQ(TakeEvents(), Events{"msg Receive Data Error No.: 11"}) << size2;
    EXPECT_EQ(board.PortScrInfo.PortLed[0], 0);

    ring.Append(FullReply(size2, -1));
    EXPECT_EQ(TakeEvents(), Events{"msg Receive Data Error No.: 11"}) << size2;

    ring.Append(FullReply(size2, 0));
    EXPECT_TRUE(TakeEvents().empty()) << size2;
    EXPECT_EQ(board.PortScrInfo.PortLed[0], 3);  // accepted
    EXPECT_EQ(ring.DataCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReplyParserCheckSum,
                         ::testing::Values(1, 2, 3, 7, 8, 9, 10, 15, 16, 17, 26, 101, 102));

struct BadStreamCase {
    const char* name;
    std::string stream;  // appended at once to a new ring
    Events events;
};

class ReplyParserBadFrames : public ReplyParser,
                             public ::testing::WithParamInterface<BadStreamCase> {};

// Each bad frame is reported by number and skipped; the search goes on behind it in the same
// call, which ends at the first good frame.
TEST_P(ReplyParserBadFrames, AreReportedAndSkipped) {
    const BadStreamCase& c = GetParam();
    Append(c.stream);
    EXPECT_EQ(TakeEvents(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReplyParserBadFrames,
    ::testing::Values(
        BadStreamCase{"GarbageBeforeAHeader",
                      "01 02 7F 03 AA 5A 55 " + kSetConfigDone,
                      {"msg Set configuration done!!"}},
        BadStreamCase{"BadEndMark",
                      "7F AA 5A 00 01 A4" + kQuietTrailer + "A4 54 " + kSetConfigDone,
                      {"msg ReadPoint= 18", "msg WritePoint= 36", "msg Receive Data Error No.: 10",
                       "msg Set configuration done!!"}},
        BadStreamCase{"CheckSumOneTooHigh",
                      "7F AA 5A 00 01 A4" + kQuietTrailer + "A5 55",
                      {"msg Receive Data Error No.: 11"}},
        BadStreamCase{"CheckSumOverTheStatusBytes",
                      "7F AA 5A 00 01 A4 01 00 00 00 00 00 00 00 00 00 A5 55",
                      {"msg Receive Data Error No.: 11"}},
        BadStreamCase{"SizeZeroTakesOneByteMore",
                      "7F AA 5A 00 00" + kQuietTrailer + "00 55",
                      {"msg Receive Data Error No.: 9"}},
        BadStreamCase{"SizeOver102",
                      "7F AA 5A 00 67 A3 00" + HexRun("00", 120) + kSetConfigDone,
                      {"msg Receive Data Error No.: 14", "msg Set configuration done!!"}},
        BadStreamCase{
            "SizeFF", "7F AA 5A 00 FF" + HexRun("01", 280), {"msg Receive Data Error No.: 14"}},
        BadStreamCase{"BadFramesBeforeAGoodOne",
                      "7F AA 5A 00 01 A6" + kQuietTrailer + "A7 55 " + "7F AA 5A 00 01 A6" +
                          kQuietTrailer + "A6 00 " + kFactoryRestored,
                      {"msg Receive Data Error No.: 11", "msg ReadPoint= 36", "msg WritePoint= 54",
                       "msg Receive Data Error No.: 10", "msg Factory setting restored!!"}}),
    CaseName());

TEST_F(ReplyParser, ABadFrameChangesNothingInTheBoardData) {
    board.FactoryPending = true;
    board.FactoryTries = 2;
    const RecordingBoard before = board;
    Append(kPortStatus.substr(0, kPortStatus.size() - 5) + "D4 55");         // checksum
    Append(kFactoryRestored.substr(0, kFactoryRestored.size() - 2) + "56");  // end mark
    EXPECT_TRUE(RecordsEqual(before));
    EXPECT_TRUE(board.FactoryPending);
    EXPECT_EQ(board.FactoryTries, 2);
    for (const auto& event : TakeEvents()) {
        EXPECT_EQ(event.rfind("msg ", 0), 0u) << event;  // lines only, no hooks
    }
}

TEST_F(ReplyParser, AnOversizedFrameIsRefusedBeforeItsDataArrives) {
    Append("7F AA 5A 00 67 A3");
    EXPECT_EQ(TakeEvents(), Events{"msg Receive Data Error No.: 14"});
    Append(kSetConfigDone);
    EXPECT_EQ(TakeEvents(), Events{"msg Set configuration done!!"});
}

class ReplyParserSplit : public ReplyParser, public ::testing::WithParamInterface<int> {};

TEST_P(ReplyParserSplit, AFrameSplitOverTwoReadsIsAcceptedAfterTheSecond) {
    const Bytes frame = Hex(kPortStatus);
    const auto cut = frame.begin() + GetParam();
    ring.Append(Bytes(frame.begin(), cut));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(board.PortScrInfo.PortClass[0], 0);

    ring.Append(Bytes(cut, frame.end()));
    EXPECT_EQ(TakeEvents(), Events{"OnPortStatus"});
    EXPECT_EQ(board.PortScrInfo.PortClass[0], 3);
}

INSTANTIATE_TEST_SUITE_P(CutPoints, ReplyParserSplit,
                         ::testing::Values(1, 3, 4, 5, 6, 7, 8, 20, 31, 41, 42));

// The search compares a header's later bytes with whatever the array holds past WritePoint.
TEST_F(ReplyParser, AFrameCutAfterTwoHeaderBytesIsLostUnlessTheOlderByteBehindMatches) {
    const Bytes frame = Hex(kPortStatus);
    ring.Append(Bytes(frame.begin(), frame.begin() + 2));  // position 3 still holds 0
    ring.Append(Bytes(frame.begin() + 2, frame.end()));
    EXPECT_TRUE(TakeEvents().empty());

    ring.Reset();  // position 3 now holds 0x5A from the frame before
    ring.Append(Bytes(frame.begin(), frame.begin() + 2));
    EXPECT_TRUE(TakeEvents().empty());
    ring.Append(Bytes(frame.begin() + 2, frame.end()));
    EXPECT_EQ(TakeEvents(), Events{"OnPortStatus"});
}

TEST_F(ReplyParser, FramesArrivingTogetherAreWorkedOffOnePerAppend) {
    Append(kSetConfigDone + kFactoryRestored + kReadConfig);
    EXPECT_EQ(TakeEvents(), Events{"msg Set configuration done!!"});
    ring.Append({});
    EXPECT_EQ(TakeEvents(), Events{"msg Factory setting restored!!"});
    Append("00");
    EXPECT_EQ(TakeEvents(), (Events{"OnBoardConfig", "msg Read configuration parameter done!!"}));
    ring.Append({});
    EXPECT_TRUE(TakeEvents().empty());
}

struct OverflowCase {
    const char* name;
    std::string waiting;  // appended before the overflowing read
    std::string read;     // at least the ring's free room: it overflows
    // The append of a good reply that is accepted: 0 for the overflowing read itself, 1 for
    // the first reply appended after it, 2 for the second.
    int acceptedBy;
};

class ReplyParserOverflow : public ReplyParser,
                            public ::testing::WithParamInterface<OverflowCase> {};

// The parse of an overflowing read sees the newest 599 bytes and what it takes stays taken,
// so the station is heard again at once: garbage is taken up to its newest byte, and a frame
// begun before the read has lost its header to the overflow. Only a frame cut off by the end
// of the read waits, and swallows the head of the next reply as it would without an overflow.
TEST_P(ReplyParserOverflow, AGoodReplyIsAcceptedAtOnceOrByTheNextAppend) {
    const OverflowCase& c = GetParam();
    Append(c.waiting);
    ASSERT_TRUE(TakeEvents().empty());
    Append(c.read);
    const auto accepted = [](const Events& events) {
        return std::count(events.begin(), events.end(), "OnPortStatus") == 1;
    };
    EXPECT_EQ(accepted(TakeEvents()), c.acceptedBy == 0);
    for (int append = 1; append <= std::max(c.acceptedBy, 1); ++append) {
        SCOPED_TRACE("reply " + std::to_string(append));
        Append(kPortStatus);
        EXPECT_EQ(accepted(TakeEvents()), append >= c.acceptedBy);
    }
    EXPECT_EQ(board.PortScrInfo.PortClass[0], 3);
    Append(kSetConfigDone);
    EXPECT_EQ(TakeEvents(), Events{"msg Set configuration done!!"});
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReplyParserOverflow,
    ::testing::Values(
        OverflowCase{"SixHundredBytesOfGarbage", "", HexRun("01", 600), 1},
        OverflowCase{"GarbageOfTheFreeRoomWhileHalfAFrameWaits",
                     "7F AA 5A 00 1A A2 00 31" + HexRun("00", 12), HexRun("01", 580), 1},
        OverflowCase{"SixHundredBytesWhileHalfAFrameWaits",
                     "7F AA 5A 00 1A A2 00 31" + HexRun("00", 12), HexRun("01", 600), 1},
        OverflowCase{"AReadThatEndsWithAReply", "", HexRun("01", 557) + kPortStatus, 0},
        OverflowCase{"AReadThatEndsWithTheStartOfAFrame", "",
                     HexRun("01", 594) + "7F AA 5A 00 1A A2", 2}),
    CaseName());

// Bytes that a short reply does not supply read as 0.
TEST_F(ReplyParser, ShortDataLeavesTheUnsuppliedPortsAtZero) {
    Append(kPortStatus);
    Append("7F AA 5A 00 1A A2 00" + HexRun("FF", 24) + kQuietTrailer + "8A 55");
    Append("7F AA 5A 00 04 A2 00 31 42" + kQuietTrailer + "15 55");
    EXPECT_EQ(TakeEvents(), (Events{"OnPortStatus", "OnPortStatus", "OnPortStatus"}));
    EXPECT_EQ(board.PortScrInfo.PortClass[1], 4);
    EXPECT_EQ(board.PortScrInfo.PortDetect[1], 2);
    EXPECT_EQ(board.PortScrInfo.PortClass[2], 0);
    EXPECT_EQ(board.PortScrInfo.PortDetect[23], 0);

    Append(kReadConfig);
    Append("7F AA 5A 00 03 A7 00 FF" + kQuietTrailer + "A6 55");
    for (int port = 0; port < 24; ++port) {
        EXPECT_EQ(board.BoardConfig.PortMode[port], port < 4 ? 1 : 0) << port;
        EXPECT_EQ(board.BoardConfig.AcDisconnect[port], 0) << port;
    }
}

TEST(ReplyDecoders, DoNothingWithoutData) {
    RecordingBoard board;
    board.PortScrInfo.PortClass[0] = 7;
    board.BoardConfig.PortMode[0] = 2;
    csBoardData::DecodePortInfo(nullptr, &board.PortScrInfo);
    csBoardData::DecodeBoardConfig(nullptr, &board.BoardConfig);
    EXPECT_EQ(board.PortScrInfo.PortClass[0], 7);
    EXPECT_EQ(board.BoardConfig.PortMode[0], 2);
}

}  // namespace
