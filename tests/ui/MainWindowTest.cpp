// The main window's start, its three stages of unlocking, its menu entries and exit.
#include <fstream>
#include <iterator>

#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "LanMainFixture.h"
#include "fmClientStatus.h"

namespace {

// Page indices as ActivePageIndex reports them; -1 means that no page is shown.
constexpr int kNoPage = -1;
constexpr int kPageTcpip = 0;
constexpr int kPagePortStatus = 1;
constexpr int kPageBoardStatus = 2;

// The six toolbar buttons, all hidden until the operator logs in.
std::vector<TBitBtn*> ToolButtons(TFormLanMain& w) {
    return {w.BitbnConnect,   w.bitbnDisconnect, w.BitBtnPortStatus,
            w.BitBtnBoardSet, w.BitBnOpenFile,   w.BitBnSaveFile};
}

// The menu entries that need a connected station.
std::vector<TMenuItem*> StationEntries(TFormLanMain& w) {
    return {w.Open1,           w.Save1,       w.Setup1,     w.Factory1,
            w.GetBoardStatus1, w.PortStatus1, w.GUIVersion1};
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Each type is written as four bytes, lowest first; for example 3 gives 03 00 00 00, and -1,
// through the unsigned cast, gives FF FF FF FF.
std::string SysInfoBytes(std::initializer_list<int> types) {
    std::string bytes;
    for (int type : types) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((static_cast<unsigned>(type) >> shift) & 0xFF));
        }
    }
    return bytes;
}

class MainWindowTest : public LanMainFixture {
  protected:
    void SetUp() override {
        LanMainFixture::SetUp();
        // The first station is complete, the second has a long name but no address or port, and
        // stations 3 to 8 have no row.
        WriteStationList({{"North", "127.0.0.1", "4001"}, {"ALongStationName", "", ""}});
    }
};

TEST_F(MainWindowTest, StartsLockedWithOnlyLoginAndExit) {
    TFormLanMain& w = Open();
    EXPECT_EQ(w.Caption(), "LAN MAIN");
    EXPECT_EQ(w.Page1->ActivePageIndex(), kNoPage);
    for (TBitBtn* button : ToolButtons(w)) {
        EXPECT_FALSE(button->Visible()) << button->Hint();
    }
    // The module box already stands at index 2 but cannot be reached before login.
    EXPECT_EQ(w.cmModule->ItemIndex(), 2);
    EXPECT_FALSE(w.cmModule->Reachable());
    for (TSpeedButton* button : w.bnLanSec) {
        EXPECT_FALSE(button->Reachable());
    }
    for (TButton* button : {w.bnConnect, w.bnDisConnect, w.bnGetPort, w.bnGetBoard, w.bnExit}) {
        EXPECT_FALSE(button->Visible()) << button->Caption();
    }
    EXPECT_EQ(w.MemoStatus->Lines.Count(), 0);
    EXPECT_FALSE(w.TimerGetOtherPort->Enabled());
    EXPECT_TRUE(w.Login1->Reachable());
    EXPECT_TRUE(w.Exit1->Reachable());
    for (TMenuItem* item : StationEntries(w)) {
        EXPECT_FALSE(item->Reachable()) << item->Caption();
    }
    for (TMenuItem* item : {w.ModifyPSW1, w.GUICONNECT1, w.GUIDISCONNECT1, w.SystemSet1}) {
        EXPECT_FALSE(item->Reachable()) << item->Caption();
    }
}

TEST_F(MainWindowTest, StationButtonsCarryTheNamesOfTheStationList) {
    TFormLanMain& w = Open();
    EXPECT_EQ(w.bnLanSec[0]->Caption(), "North");
    // The eight-character limit holds for typing only: a longer stored name shows whole.
    EXPECT_EQ(w.bnLanSec[1]->Caption(), "ALongStationName");
    EXPECT_EQ(w.FrameClientStatus->NameEd[1]->Text(), "ALongStationName");
    // Station 3 has no row in the list, so its button has no caption.
    EXPECT_EQ(w.bnLanSec[2]->Caption(), "");
}

TEST_F(MainWindowTest, WithoutStationListEveryButtonCaptionIsEmpty) {
    // A missing station list is no error: the window opens with every button caption empty.
    std::filesystem::remove(Path("NetCfg.cfg"));
    TFormLanMain& w = Open();
    for (TSpeedButton* button : w.bnLanSec) {
        EXPECT_EQ(button->Caption(), "");
    }
}

TEST_F(MainWindowTest, LaysItsSettingsOverThePages) {
    TFormLanMain& w = Open();
    // The fixture points the settings at a file it never writes, so these captions and limits are
    // the ones the window shows when that file is absent.
    EXPECT_EQ(w.FrameClientStatus->Label18->Caption(), "TCP/IP Client Connection");
    EXPECT_EQ(w.FrameClientStatus->Label17->Caption(), "PoE IP");
    EXPECT_EQ(w.TfmPortScr->Label4->Caption(), "PoE Operation Status:");
    EXPECT_EQ(w.TfmPortScr->Label54->Caption(), "FAN");
    EXPECT_FALSE(w.FrameClientStatus->bnView->Enabled());
    for (TEdit* name : w.FrameClientStatus->NameEd) {
        EXPECT_EQ(name->MaxLength(), 8);
    }
    EXPECT_EQ(w.TfmPortScr->ModuleType, 3);
    EXPECT_EQ(w.TfmBoardSet->ModuleType, 3);
}

struct RefusedLogin {
    const char* name;
    bool answer;  // false: the dialog is closed by its close box without a try
    const char* password;
};

// Gives gtest the case's name in its output instead of the struct's bytes.
void PrintTo(const RefusedLogin& login, std::ostream* out) {
    *out << login.name;
}

class LoginRefusedTest : public MainWindowTest,
                         public ::testing::WithParamInterface<RefusedLogin> {};

// When no answer is queued, the dialog closes without a try. After each refusal, LogIn in the same
// window proves that the login can be tried again.
TEST_P(LoginRefusedTest, LeavesTheWindowLockedAndLoginAvailable) {
    TFormLanMain& w = Open();
    if (GetParam().answer) {
        QueueLogin(GetParam().password);
    }
    Choose(w.Login1);
    EXPECT_FALSE(w.gui1->Visible());
    EXPECT_FALSE(w.BitbnConnect->Visible());
    EXPECT_FALSE(w.pgTcpip->TabVisible());
    EXPECT_FALSE(w.ModifyPSW1->Reachable());
    EXPECT_TRUE(w.Login1->Reachable());
    EXPECT_EQ(w.Page1->ActivePageIndex(), kNoPage);
    // Login can be tried again, and then succeed.
    LogIn();
}

// The name generator takes the name from the parameter, for example
// Login/LoginRefusedTest.Cancelled.
INSTANTIATE_TEST_SUITE_P(Login, LoginRefusedTest,
                         ::testing::Values(RefusedLogin{"WrongPassword", true, "wrong"},
                                           RefusedLogin{"EmptyPassword", true, ""},
                                           RefusedLogin{"Cancelled", false, ""}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindowTest, WrongPasswordIsAnswered) {
    TFormLanMain& w = Open();
    QueueLogin("wrong");
    Choose(w.Login1);
    // Exactly one box, with the text "Password Error".
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Password Error"});
}

TEST_F(MainWindowTest, LoginUnlocksConnectingStationListAndPasswordChange) {
    TFormLanMain& w = Open();
    LogIn();
    EXPECT_TRUE(w.GUICONNECT1->Reachable());
    EXPECT_FALSE(w.GUIDISCONNECT1->Reachable());
    EXPECT_TRUE(w.BitbnConnect->Reachable());
    EXPECT_FALSE(w.bitbnDisconnect->Visible());
    EXPECT_TRUE(w.pgTcpip->TabVisible());
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageTcpip);
    EXPECT_TRUE(w.ModifyPSW1->Reachable());
    EXPECT_FALSE(w.Login1->Reachable());
    // The station functions wait for a connected station.
    for (TMenuItem* item : StationEntries(w)) {
        EXPECT_FALSE(item->Reachable()) << item->Caption();
    }
    EXPECT_FALSE(w.pgPortScr->TabVisible());
    EXPECT_FALSE(w.TimerGetOtherPort->Enabled());
}

TEST_F(MainWindowTest, FirstActivationOpensTheLogin) {
    TFormLanMain& w = Open();
    QueueLogin(kPassword);
    // Calling OnActivate directly stands in for the window's first activation; the queued answer
    // serves the login dialog it opens.
    w.OnActivate(&w);
    EXPECT_TRUE(w.gui1->Visible());
    EXPECT_FALSE(w.Login1->Enabled());
}

TEST_F(MainWindowTest, ModifyPasswordOpensThePasswordDialog) {
    TFormLanMain& w = Open();
    LogIn();
    bool shown = false;
    // The queued action only records the dialog's caption; it neither types nor presses anything.
    TestSeams::QueueModalAction(
        [&shown](TForm& form) { shown = form.Caption() == "Password Edition"; });
    Choose(w.ModifyPSW1);
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, StationFunctionsFollowTheReportedStates) {
    TFormLanMain& w = Open();
    LogIn();
    // lsConnected turns on the station entries, the four station buttons, the port and board tabs,
    // the module box and the poll timer, and the active page stays as it was.
    w.SetStationState(3, lsConnected);
    for (TMenuItem* item : StationEntries(w)) {
        EXPECT_TRUE(item->Reachable()) << item->Caption();
    }
    for (TBitBtn* button :
         {w.BitBtnPortStatus, w.BitBtnBoardSet, w.BitBnOpenFile, w.BitBnSaveFile}) {
        EXPECT_TRUE(button->Reachable()) << button->Hint();
    }
    EXPECT_TRUE(w.pgPortScr->TabVisible());
    EXPECT_TRUE(w.pgBoardSet->TabVisible());
    EXPECT_TRUE(w.cmModule->Reachable());
    EXPECT_TRUE(w.TimerGetOtherPort->Enabled());
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageTcpip) << "showing the tabs changes no page";

    // The port status page is made active first, so that the return to the TCP/IP page on
    // disconnect can be seen.
    w.Page1->SetActivePageIndex(kPagePortStatus);
    // lsConnecting keeps everything on, and StationActive stays true.
    w.SetStationState(3, lsConnecting);
    EXPECT_TRUE(w.TimerGetOtherPort->Enabled()) << "a restarting station keeps them on";
    EXPECT_TRUE(w.StationActive());

    // lsDisconnected turns everything off and shows the TCP/IP page again.
    w.SetStationState(3, lsDisconnected);
    EXPECT_FALSE(w.StationActive());
    EXPECT_FALSE(w.TimerGetOtherPort->Enabled());
    for (TMenuItem* item : StationEntries(w)) {
        EXPECT_FALSE(item->Reachable()) << item->Caption();
    }
    EXPECT_FALSE(w.cmModule->Reachable());
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageTcpip);
}

TEST_F(MainWindowTest, VersionEntryShowsTheReleaseText) {
    TFormLanMain& w = Open();
    LogIn();
    w.SetStationState(1, lsConnected);
    Choose(w.GUIVersion1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"PoE on TCP/IP, Release Ver1.0 !"});
}

TEST_F(MainWindowTest, SetupShowsTheBoardPageInEditing) {
    TFormLanMain& w = Open();
    LogIn();
    w.SetStationState(1, lsConnected);
    Choose(w.Setup1);
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageBoardStatus);
    EXPECT_TRUE(w.TfmBoardSet->Editing);
}

TEST_F(MainWindowTest, FactoryShowsTheBoardPageAlsoWhenDeclined) {
    TFormLanMain& w = Open();
    LogIn();
    w.SetStationState(1, lsConnected);
    // The confirmation box is answered "No"; the board page is shown anyway.
    TestSeams::QueueMessageBoxAnswer(IDNO);
    Choose(w.Factory1);
    EXPECT_EQ(w.Page1->ActivePageIndex(), kPageBoardStatus);
}

TEST_F(MainWindowTest, TestMenuNeverAppears) {
    TFormLanMain& w = Open();
    LogIn();
    w.SetStationState(1, lsConnected);
    EXPECT_FALSE(w.Test1->Visible());
    EXPECT_FALSE(w.SystemSet1->Reachable());
    // Even after connecting, the Test menu stays hidden, system settings stay unreachable and the
    // interval stays 150.
    EXPECT_EQ(StationChangeInterval, 150);
}

TEST_F(MainWindowTest, EditingTheStationListLocksConnectingUntilView) {
    TFormLanMain& w = Open();
    LogIn();
    // The operator presses Edit, which hides Connect. View then applies the typed names to the
    // station buttons, an empty name clearing its caption, and writes them to NetCfg.cfg.
    Press(w.FrameClientStatus->bnEdit);
    EXPECT_FALSE(w.BitbnConnect->Visible());
    EXPECT_FALSE(w.GUICONNECT1->Reachable());

    w.FrameClientStatus->NameEd[0]->SetText("South");
    w.FrameClientStatus->NameEd[1]->SetText("");
    Press(w.FrameClientStatus->bnView);
    EXPECT_TRUE(w.BitbnConnect->Reachable());
    EXPECT_TRUE(w.GUICONNECT1->Reachable());
    EXPECT_EQ(w.bnLanSec[0]->Caption(), "South");
    EXPECT_EQ(w.bnLanSec[1]->Caption(), "");
    EXPECT_NE(FileBytes(Path("NetCfg.cfg")).find("StName: South"), std::string::npos);
}

TEST_F(MainWindowTest, ModuleTypesComeFromTheModuleFile) {
    // The file holds six entries. The first three are kept, while 0, 4 and -1 come back as 3, and
    // so do stations 7 and 8, which the file leaves out.
    std::ofstream(Path("SysInfo.inf"), std::ios::binary) << SysInfoBytes({1, 2, 3, 0, 4, -1});
    TFormLanMain& w = Open();
    const int expected[8] = {1, 2, 3, 3, 3, 3, 3, 3};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.SavedModuleType(i), expected[i]) << "station " << i + 1;
    }
    // The module box stays at index 2 whatever the file holds.
    EXPECT_EQ(w.cmModule->ItemIndex(), 2) << "the box shows 24 ports whatever the file holds";
}

TEST_F(MainWindowTest, ExitWritesTheModuleFile) {
    std::ofstream(Path("SysInfo.inf"), std::ios::binary) << SysInfoBytes({1, 2});
    TFormLanMain& w = Open();
    Choose(w.Exit1);
    // Exit writes all eight entries back: the two that were read are kept and the other six are 3.
    EXPECT_EQ(FileBytes(Path("SysInfo.inf")), SysInfoBytes({1, 2, 3, 3, 3, 3, 3, 3}));
}

TEST_F(MainWindowTest, CloseBoxWritesTheModuleFileToo) {
    TFormLanMain& w = Open();
    w.Close();
    // With no module file at start, closing the window writes eight entries of 3.
    EXPECT_EQ(FileBytes(Path("SysInfo.inf")), SysInfoBytes({3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(MainWindowTest, TheStatusLogKeepsItsNewestLinesOnly) {
    TFormLanMain& w = Open();
    const int bound = TFormLanMain::kStatusLogMaxLines;
    // One line more than the bound is added. The count stays at the bound, the first line is
    // dropped, and the newest line is last.
    for (int i = 1; i <= bound + 1; ++i) {
        w.AddStatusLine("Station1: line " + std::to_string(i));
    }
    EXPECT_EQ(w.MemoStatus->Lines.Count(), bound);
    EXPECT_EQ(w.MemoStatus->Lines[0], "Station1: line 2") << "the oldest line dropped";
    EXPECT_EQ(w.MemoStatus->Lines[bound - 1], "Station1: line " + std::to_string(bound + 1));
}

}  // namespace
