// The simulated station answering the program's four requests on loopback, taking settings
// into its board, and refusing whatever is not one of those requests.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <stdexcept>
#include <system_error>

#include "SimFixture.h"

namespace {

using namespace simtest;
using stationsim::BoardConfig;
using stationsim::StationSim;

struct AnswerCase {
    const char* name;
    // PrintTo makes gtest show the case name instead of the struct's raw bytes.
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
    std::string request;
    std::string reply;
};

class Answers : public SimFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, EachRequestGetsItsReplyWithTheStatusTrailer) {
    const std::string& expected = GetParam().reply;
    // Reading exactly the expected reply length keeps a longer reply from being cut or mistaken
    // for a shorter one.
    EXPECT_EQ(Ask(GetParam().request, Hex(expected).size()), expected);
    ASSERT_EQ(sim.RequestCount(), 1u);
    EXPECT_TRUE(sim.Requests()[0].valid);
    EXPECT_EQ(ToHex(sim.Requests()[0].bytes), GetParam().request);
}

// Request checksum is the low byte of code plus body; for BoardSetting,
// 04+40+FF+F0+FF+00+FF+F0+FF+00 = 0x620, which gives 20. The port status reply is 5 header bytes +
// 0x1A (26) + 10 trailer + 2 = 43 bytes, with checksum A2+FF = 0x1A1, giving A1.
INSTANTIATE_TEST_SUITE_P(
    FourRequests, Answers,
    ::testing::Values(
        AnswerCase{"GetPortStatus", "7F AA 5A 00 02 02 FF 01 55 00",
                   "7F AA 5A 00 1A A2 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                   "00 00 00 00 00 00 " +
                       kDefaultTrailer + " A1 55"},
        AnswerCase{"BoardSetting", "7F AA 5A 00 0A 04 40 FF F0 FF 00 FF F0 FF 00 20 55 00",
                   "7F AA 5A 00 01 A4 " + kDefaultTrailer + " A4 55"},
        AnswerCase{"FactorySetting", "7F AA 5A 00 01 06 06 55 00",
                   "7F AA 5A 00 01 A6 " + kDefaultTrailer + " A6 55"},
        AnswerCase{"GetBoardStatus", kGetBoardStatus, kBoardStatusReply}),
    CaseName());

using StationAnswers = SimFixture;

TEST_F(StationAnswers, PortStatusReportsLedsClassesAndPowerBitsAsSet) {
    sim.SetPortLed(1, 1);
    sim.SetPortLed(24, 3);
    sim.SetPortClass(1, 3, 1);
    sim.SetPortClass(24, 4, 4);
    sim.SetPowerBits(0x00, 0x41);
    sim.SetModulePresence(3);
    sim.SetStatus10(0x5A);
    // Each port byte holds class in the high nibble and detection in the low, so port 1 is 31 and
    // port 24 is 44. The LEDs show as 01 in the first trailer byte and C0 in the sixth. The
    // checksum is A2+FF+31+44 = 0x216, giving 16.
    EXPECT_EQ(Ask("7F AA 5A 00 02 02 FF 01 55 00", 43),
              "7F AA 5A 00 1A A2 FF 31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 44 01 00 00 00 00 C0 00 41 03 5A 16 55");
}

TEST_F(StationAnswers, BoardSettingTakesOneGroupIntoTheBoardAndReadsBack) {
    // Group 3: port 17 mode 2, DC; 18 Shut Down, DC; 19 Force, AC; 20 Auto, AC; 21-24 Force.
    EXPECT_EQ(Ask("7F AA 5A 00 0A 04 80 D2 C3 FF 00 55 00 FF 00 6C 55 00", 18),
              "7F AA 5A 00 01 A4 " + kDefaultTrailer + " A4 55");

    BoardConfig expected = BoardConfig::Factory();
    // D2 is 11 01 00 10, two bits per port with the first port lowest, which gives modes 2, 0, 1,
    // 3. 55 gives 1 for ports 21 to 24.
    const std::array<std::uint8_t, 8> modes{2, 0, 1, 3, 1, 1, 1, 1};
    const std::array<bool, 8> ac{false, false, true, true, false, false, false, false};
    // In C3, bits 0 and 1 set DC for ports 17 and 18, and bits 6 and 7 set AC for ports 19 and 20.
    const std::array<bool, 8> dc{true, true, false, false, false, false, false, false};
    for (std::size_t k = 0; k < 8; ++k) {
        expected.mode[16 + k] = modes[k];
        expected.ac[16 + k] = ac[k];
        expected.dc[16 + k] = dc[k];
    }
    EXPECT_EQ(sim.Board(), expected);
    EXPECT_EQ(
        Ask(kGetBoardStatus, 31),
        "7F AA 5A 00 0E A7 00 FF FF FF FF D2 55 F0 F0 F0 F0 C3 00 " + kDefaultTrailer + " 4D 55");
}

TEST_F(StationAnswers, FactorySettingRestoresAutoWithAcDisconnect) {
    // A default BoardConfig reads back as all zero (see SilentStation), so it differs from the
    // factory board in every port.
    BoardConfig board;
    board.dc.fill(true);
    sim.SetBoard(board);
    EXPECT_EQ(Ask("7F AA 5A 00 01 06 06 55 00", 18),
              "7F AA 5A 00 01 A6 " + kDefaultTrailer + " A6 55");
    EXPECT_EQ(sim.Board(), BoardConfig::Factory());
}

struct BadCase {
    const char* name;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
};

class BadRequests : public SimFixture, public ::testing::WithParamInterface<BadCase> {};

// The bad request is logged whole and not answered: the first reply that arrives belongs to
// the good request sent right behind it, and the board is unchanged.
TEST_P(BadRequests, AreLoggedAsBadAndNotAnswered) {
    // The bad bytes and a good request go in one write, so only the reader's cutting can separate
    // them.
    client->Send(GetParam().bytes + " " + kGetBoardStatus);
    // 31 bytes is exactly the board status reply; any answer to the bad request would come first
    // and change these bytes.
    EXPECT_EQ(ToHex(client->Read(31)), kBoardStatusReply);
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].valid);
    EXPECT_EQ(ToHex(requests[0].bytes), GetParam().bytes);
    EXPECT_TRUE(requests[1].valid);
    // Neither board setting case is applied.
    EXPECT_EQ(sim.Board(), BoardConfig::Factory());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, BadRequests,
    ::testing::Values(BadCase{"Checksum", "7F AA 5A 00 01 07 08 55 00"},
                      BadCase{"EndMark", "7F AA 5A 00 01 07 07 54 00"},
                      BadCase{"TrailingByteNotZero", "7F AA 5A 00 01 07 07 55 01"},
                      BadCase{"TrailingByteMissing", "7F AA 5A 00 01 07 07 55"},
                      BadCase{"Size1NotZero", "7F AA 5A 01 01 07 07 55 00"},
                      BadCase{"Size2Zero", "7F AA 5A 00 00 55 00"},
                      BadCase{"LengthWrongForTheCode", "7F AA 5A 00 02 07 00 07 55 00"},
                      BadCase{"UnknownCode", "7F AA 5A 00 01 05 05 55 00"},
                      BadCase{"PortStatusOfOnePort", "7F AA 5A 00 02 02 01 03 55 00"},
                      BadCase{"BoardSettingGroupFour",
                              "7F AA 5A 00 0A 04 C0 FF F0 FF 00 FF F0 FF 00 A0 55 00"},
                      BadCase{"BoardSettingFixedByteWrong",
                              "7F AA 5A 00 0A 04 40 FF F0 FE 00 FF F0 FF 00 1F 55 00"},
                      BadCase{"JunkBeforeTheHeader", "00 11 22"}),
    CaseName());

using SilentStation = SimFixture;

TEST_F(SilentStation, LogsRequestsButNeitherActsNorAnswers) {
    sim.SetSilent(true);
    client->Send("7F AA 5A 00 01 06 06 55 00");
    BoardConfig board;
    // Changing the board between the two factory requests shows that the second one is not carried
    // out.
    sim.SetBoard(board);
    client->Send("7F AA 5A 00 01 06 06 55 00");
    ASSERT_TRUE(sim.WaitForRequests(2, 5000ms));
    EXPECT_EQ(sim.Board(), board);

    sim.SetSilent(false);
    EXPECT_EQ(
        Ask(kGetBoardStatus, 31),
        "7F AA 5A 00 0E A7 00 00 00 00 00 00 00 00 00 00 00 00 00 " + kDefaultTrailer + " A7 55");
    EXPECT_EQ(sim.RequestCount(), 3u);
}

TEST_F(StationAnswers, LogTimesEachRequestOnTheSteadyClock) {
    const auto before = stationsim::Clock::now();
    client->Send(kGetBoardStatus);
    ASSERT_TRUE(sim.WaitForRequests(1, 5000ms));
    const auto between = stationsim::Clock::now();
    client->Send(kGetBoardStatus);
    ASSERT_TRUE(sim.WaitForRequests(2, 5000ms));
    const auto after = stationsim::Clock::now();

    const auto requests = sim.Requests();
    EXPECT_GE(requests[0].time, before);
    EXPECT_LE(requests[0].time, between);
    EXPECT_GE(requests[1].time, between);
    EXPECT_LE(requests[1].time, after);
    // Code() gives the request's code byte; 0x07 is the board status request.
    EXPECT_EQ(requests[1].Code(), 0x07);

    sim.ClearRequests();
    EXPECT_EQ(sim.RequestCount(), 0u);
    // After clearing, the count starts again from zero, so one request is awaited afresh and none
    // comes.
    EXPECT_FALSE(sim.WaitForRequests(1, 20ms));
}

TEST(StationSimSetters, RefuseValuesOutsideTheirRange) {
    StationSim sim;
    BoardConfig badBoard;
    badBoard.mode[5] = 4;
    std::array<std::uint8_t, stationsim::kPortCount> badLeds{};
    badLeds[23] = 4;
    stationsim::StationState badState;
    badState.detection[0] = 16;
    // Valid values are ports 1 to 24, LED and mode codes 0 to 3, class and detection codes 0 to
    // 15, and at least two split parts or grouped replies.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"port 0", [&] { sim.SetPortLed(0, 1); }},
        {"port 25", [&] { sim.SetPortLed(25, 1); }},
        {"LED code 4", [&] { sim.SetPortLed(1, 4); }},
        {"LED code 4 of port 24", [&] { sim.SetPortLeds(badLeds); }},
        {"class code 16", [&] { sim.SetPortClass(1, 16, 0); }},
        {"detection code 16", [&] { sim.SetPortClass(1, 0, 16); }},
        {"detection code 16 in a state", [&] { sim.SetState(badState); }},
        {"port mode 4", [&] { sim.SetBoard(badBoard); }},
        {"split in one part", [&] { sim.SplitNextReply(1); }},
        {"group of one", [&] { sim.GroupNextReplies(1); }},
    };
    for (const auto& [what, call] : calls) {
        EXPECT_THROW(call(), std::out_of_range) << what;
    }
    // No rejected call changed anything, including SetPortLeds, whose 23 valid codes were not
    // applied.
    EXPECT_EQ(sim.State(), stationsim::StationState{});
}

TEST(StationSimPort, ABusyPortThrows) {
    StationSim first;
    // Binding a port that is already in use raises std::system_error.
    EXPECT_THROW(StationSim second(first.Port()), std::system_error);
}

}  // namespace
