/*
 * Checks the board-data side of the link through RecordingBoard, a double that records the events
 * and messages it raises in Events. The two records, BoardConfig (mode, AC flag and DC flag per
 * port, 24 ports) and PortScrInfo, are filled by a parsed reply, FactorySetting or SetBoardConfig,
 * and are emptied by ClearData. BoardDataSetting packs one group of eight ports into four setting
 * bytes, which TransBoardSetting later hands on. The pending marks and try counts tell which
 * command waits to be sent. Each test starts from a fresh board, and several set the tries first
 * to show that the call resets them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "ProtocolDoubles.h"

namespace {

using Group = std::array<int, 8>;

// The two arrays hold the same ones: as a mode, 1 means Auto; as a flag, it means on.
constexpr Group kAllAuto = {1, 1, 1, 1, 1, 1, 1, 1};
constexpr Group kAllOn = {1, 1, 1, 1, 1, 1, 1, 1};
constexpr Group kAllOff = {0, 0, 0, 0, 0, 0, 0, 0};

// Compares byte by byte. Both records hold only int arrays and fields, as the size checks in the
// first test show, so memcmp covers every value.
bool SameRecords(const csBoardData& a, const csBoardData& b) {
    return std::memcmp(&a.BoardConfig, &b.BoardConfig, sizeof a.BoardConfig) == 0 &&
           std::memcmp(&a.PortScrInfo, &b.PortScrInfo, sizeof a.PortScrInfo) == 0;
}

// Everything but the records: the setting bytes, the marks and the tries.
std::array<int, 11> Settings(const csBoardData& board) {
    // The order is fixed, so two boards compare field by field. The pending marks turn into 0 or
    // 1.
    return {board.SetGroup,      board.SetMode[0],      board.SetMode[1],     board.SetDisc0,
            board.SetDisc1,      board.GetBoardPending, board.FactoryPending, board.BoardSetPending,
            board.GetBoardTries, board.FactoryTries,    board.BoardSetTries};
}

TEST(BoardData, NewBoardDataHoldsZerosAndNothingPending) {
    RecordingBoard board;
    BOARDSETINFO config;
    PORTSCRINFO info;
    std::memset(&config, 0, sizeof config);
    std::memset(&info, 0, sizeof info);
    EXPECT_EQ(std::memcmp(board.GetBoardConfig(), &config, sizeof config), 0);
    EXPECT_EQ(std::memcmp(board.GetPortScrInfo(), &info, sizeof info), 0);
    EXPECT_EQ(Settings(board), (std::array<int, 11>{}));
    // The record sizes are pinned, so a memcmp over sizeof covers exactly these many ints: 72 is
    // three 24-port arrays.
    EXPECT_EQ(sizeof(BOARDSETINFO), 72 * sizeof(int));
    EXPECT_EQ(sizeof(PORTSCRINFO), 82 * sizeof(int));
    EXPECT_TRUE(board.Events.empty());
}

// The pages read the records only through the getters: what a reply and the factory setting
// write must show there.
TEST(BoardData, TheGettersShowWhatAReplyAndTheFactorySettingWrote) {
    ParsingRing ring;
    // The ring and the board point at each other, so the reply that the ring parses lands in this
    // board's records.
    RecordingBoard board(&ring);
    ring.Board = &board;
    // A port status reply: port 24 class 2, detection 4; Status1 gives port 1 LED code 2.
    ring.Append(
        Hex("7F AA 5A 00 1A A2 00" + HexRun("00", 23) + "24 02 00 00 00 00 00 00 00 00 00 C6 55"));
    ASSERT_EQ(board.Events, std::vector<std::string>{"OnPortStatus"});
    const PORTSCRINFO* info = board.GetPortScrInfo();
    // The arrays are zero-based: index 23 is port 24 and index 0 is port 1.
    EXPECT_EQ(info->PortClass[23], 2);
    EXPECT_EQ(info->PortDetect[23], 4);
    EXPECT_EQ(info->PortLed[0], 2);

    // Module type 1 resets only ports 1 to 8, so index 7 is the last port it touches and index 8
    // the first it leaves.
    board.FactorySetting(1);
    const BOARDSETINFO* config = board.GetBoardConfig();
    EXPECT_EQ(config->PortMode[7], 1);  // Auto
    EXPECT_EQ(config->AcDisconnect[7], 1);
    EXPECT_EQ(config->PortMode[8], 0);  // beyond the first group: untouched
}

struct PackingCase {
    const char* name;
    Group modes;
    Group ac;
    Group dc;
    int mode0;
    int mode1;
    int disc0;
    int disc1;
};

// Every case packs group 2, so it also checks that the handed-in values land at ports 8 to 15.
class BoardDataPacking : public ::testing::TestWithParam<PackingCase> {};

// Mode byte: two bits a port, first port lowest, 3 Auto, 1 Force, 0 otherwise. Disconnect
// byte: DC flags in bits 0-3, AC flags in bits 4-7, first port lowest; only bit 0 of a flag.
TEST_P(BoardDataPacking, PacksTheFourSettingBytes) {
    const PackingCase& c = GetParam();
    RecordingBoard board;
    // Worked case ShutAutoForceAuto, ports 0 to 3 = {0,1,2,1}. Their codes are 0, 3, 1, 3, shifted
    // by 0, 2, 4 and 6 bits: 0x00 + 0x0C + 0x10 + 0xC0 = 0xDC.
    ASSERT_EQ(board.BoardDataSetting(2, c.modes.data(), c.ac.data(), c.dc.data()), 1);
    EXPECT_EQ(board.SetGroup, 2);
    EXPECT_EQ(board.SetMode[0], c.mode0);
    EXPECT_EQ(board.SetMode[1], c.mode1);
    EXPECT_EQ(board.SetDisc0, c.disc0);
    EXPECT_EQ(board.SetDisc1, c.disc1);
    for (int i = 0; i < 8; ++i) {  // stored as handed in
        // The configuration keeps the raw values, such as -1, 7 or 256, even where the byte packs
        // them as 0.
        EXPECT_EQ(board.BoardConfig.PortMode[8 + i], c.modes[i]) << i;
        EXPECT_EQ(board.BoardConfig.AcDisconnect[8 + i], c.ac[i]) << i;
        EXPECT_EQ(board.BoardConfig.DcDisconnect[8 + i], c.dc[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardDataPacking,
    ::testing::Values(PackingCase{"AllAutoAcOn", kAllAuto, kAllOn, kAllOff, 0xFF, 0xFF, 0xF0, 0xF0},
                      PackingCase{"ShutAutoForceAuto",
                                  {0, 1, 2, 1, 1, 2, 0, 0},
                                  kAllOff,
                                  kAllOff,
                                  0xDC,
                                  0x07,
                                  0x00,
                                  0x00},
                      PackingCase{"ForceForceShutNone",
                                  {2, 2, 0, -1, -1, -1, -1, -1},
                                  kAllOff,
                                  kAllOff,
                                  0x05,
                                  0x00,
                                  0x00,
                                  0x00},
                      PackingCase{"OtherModeValuesShutDown",
                                  {3, 7, -2, 256, 1, 0, 0, 0},
                                  kAllOff,
                                  kAllOff,
                                  0x00,
                                  0x03,
                                  0x00,
                                  0x00},
                      PackingCase{"MixedFlags",
                                  kAllOff,
                                  {0, 1, 1, 0, 1, 0, 0, 0},
                                  {1, 0, 0, 1, 0, 0, 0, 1},
                                  0x00,
                                  0x00,
                                  0x69,
                                  0x18},
                      PackingCase{"AcAndDcBothOn", kAllOff, kAllOn, kAllOn, 0x00, 0x00, 0xFF, 0xFF},
                      PackingCase{"OnlyTheLowestBitOfAFlag",
                                  kAllOff,
                                  {2, 3, 0, 0, 0, 0, 0, 0},
                                  {0, 0, 2, 5, 0, 0, 0, 0},
                                  0x00,
                                  0x00,
                                  0x28,
                                  0x00}),
    CaseName());

// Group 3 is ports 16 to 23. Ports 0 to 15 must stay at the zeros of a new board.
TEST(BoardData, BoardDataSettingStoresOneGroupAndMarksTheCommandPending) {
    RecordingBoard board;
    board.BoardSetTries = 2;
    ASSERT_EQ(board.BoardDataSetting(3, kAllAuto.data(), kAllOn.data(), kAllOff.data()), 1);
    for (int port = 0; port < 24; ++port) {
        const bool inGroup = port >= 16;
        EXPECT_EQ(board.BoardConfig.PortMode[port], inGroup ? 1 : 0) << port;
        EXPECT_EQ(board.BoardConfig.AcDisconnect[port], inGroup ? 1 : 0) << port;
    }
    EXPECT_EQ(board.SetGroup, 3);
    EXPECT_TRUE(board.BoardSetPending);
    // Tries start at 2 here, so the expected 5 shows that the call sets the count rather than
    // adding to it.
    EXPECT_EQ(board.BoardSetTries, 5);
    EXPECT_FALSE(board.FactoryPending);
    // Only the board-setting command is marked: a group setting must not raise a factory or
    // read-back request as well.
    EXPECT_FALSE(board.GetBoardPending);
    // The page is not reloaded, and nothing is sent yet.
    EXPECT_EQ(board.Events, std::vector<std::string>{"msg Send BOARD SETTING command!"});
}

// The second call packs Force (code 1) for all eight ports, giving 0x55. AC is all on, so bits 4
// to 7 of each disconnect byte are set, giving 0xF0.
TEST(BoardData, ALaterGroupReplacesTheSettingBytesButTheConfigurationKeepsBoth) {
    RecordingBoard board;
    const Group force = {2, 2, 2, 2, 2, 2, 2, 2};
    board.BoardDataSetting(1, kAllAuto.data(), kAllOff.data(), kAllOn.data());
    board.BoardSetTries = 1;
    board.BoardDataSetting(2, force.data(), kAllOn.data(), kAllOff.data());

    EXPECT_EQ(board.SetGroup, 2);
    EXPECT_EQ(board.SetMode[0], 0x55);
    EXPECT_EQ(board.SetDisc1, 0xF0);
    // Tries were lowered to 1 between the calls, so 5 shows that the second call reset them again.
    EXPECT_EQ(board.BoardSetTries, 5);
    // Group 1's ports 0 to 7 keep their values after group 2 has written ports 8 to 15.
    EXPECT_EQ(board.BoardConfig.PortMode[0], 1);
    EXPECT_EQ(board.BoardConfig.DcDisconnect[7], 1);
    EXPECT_EQ(board.BoardConfig.PortMode[8], 2);
    EXPECT_EQ(board.BoardConfig.AcDisconnect[15], 1);
}

TEST(BoardData, BoardDataSettingRefusesAGroupOutsideOneToThree) {
    // The values 0, 4 and -1 cover both sides of the 1 to 3 range, plus a negative one.
    for (int group : {0, 4, -1}) {
        RecordingBoard board;
        board.BoardDataSetting(1, kAllAuto.data(), kAllOn.data(), kAllOff.data());
        board.Events.clear();
        // The earlier valid call gives the board non-zero records to compare against, so a partial
        // write by the refused call would show.
        const RecordingBoard before = board;
        EXPECT_EQ(board.BoardDataSetting(group, kAllOff.data(), kAllOff.data(), kAllOn.data()), -1)
            << group;
        EXPECT_TRUE(SameRecords(board, before)) << group;
        EXPECT_EQ(Settings(board), Settings(before)) << group;
        EXPECT_TRUE(board.Events.empty()) << group;
    }
}

TEST(BoardData, TransBoardSettingHandsOverTheLastPackedGroup) {
    RecordingBoard board;
    const Group modes = {1, 1, 1, 1, 2, 2, 2, 2};
    const Group ac = {1, 0, 0, 0, 0, 0, 0, 0};
    const Group dc = {0, 0, 0, 0, 0, 0, 0, 1};
    board.BoardDataSetting(3, modes.data(), ac.data(), dc.data());
    board.Events.clear();
    board.BoardSettingResult = 17;

    // The return value is whatever the double's send gives back, so it passes through unchanged.
    EXPECT_EQ(board.TransBoardSetting(), 17);
    // Modes {1,1,1,1,2,2,2,2} give FF and 55. The AC flag at port 0 is bit 4 (0x10), and the DC
    // flag at port 7 is bit 3 (0x08).
    EXPECT_EQ(board.Events, std::vector<std::string>{"SendBoardSetting 3 FF 55 10 8"});
}

struct FactoryCase {
    const char* name;
    int moduleType;
    int ports;
};

class BoardDataFactory : public ::testing::TestWithParam<FactoryCase> {};

// Every port starts as mode 2, AC 0, DC 1, the opposite of the defaults, so untouched ports are
// told apart from reset ones.
TEST_P(BoardDataFactory, SetsTheDefaultsAndMarksTheCommand) {
    const FactoryCase& c = GetParam();
    RecordingBoard board;
    for (int port = 0; port < 24; ++port) {
        board.BoardConfig.PortMode[port] = 2;
        board.BoardConfig.AcDisconnect[port] = 0;
        board.BoardConfig.DcDisconnect[port] = 1;
    }
    board.FactoryTries = 1;
    board.FactorySetting(c.moduleType);

    for (int port = 0; port < 24; ++port) {
        const bool reset = port < c.ports;
        EXPECT_EQ(board.BoardConfig.PortMode[port], reset ? 1 : 2) << port;
        EXPECT_EQ(board.BoardConfig.AcDisconnect[port], reset ? 1 : 0) << port;
        EXPECT_EQ(board.BoardConfig.DcDisconnect[port], reset ? 0 : 1) << port;
    }
    EXPECT_TRUE(board.FactoryPending);
    EXPECT_EQ(board.FactoryTries, 5);
    EXPECT_FALSE(board.BoardSetPending);
    EXPECT_EQ(board.Events,
              (std::vector<std::string>{"OnBoardConfig", "msg Sent Factory setting!!"}));
}

// Module type 1, 2 and 3 give 8, 16 and 24 ports. Any other value, shown by 0 and 4, gives 24.
INSTANTIATE_TEST_SUITE_P(Types, BoardDataFactory,
                         ::testing::Values(FactoryCase{"EightPorts", 1, 8},
                                           FactoryCase{"SixteenPorts", 2, 16},
                                           FactoryCase{"TwentyFourPorts", 3, 24},
                                           FactoryCase{"ZeroCountsAsThree", 0, 24},
                                           FactoryCase{"FourCountsAsThree", 4, 24}),
                         CaseName());

TEST(BoardData, SetBoardConfigCopiesAllPortsAndReloadsWithoutMarkingAnything) {
    RecordingBoard board;
    int modes[24];
    int ac[24];
    int dc[24];
    for (int port = 0; port < 24; ++port) {
        // Port 4 gives 4 % 3 - 2 = -1, so the copy is checked on a value outside the known mode
        // codes as well.
        modes[port] = port % 3 - (port == 4 ? 2 : 0);  // -1 stays -1
        ac[port] = port % 2;
        dc[port] = (port + 1) % 2;
    }
    board.SetBoardConfig(modes, ac, dc);

    EXPECT_EQ(std::memcmp(board.BoardConfig.PortMode, modes, sizeof modes), 0);
    EXPECT_EQ(std::memcmp(board.BoardConfig.AcDisconnect, ac, sizeof ac), 0);
    EXPECT_EQ(std::memcmp(board.BoardConfig.DcDisconnect, dc, sizeof dc), 0);
    EXPECT_EQ(board.BoardConfig.PortMode[4], -1);
    // SetBoardConfig touches neither the setting bytes nor the marks and tries: they stay at the
    // zeros of a new board.
    EXPECT_EQ(Settings(board), (std::array<int, 11>{}));
    EXPECT_EQ(board.Events, std::vector<std::string>{"OnBoardConfig"});
}

TEST(BoardData, ClearDataZerosTheRecordsButKeepsTheRequestsAndTheSettingBytes) {
    RecordingBoard board;
    // Both calls set marks, tries and setting bytes, so the check after ClearData shows that these
    // survive it.
    board.BoardDataSetting(2, kAllAuto.data(), kAllOn.data(), kAllOff.data());
    board.FactorySetting(3);
    board.GetBoardPending = true;
    board.GetBoardTries = 7;
    board.FactoryTries = 3;
    // Fields of the port record are set here so that zeroing it is visible.
    board.PortScrInfo.SysPowerMode = 2;
    board.PortScrInfo.PortDetect[23] = 9;
    const auto settings = Settings(board);

    board.ClearData();
    const RecordingBoard zeros;
    EXPECT_TRUE(SameRecords(board, zeros));
    EXPECT_EQ(Settings(board), settings);
}

}  // namespace
