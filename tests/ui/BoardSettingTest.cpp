/*
 * Drives TFrameBoardSet through its public controls and methods. It reads back both what the page
 * shows, through CollectAll, and what the page hands to a PageBoardData. The fixture makes the
 * page a child of a host widget and points the board data at it through ShownPage; the page has no
 * board data until a test calls SetBoardData. The tests cover edit mode and its button, the
 * exclusion between each port's AC and DC boxes, when a load may overwrite the operator's edits,
 * factory defaults, the per-group hand-over by the Set buttons and the layout by module type.
 * Message boxes are scripted and recorded through TestSeams.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <array>
#include <memory>

#include "FrameBoardSetting.h"
#include "PageBoardData.h"
#include "TestSeams.h"

namespace {

using Ports = std::array<int, 24>;

class BoardSettingTest : public ::testing::Test {
  protected:
    // host_ is declared before page_, so it already exists when the page is made as its child; the
    // page is deleted with the host.
    BoardSettingTest()
        : host_(std::make_unique<QWidget>()), page_(new TFrameBoardSet(host_.get())) {
        // This lets the board data reach the page that shows it; the page sees no board data until
        // SetBoardData.
        board_.ShownPage = page_;
    }

    // The configuration that board_ returns: loads read from it and the Set buttons write into it.
    BOARDSETINFO& Config() { return *board_.GetBoardConfig(); }

    void FillConfig(const Ports& modes, const Ports& ac, const Ports& dc) {
        for (int i = 0; i < 24; ++i) {
            Config().PortMode[i] = modes[i];
            Config().AcDisconnect[i] = ac[i];
            Config().DcDisconnect[i] = dc[i];
        }
    }

    // The page's shown state, 24 modes and 24 AC and DC flags, compared as a whole by the
    // defaulted ==.
    struct Shown {
        Ports modes{};
        Ports ac{};
        Ports dc{};
        bool operator==(const Shown&) const = default;
    };
    // Reads every port from its controls through CollectAll, whether or not the port is visible or
    // being edited.
    Shown ShownNow() const {
        Shown shown;
        page_->CollectAll(shown.modes.data(), shown.ac.data(), shown.dc.data());
        return shown;
    }
    static Shown Uniform(int mode, int ac, int dc) {
        Shown shown;
        shown.modes.fill(mode);
        shown.ac.fill(ac);
        shown.dc.fill(dc);
        return shown;
    }

    std::unique_ptr<QWidget> host_;
    TFrameBoardSet* page_;  // owned by host_
    // Declared last, so it is destroyed first, while the page it points to through ShownPage still
    // exists.
    PageBoardData board_;
};

TEST_F(BoardSettingTest, StartsNotEditingWithNothingSelected) {
    EXPECT_FALSE(page_->Editing);
    EXPECT_FALSE(page_->ForcedLoad);
    // Module type 3 by default, so all three groups show; every choice starts with no mode (-1)
    // and every box unchecked.
    EXPECT_EQ(page_->ModuleType, 3);
    EXPECT_EQ(page_->BdData, nullptr);
    EXPECT_EQ(page_->bnSetEnable->Caption(), "Set Enable");
    EXPECT_EQ(ShownNow(), Uniform(-1, 0, 0));
    for (TPanel* panel : {page_->PortMode1, page_->PortMode2, page_->PortMode3}) {
        EXPECT_FALSE(panel->Enabled());
        EXPECT_EQ(panel->Color(), clSilver);
    }
    for (int i = 0; i < 24; ++i) {
        // Each box's Tag is its port number, 1 to 24, not its index.
        EXPECT_EQ(page_->AcBox[i]->Tag, i + 1);
        EXPECT_EQ(page_->DcBox[i]->Tag, i + 1);
    }
}

TEST_F(BoardSettingTest, SetEnableTogglesEditing) {
    page_->bnSetEnable->Click();
    EXPECT_TRUE(page_->Editing);
    EXPECT_EQ(page_->bnSetEnable->Caption(), "Set Disable");
    for (TPanel* panel : {page_->PortMode1, page_->PortMode2, page_->PortMode3}) {
        EXPECT_TRUE(panel->Enabled());
        // Editing enables the three group panels and paints them light green; leaving it makes
        // them silver again.
        EXPECT_EQ(panel->Color(), RGBColor(192, 220, 192));
    }
    page_->bnSetEnable->Click();
    EXPECT_FALSE(page_->Editing);
    EXPECT_EQ(page_->bnSetEnable->Caption(), "Set Enable");
    for (TPanel* panel : {page_->PortMode1, page_->PortMode2, page_->PortMode3}) {
        EXPECT_FALSE(panel->Enabled());
        EXPECT_EQ(panel->Color(), clSilver);
    }
}

TEST_F(BoardSettingTest, LoadShowsTheConfigurationWithModesClamped) {
    Ports modes{};
    // Modes cycle 0, 1, 2 over the ports; then ports 4 to 6 get -1 and two values out of range.
    for (int i = 0; i < 24; ++i) {
        modes[i] = i % 3;
    }
    modes[3] = -1;
    modes[4] = 5;   // from a file: shows as Force
    modes[5] = -7;  // shows as nothing selected
    Ports ac{};
    Ports dc{};
    ac[0] = 1;
    dc[1] = 1;
    FillConfig(modes, ac, dc);
    page_->SetBoardData(&board_);
    const Shown shown = ShownNow();
    // Only out-of-range modes change on display: 5 shows as Force (2) and -7 as -1, while -1 and 0
    // to 2 show as they are.
    Ports expected = modes;
    expected[4] = 2;
    expected[5] = -1;
    EXPECT_EQ(shown.modes, expected);
    EXPECT_EQ(shown.ac, ac);
    EXPECT_EQ(shown.dc, dc);
}

TEST_F(BoardSettingTest, BothDisconnectsSetLoadAsDcOnly) {
    const struct {
        const char* name;
        bool acBefore;
        bool dcBefore;
    } cases[] = {
        {"both clear", false, false}, {"AC shown", true, false}, {"DC shown", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page_->AcBox[7]->SetChecked(c.acBefore);
        page_->DcBox[7]->SetChecked(c.dcBefore);
        // With both flags set the page cannot show both, so DC wins, whatever the boxes showed
        // before.
        Config().AcDisconnect[7] = 1;
        Config().DcDisconnect[7] = 1;
        page_->SetBoardData(&board_);
        EXPECT_FALSE(page_->AcBox[7]->Checked());
        EXPECT_TRUE(page_->DcBox[7]->Checked());
        EXPECT_EQ(Config().AcDisconnect[7], 1) << "the board data keeps both";
    }
}

TEST_F(BoardSettingTest, TheBoxCheckedLastWins) {
    // Editing comes first: outside it the panels are disabled, and click on a disabled box does
    // nothing.
    page_->EnableEdit();
    page_->DcBox[2]->click();
    ASSERT_TRUE(page_->DcBox[2]->Checked());
    // Checking AC clears the same port's DC, and checking DC clears AC.
    page_->AcBox[2]->click();
    EXPECT_TRUE(page_->AcBox[2]->Checked());
    EXPECT_FALSE(page_->DcBox[2]->Checked());
    page_->DcBox[2]->click();
    EXPECT_FALSE(page_->AcBox[2]->Checked());
    EXPECT_TRUE(page_->DcBox[2]->Checked());
    page_->DcBox[2]->click();  // unchecking leaves the other alone
    EXPECT_FALSE(page_->AcBox[2]->Checked());
    EXPECT_FALSE(page_->DcBox[2]->Checked());
    EXPECT_FALSE(page_->AcBox[3]->Checked() || page_->DcBox[3]->Checked())
        << "other ports untouched";
}

TEST_F(BoardSettingTest, LoadWhileEditingKeepsTheOperatorsEdits) {
    page_->SetBoardData(&board_);
    page_->EnableEdit();
    page_->ModeGroup[0]->SetItemIndex(2);
    const Shown edited = ShownNow();
    // The configuration now differs from what is shown, at port 1's mode and port 11's AC.
    FillConfig({}, {}, {});
    Config().PortMode[0] = 1;
    Config().AcDisconnect[10] = 1;
    // A load during editing, without a forced load, leaves what is shown alone.
    page_->LoadFromBoard();
    EXPECT_EQ(ShownNow(), edited);
    page_->DisableEdit();
    EXPECT_EQ(ShownNow(), edited) << "leaving edit mode does not reload";
    page_->LoadFromBoard();
    EXPECT_EQ(page_->ModeGroup[0]->ItemIndex(), 1);
    EXPECT_TRUE(page_->AcBox[10]->Checked());
}

TEST_F(BoardSettingTest, ForcedLoadOverwritesWhileEditing) {
    page_->SetBoardData(&board_);
    // A forced load turns editing on and still lets the next LoadFromBoard overwrite what is
    // shown.
    page_->BeginForcedLoad();
    EXPECT_TRUE(page_->Editing);
    EXPECT_TRUE(page_->ForcedLoad);
    Config().PortMode[12] = 2;
    Config().DcDisconnect[12] = 1;
    page_->LoadFromBoard();
    EXPECT_EQ(page_->ModeGroup[12]->ItemIndex(), 2);
    EXPECT_TRUE(page_->DcBox[12]->Checked());
}

TEST_F(BoardSettingTest, AStationShownWhileEditingKeepsThePageUntilItsReply) {
    page_->SetBoardData(&board_);
    page_->EnableEdit();
    page_->ModeGroup[1]->SetItemIndex(2);
    PageBoardData other;
    other.GetBoardConfig()->PortMode[1] = 0;
    // Binding another station's data during editing does not reload the page. SetModuleType then
    // ends editing, and only the following LoadFromBoard shows the other data.
    page_->SetBoardData(&other);
    page_->SetModuleType(3);
    EXPECT_FALSE(page_->Editing);
    EXPECT_EQ(page_->ModeGroup[1]->ItemIndex(), 2);
    page_->LoadFromBoard();
    EXPECT_EQ(page_->ModeGroup[1]->ItemIndex(), 0);
}

TEST_F(BoardSettingTest, FactoryLoadsAutoWithAcForAllPortsAndStaysEditing) {
    for (int moduleType : {1, 2, 3}) {
        SCOPED_TRACE(moduleType);
        FillConfig({}, {}, {});
        page_->SetBoardData(&board_);
        page_->SetModuleType(moduleType);
        // Cleared each round so that this confirmation is entry 0; one YES is queued for each
        // click.
        TestSeams::ClearMessageBoxes();
        TestSeams::QueueMessageBoxAnswer(IDYES);
        page_->bnFactory->Click();
        ASSERT_EQ(TestSeams::MessageBoxes().size(), 1u);
        EXPECT_EQ(TestSeams::MessageBoxes()[0].Text, "Are you sure to use Default value?");
        EXPECT_EQ(TestSeams::MessageBoxes()[0].Caption, "Comfirm");
        EXPECT_EQ(TestSeams::MessageBoxes()[0].Flags, MB_YESNO);
        // Factory values are every port Auto (1), AC Disconnect checked and DC clear, the same for
        // each module type, hidden groups included.
        EXPECT_EQ(ShownNow(), Uniform(1, 1, 0));
        EXPECT_TRUE(page_->Editing);
        EXPECT_FALSE(page_->ForcedLoad);
        EXPECT_EQ(page_->bnSetEnable->Caption(), "Set Disable");
        EXPECT_TRUE(board_.FactoryPending);
        // Cleared by hand, so that the next round must set it again.
        board_.FactoryPending = false;
    }
}

TEST_F(BoardSettingTest, FactoryAnsweredNoChangesNothing) {
    page_->SetBoardData(&board_);
    TestSeams::QueueMessageBoxAnswer(IDNO);
    // Calls the handler directly, with the button as sender, instead of clicking.
    page_->bnFactoryClick(page_->bnFactory);
    // A fresh configuration shows as Shut Down with both boxes clear, and answering No keeps it
    // that way.
    EXPECT_EQ(ShownNow(), Uniform(0, 0, 0));
    EXPECT_FALSE(page_->Editing);
    EXPECT_FALSE(board_.FactoryPending);
    EXPECT_EQ(board_.BoardConfigCalls, 0);
}

TEST_F(BoardSettingTest, FactoryWithoutBoardDataShowsTheMessage) {
    TestSeams::QueueMessageBoxAnswer(IDYES);
    page_->bnFactoryClick(page_->bnFactory);
    // Two boxes: first the confirmation answered YES, then the message that no board data is
    // bound.
    ASSERT_EQ(TestSeams::MessageBoxes().size(), 2u);
    EXPECT_EQ(TestSeams::MessageBoxes()[1].Text, "Board BdData = NULL at bnFactoryClick");
    EXPECT_FALSE(page_->Editing);
    EXPECT_EQ(ShownNow(), Uniform(-1, 0, 0));
}

TEST_F(BoardSettingTest, LoadWithoutBoardDataShowsTheMessage) {
    page_->LoadFromBoard();
    ASSERT_EQ(TestSeams::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSeams::MessageBoxes()[0].Text, "Board BdData = NULL");
    EXPECT_EQ(ShownNow(), Uniform(-1, 0, 0));
}

TEST_F(BoardSettingTest, SetHandsOverOnlyItsGroup) {
    // Each group is eight ports: Set 1 covers indices 0 to 7, Set 2 covers 8 to 15 and Set 3
    // covers 16 to 23.
    const struct {
        int group;
        // A pointer to member, so that each case clicks its own Set button on the page.
        TButton* TFrameBoardSet::*button;
        int first;
    } cases[] = {{1, &TFrameBoardSet::bnSet1, 0},
                 {2, &TFrameBoardSet::bnSet2, 8},
                 {3, &TFrameBoardSet::bnSet3, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        FillConfig({}, {}, {});
        page_->SetBoardData(&board_);
        page_->EnableEdit();
        for (int i = 0; i < 24; ++i) {
            page_->ModeGroup[i]->SetItemIndex(2);
            page_->AcBox[i]->SetChecked(true);
        }
        // Inside the group, one port shows no mode and another shows DC only. The hand-over is
        // thus checked for -1 and for a DC box that cleared its AC box.
        page_->ModeGroup[c.first + 3]->SetItemIndex(-1);
        page_->DcBox[c.first + 7]->SetChecked(true);  // clears its AC box
        // Cleared so that only this case's click can set it.
        board_.BoardSetPending = false;
        (page_->*c.button)->Click();
        EXPECT_TRUE(board_.BoardSetPending);
        EXPECT_EQ(board_.SetGroup, c.group);
        for (int i = 0; i < 24; ++i) {
            const bool inGroup = i >= c.first && i < c.first + 8;
            // Ports outside the group keep the zeros from FillConfig, and the group's -1 is handed
            // over as -1.
            const int mode = !inGroup ? 0 : (i == c.first + 3 ? -1 : 2);
            EXPECT_EQ(Config().PortMode[i], mode) << "port index " << i;
            EXPECT_EQ(Config().AcDisconnect[i], inGroup && i != c.first + 7 ? 1 : 0) << i;
            EXPECT_EQ(Config().DcDisconnect[i], inGroup && i == c.first + 7 ? 1 : 0) << i;
        }
        EXPECT_TRUE(page_->Editing) << "editing stays on";
    }
}

TEST_F(BoardSettingTest, SetWithoutBoardDataDoesNothing) {
    // Without bound board data the group hand-over returns -1 and shows no message, unlike Factory
    // and Load.
    EXPECT_EQ(page_->SendGroupSetting(1), -1);
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
}

TEST_F(BoardSettingTest, ModuleTypeLaysOutGroupsAndEndsEditing) {
    // Module type 1 or less shows group 1 only, 2 shows two groups and 3 or more shows all three,
    // with the buttons at top 120, 264 or 416. The value is stored as given, even -2 or 4.
    const struct {
        int given;
        bool second;
        bool third;
        int buttonTop;
    } cases[] = {{-2, false, false, 120}, {0, false, false, 120}, {1, false, false, 120},
                 {2, true, false, 264},   {3, true, true, 416},   {4, true, true, 416}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Editing is turned on first so that each case shows SetModuleType ending it.
        page_->EnableEdit();
        page_->SetModuleType(c.given);
        EXPECT_EQ(page_->ModuleType, c.given);
        EXPECT_FALSE(page_->Editing);
        EXPECT_EQ(page_->bnSetEnable->Caption(), "Set Enable");
        EXPECT_TRUE(page_->PortMode1->Visible());
        // Group 1 always shows, but it is disabled once editing has ended.
        EXPECT_FALSE(page_->PortMode1->Enabled());
        EXPECT_EQ(page_->PortMode2->Visible(), c.second);
        EXPECT_EQ(page_->PortMode3->Visible(), c.third);
        EXPECT_EQ(page_->bnSetEnable->Top(), c.buttonTop);
        EXPECT_EQ(page_->bnFactory->Top(), c.buttonTop);
    }
}

TEST_F(BoardSettingTest, ResetShowsShutDownUncheckedAndKeepsTheBinding) {
    FillConfig({}, {}, {});
    Config().AcDisconnect[0] = 1;
    Config().DcDisconnect[23] = 1;
    Config().PortMode[9] = 2;
    page_->SetBoardData(&board_);
    page_->EnableEdit();
    // Reset ignores the configuration's non-zero values and shows every port as Shut Down with
    // both boxes clear.
    page_->ResetControls();
    EXPECT_EQ(ShownNow(), Uniform(0, 0, 0));
    EXPECT_FALSE(page_->Editing);
    EXPECT_EQ(page_->bnSetEnable->Caption(), "Set Enable");
    // The binding stays, so a later load still reads board_.
    EXPECT_EQ(page_->BdData, &board_);
}

TEST_F(BoardSettingTest, CollectAllTakesEveryPortWhateverTheModuleType) {
    // Module type 1 hides groups 2 and 3, and every port set below lies in the hidden third group.
    page_->SetModuleType(1);
    page_->ModeGroup[23]->SetItemIndex(1);
    page_->AcBox[20]->SetChecked(true);
    page_->DcBox[16]->SetChecked(true);
    Shown expected = Uniform(-1, 0, 0);
    expected.modes[23] = 1;
    expected.ac[20] = 1;
    expected.dc[16] = 1;
    EXPECT_EQ(ShownNow(), expected);
}

}  // namespace
