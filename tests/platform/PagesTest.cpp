/*
 * Builds a TPageControl with three TTabSheet pages on a shown form, plus a button on the third
 * page, and checks which page the control shows as tabs are hidden and shown. A page whose tab is
 * hidden cannot become active; with every tab hidden the active index is -1 and no sheet is
 * visible. Showing a tab while no page is active activates it, while showing more tabs leaves the
 * active page alone. Hiding the active page's tab moves to another page that still has a tab, and
 * only the active sheet is ever visible.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Forms.h"

namespace {

// The main window's three pages: a station list, port status and board status.
class PagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form.SetClientSize(700, 500);
        pages = new TPageControl(form.Client());
        pages->SetBounds(8, 8, 665, 489);
        // Sheets are pushed in creation order, so `sheets[i]` is expected to be page i.
        for (const char* caption : {"TCP/IP Status", "Port Status", "Board Status"}) {
            sheets.push_back(new TTabSheet(pages, caption));
        }
        // The button sits on the third page, so its Reachable follows whether that page is shown.
        button = new TButton(sheets[2], "Set");
        form.Show();
    }
    // Applies the flags to pages 0, 1 and 2 in that order; each call can move the active page, so
    // the order decides where it lands.
    void ShowTabs(bool tcpip, bool port, bool board) {
        sheets[0]->SetTabVisible(tcpip);
        sheets[1]->SetTabVisible(port);
        sheets[2]->SetTabVisible(board);
    }
    // Which sheets the operator sees.
    std::vector<bool> Seen() const {
        // isVisible is Qt's on-screen visibility, which is meaningful here because SetUp shows the
        // form.
        std::vector<bool> seen;
        for (auto* sheet : sheets) {
            seen.push_back(sheet->isVisible());
        }
        return seen;
    }

    TForm form{nullptr};
    TPageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
    TButton* button = nullptr;
};

TEST_F(PagesTest, PagesKeepTheirOrderAndCaptions) {
    ASSERT_EQ(pages->PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->Pages(i), sheets[i]);
        EXPECT_EQ(sheets[i]->PageIndex(), i);
    }
    EXPECT_EQ(sheets[1]->Caption(), "Port Status");
    // An index outside 0..2, above or below, gives nullptr.
    EXPECT_EQ(pages->Pages(3), nullptr);
    EXPECT_EQ(pages->Pages(-1), nullptr);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
}

TEST_F(PagesTest, WithEveryTabHiddenNoPageIsShown) {
    pages->SetActivePageIndex(2);
    ShowTabs(false, false, false);
    EXPECT_EQ(pages->ActivePageIndex(), -1);
    EXPECT_EQ(pages->ActivePage(), nullptr);
    EXPECT_EQ(Seen(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(button->Reachable());
    pages->SetActivePageIndex(2);
    // The request is refused and the control stays on no page.
    EXPECT_EQ(pages->ActivePageIndex(), -1) << "a page without a tab cannot be shown";
}

TEST_F(PagesTest, ShowingATabWhenNoPageIsShownShowsThatPage) {
    ShowTabs(false, false, false);
    sheets[0]->SetTabVisible(true);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_EQ(Seen(), (std::vector<bool>{true, false, false}));
}

TEST_F(PagesTest, ShowingMoreTabsKeepsThePageShown) {
    ShowTabs(true, false, false);
    sheets[1]->SetTabVisible(true);
    sheets[2]->SetTabVisible(true);
    // Page 0 was active before the other tabs came back, and stays active.
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    pages->SetActivePageIndex(2);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_TRUE(button->Reachable());
}

TEST_F(PagesTest, HidingTheTabOfThePageShownMovesToAPageWithATab) {
    struct Case {
        int shown;
        bool tabs[3];  // after the change
        int expected;
    };
    // Traced: from 2 with only tab 0 left, hiding tab 1 does nothing and hiding tab 2 moves to 0;
    // from 1 with tabs 0 and 2 left it moves to 0; from 2 with tabs 0 and 1 left it moves to 1;
    // from 0 with tabs 1 and 2 left it moves to 1.
    for (const Case c : {Case{2, {true, false, false}, 0}, Case{1, {true, false, false}, 0},
                         Case{0, {false, true, true}, 1}, Case{2, {true, true, false}, 1},
                         Case{0, {true, true, true}, 0}, Case{1, {true, true, false}, 1}}) {
        // Every tab is shown again first, so each case starts from the same state.
        ShowTabs(true, true, true);
        pages->SetActivePageIndex(c.shown);
        ASSERT_EQ(pages->ActivePageIndex(), c.shown);
        ShowTabs(c.tabs[0], c.tabs[1], c.tabs[2]);
        const int active = pages->ActivePageIndex();
        EXPECT_EQ(active, c.expected) << "from page " << c.shown;
        // Guards the `sheets[active]` lookups below from an index of -1.
        ASSERT_GE(active, 0);
        EXPECT_TRUE(sheets[active]->TabVisible());
        std::vector<bool> seen(3, false);
        seen[active] = true;
        EXPECT_EQ(Seen(), seen) << "from page " << c.shown;
    }
}

TEST_F(PagesTest, TabVisibleReportsTheFlag) {
    EXPECT_TRUE(sheets[1]->TabVisible());
    sheets[1]->SetTabVisible(false);
    EXPECT_FALSE(sheets[1]->TabVisible());
    // Hiding an already hidden tab leaves the flag false.
    sheets[1]->SetTabVisible(false);
    EXPECT_FALSE(sheets[1]->TabVisible());
}

}  // namespace
