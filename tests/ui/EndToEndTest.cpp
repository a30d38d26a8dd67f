// The real window against the station simulator, driven as an operator would drive it: log
// in, connect, watch the port status page, change settings, keep them in files, exit.
#include <cstring>
#include <fstream>
#include <iterator>

#include "Boarddata.h"
#include "Communication.h"
#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "LanMainFixture.h"
#include "StationParts.h"
#include "StationSim.h"
#include "Wait.h"
#include "fmClientStatus.h"

namespace {

// The time the simulator waits get for requests or for the disconnection.
constexpr auto kLimit = std::chrono::milliseconds(5000);
// The index in ImageList1 of the picture a healthy station shows.
constexpr int kPictureGreen = 1;

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class EndToEndTest : public LanMainFixture {
  protected:
    // The simulator is started first because the station list needs its port.
    void SetUp() override {
        LanMainFixture::SetUp();
        sim = std::make_unique<stationsim::StationSim>();
        WriteStationList({{"Hall", "127.0.0.1", std::to_string(sim->Port())}});
    }

    // The window fixture's teardown runs while the simulator still exists, and the simulator is
    // destroyed after it.
    void TearDown() override {
        LanMainFixture::TearDown();
        sim.reset();
    }

    // Start, the login of the first activation, Connect All, and the first answers.
    TFormLanMain& StartConnected() {
        // The login answer is queued before OnActivate, so the first activation finds it.
        TFormLanMain& w = Open();
        PollStation = 0;
        QueueLogin(kPassword);
        w.OnActivate(&w);
        Press(w.BitbnConnect);
        // Station 0 must report state 2 before the first visit is made.
        EXPECT_TRUE(WaitUntil([&] { return w.ReportedState(0) == 2; }));
        // The first visit asks for the board configuration of the station just shown.
        VisitSlot(0);
        EXPECT_TRUE(WaitUntil([&] { return !w.Link(0)->PoeData->GetBoardPending; }));
        return w;
    }

    // One more poll of station 1, with its answer handled.
    void PollStationOne() {
        // The count is taken before the visit, so the wait needs exactly one more request.
        const std::size_t before = sim->RequestCount();
        VisitSlot(0);
        ASSERT_TRUE(sim->WaitForRequests(before + 1, kLimit));
    }

    std::unique_ptr<stationsim::StationSim> sim;
};

TEST_F(EndToEndTest, PortStatusPageFollowsTheStation) {
    TFormLanMain& w = StartConnected();
    // Ports are numbered from 1 in the simulator and from 0 in the caches, so port 24 is cache
    // index 23.
    sim->SetPortLed(1, 1);
    sim->SetPortLed(9, 2);
    sim->SetPortLed(24, 3);
    sim->SetPortClass(1, 3, 5);
    PollStationOne();
    // The wait is on the port set last, and the others are then checked without waiting.
    ASSERT_TRUE(WaitUntil([&] { return w.TfmPortScr->PortLedCache[23] == 3; }));
    EXPECT_EQ(w.TfmPortScr->PortLedCache[0], 1);
    EXPECT_EQ(w.TfmPortScr->PortLedCache[8], 2);
    EXPECT_EQ(w.TfmPortScr->ClassCache[0], 3);
    EXPECT_EQ(w.TfmPortScr->DetectCache[0], 5);
    EXPECT_EQ(w.TfmPortScr->ClassLbl[0]->Caption(), "Class 3");
    EXPECT_EQ(w.TfmPortScr->DetectLbl[0]->Caption(), "RHIGH");
    // A healthy station shows green in the station strip.
    EXPECT_EQ(w.ImageStation[0]->Picture(), w.ImageList1->Image(kPictureGreen));

    // Turning port 1 off must change only index 0, and port 24 keeps its 3.
    sim->SetPortLed(1, 0);
    PollStationOne();
    ASSERT_TRUE(WaitUntil([&] { return w.TfmPortScr->PortLedCache[0] == 0; }));
    EXPECT_EQ(w.TfmPortScr->PortLedCache[23], 3);
}

// Set takes effect at the next poll, which carries the new modes and the DC and AC flags to the
// simulator.
TEST_F(EndToEndTest, GroupSettingsReachTheStation) {
    TFormLanMain& w = StartConnected();
    Choose(w.Setup1);
    TFrameBoardSet& page = *w.TfmBoardSet;
    page.ModeGroup[0]->SetItemIndex(0);  // port 1 Shut Down
    page.ModeGroup[1]->SetItemIndex(2);  // port 2 Force
    page.DcBox[2]->SetChecked(true);     // port 3: DC Disconnect wins over AC
    Press(page.bnSet1);
    PollStationOne();
    ASSERT_TRUE(WaitUntil([&] { return Logged("Station1: Set configuration done!!"); }));
    EXPECT_EQ(sim->Requests().back().Code(), 0x04);
    const stationsim::BoardConfig board = sim->Board();
    EXPECT_EQ(board.mode[0], stationsim::kModeShutDown);
    EXPECT_EQ(board.mode[1], stationsim::kModeForce);
    EXPECT_EQ(board.mode[2], stationsim::kModeAuto);
    EXPECT_TRUE(board.dc[2]);
    EXPECT_FALSE(board.ac[2]);
    // Port 4 was not touched and must keep its AC flag.
    EXPECT_TRUE(board.ac[3]);
}

// A saved board file is 292 bytes. Loading it back fills the board page and the link's BoardConfig
// without sending anything to the station.
TEST_F(EndToEndTest, BoardDataFileRoundTrip) {
    TFormLanMain& w = StartConnected();
    const std::string name = Path("board.dat").string();
    Choose(w.Setup1);
    w.TfmBoardSet->ModeGroup[4]->SetItemIndex(2);
    w.TfmBoardSet->DcBox[20]->SetChecked(true);
    TestSeams::QueueFileDialogAnswer(name);
    Press(w.BitBnSaveFile);
    EXPECT_EQ(Log().back(), "File saved!!");
    ASSERT_EQ(FileBytes(name).size(), 292u);
    EXPECT_EQ(TestSeams::FileDialogs().back().InitialDir, w.WorkDir());
    EXPECT_EQ(TestSeams::FileDialogs().back().DefaultExt, "dat");

    // Reset the page from the station, then load the file back: nothing goes to the station.
    Press(w.BitBtnBoardSet);
    PollStationOne();
    ASSERT_TRUE(WaitUntil([&] { return w.TfmBoardSet->ModeGroup[4]->ItemIndex() == 1; }));
    const std::size_t sends = TestSeams::SendCount();
    TestSeams::QueueFileDialogAnswer(name);
    Choose(w.Open1);
    EXPECT_EQ(Log().back(), "File opened!!");
    EXPECT_EQ(w.Page1->ActivePageIndex(), 2);
    EXPECT_TRUE(w.TfmBoardSet->Editing);
    EXPECT_EQ(w.TfmBoardSet->ModeGroup[4]->ItemIndex(), 2);
    EXPECT_TRUE(w.TfmBoardSet->DcBox[20]->Checked());
    EXPECT_EQ(w.Link(0)->PoeData->BoardConfig.PortMode[4], 2);
    EXPECT_FALSE(w.Link(0)->PoeData->BoardSetPending);
    EXPECT_EQ(TestSeams::SendCount(), sends);
}

// A file the board page must refuse, with the message box text the test expects for it.
struct RefusedFile {
    const char* name;
    std::string bytes;
    const char* message;
};

// Lets gtest print a case by its name.
void PrintTo(const RefusedFile& file, std::ostream* out) {
    *out << file.name;
}

class RefusedBoardFileTest : public EndToEndTest,
                             public ::testing::WithParamInterface<RefusedFile> {};

// Opening from the tool button logs "File opened!!" even when the file is refused. The bytes of
// BoardConfig must stay equal to the copy taken before, and the page must not go into editing.
TEST_P(RefusedBoardFileTest, LoadsNothing) {
    TFormLanMain& w = StartConnected();
    const BOARDSETINFO before = w.Link(0)->PoeData->BoardConfig;
    const std::string name = Path("other.dat").string();
    std::ofstream(name, std::ios::binary) << GetParam().bytes;
    TestSeams::QueueFileDialogAnswer(name);
    w.Page1->SetActivePageIndex(1);
    Press(w.BitBnOpenFile);
    EXPECT_EQ(Log().back(), "File opened!!");
    EXPECT_EQ(Boxes(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(w.Page1->ActivePageIndex(), 1) << "the tool button changes no page";
    EXPECT_EQ(std::memcmp(&before, &w.Link(0)->PoeData->BoardConfig, sizeof before), 0);
    EXPECT_FALSE(w.TfmBoardSet->Editing);
}

// Gives a file of the given size with the two bytes 0xBE 0xFE at the start and zeros after them;
// 291 bytes is one byte short of the 292 that a save writes.
std::string MagicThenZeros(std::size_t size) {
    std::string bytes(size, '\0');
    bytes[0] = static_cast<char>(0xBE);
    bytes[1] = static_cast<char>(0xFE);
    return bytes;
}

// The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(BoardFile, RefusedBoardFileTest,
                         ::testing::Values(RefusedFile{"NoMagic", std::string(292, 'x'),
                                                       "This file is not a PoE data file!!"},
                                           RefusedFile{"ShorterThanOneRecord", MagicThenZeros(291),
                                                       "This file is not a PoE data file!!"},
                                           RefusedFile{"Empty", "",
                                                       "This file is not a PoE data file!!"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The two answers are used in turn, first by the tool button and then by the menu. The foreign
// file is refused and left untouched, and the folder that does not exist cannot be written.
TEST_F(EndToEndTest, SavingRefusesForeignFilesAndUnwritablePlaces) {
    TFormLanMain& w = StartConnected();
    const std::string foreign = Path("foreign.dat").string();
    std::ofstream(foreign, std::ios::binary) << std::string(300, 'x');
    TestSeams::QueueFileDialogAnswer(foreign);
    TestSeams::QueueFileDialogAnswer(Path("missing/board.dat").string());
    Press(w.BitBnSaveFile);
    Choose(w.Save1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"This file is not a PoE data file!!",
                                                 "File Open Failue!!"}));
    EXPECT_EQ(FileBytes(foreign), std::string(300, 'x'));
    EXPECT_FALSE(Logged("File saved!!"));
}

// With no answer queued the dialog is cancelled, yet the menu entry still switches to page 2 and
// logs nothing.
TEST_F(EndToEndTest, OpenFromTheMenuShowsTheBoardPageAlsoWhenCancelled) {
    TFormLanMain& w = StartConnected();
    const std::size_t lines = Log().size();
    Choose(w.Open1);
    EXPECT_EQ(w.Page1->ActivePageIndex(), 2);
    EXPECT_EQ(Log().size(), lines);
    EXPECT_EQ(TestSeams::FileDialogs().size(), 1u);
}

// A path that cannot be read still logs "File opened!!" and then shows the failure box.
TEST_F(EndToEndTest, OpeningAFileThatCannotBeReadSaysSo) {
    TFormLanMain& w = StartConnected();
    TestSeams::QueueFileDialogAnswer(Path("missing/none.dat").string());
    Press(w.BitBnOpenFile);
    EXPECT_EQ(Log().back(), "File opened!!");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"File Open Failue!!"});
}

TEST_F(EndToEndTest, StationLostWhileTheOpenDialogIsUpLoadsNothing) {
    TFormLanMain& w = StartConnected();
    const std::string name = Path("board.dat").string();
    TestSeams::QueueFileDialogAnswer(name);
    Press(w.BitBnSaveFile);
    ASSERT_EQ(Log().back(), "File saved!!");
    TFmComm* link = w.Link(0);

    // This runs while the open dialog is up, so the station is lost before the load starts; the
    // load is then refused and the same link object is kept.
    TestSeams::QueueFileDialogAction([&] {
        sim->CloseConnection();
        ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(0) == 0; }));
    });
    TestSeams::QueueFileDialogAnswer(name);
    Press(w.BitBnOpenFile);
    EXPECT_EQ(Log().back(), "File saved!!") << "nothing was opened";
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The station have to be connected!!"});
    EXPECT_FALSE(w.TfmBoardSet->Editing);
    EXPECT_EQ(w.Link(0), link);
}

// With no station connected, both entries return before any dialog or box.
TEST_F(EndToEndTest, FileEntriesRefuseWhenNoStationIsShown) {
    TFormLanMain& w = StartConnected();
    sim->CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return w.ReportedState(0) == 0; }));
    w.OpenBoardDataFile();
    w.SaveBoardDataFile();
    EXPECT_TRUE(TestSeams::FileDialogs().empty());
    EXPECT_TRUE(Boxes().empty());
}

// Exit closes the connection, frees the link and writes SysInfo.inf as 32 bytes, whose first 8
// must match after module item 0 was chosen.
TEST_F(EndToEndTest, ExitFreesTheLinksAndWritesTheModuleFile) {
    TFormLanMain& w = StartConnected();
    ChooseItem(w.cmModule, 0);
    Choose(w.Exit1);
    EXPECT_TRUE(sim->WaitForDisconnection(kLimit));
    EXPECT_EQ(w.Link(0), nullptr);
    const std::string bytes = FileBytes(Path("SysInfo.inf"));
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\0\0\0\x03\0\0\0", 8));
}

}  // namespace
