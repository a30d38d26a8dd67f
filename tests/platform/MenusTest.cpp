/*
 * Builds a tree of TMenuItem objects under a TMainMenu, puts it on a TForm with SetMenu, and
 * checks that the form's Qt menu bar mirrors it: one bar action per top-level item, one submenu
 * action per child, and a separator for the "-" caption. Enabled and visible flags set later still
 * reach those actions. Reachable is checked against the item's own flags, those of every menu
 * above it, and whether the tree is on a window. SetUp runs again for each test, so no change
 * carries over between tests.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "Forms.h"
#include "Menus.h"

namespace {

// "File" with "Open" and "Exit", and a hidden "Test" with "System Set".
class MenusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* menu = new TMainMenu;
        file = new TMenuItem("File");
        open = new TMenuItem("Open");
        separator = new TMenuItem("-");
        exitItem = new TMenuItem("Exit");
        file->Add(open);
        file->Add(separator);
        file->Add(exitItem);
        test = new TMenuItem("Test");
        systemSet = new TMenuItem("System Set");
        test->Add(systemSet);
        // Hidden before the menu reaches the form, so the bar's second action must start out
        // hidden.
        test->SetVisible(false);
        menu->Add(file);
        menu->Add(test);
        form.SetMenu(menu);
    }
    QAction* BarAction(int index) { return form.menuBar()->actions().at(index); }

    TForm form{nullptr};
    TMenuItem* file = nullptr;
    TMenuItem* open = nullptr;
    TMenuItem* separator = nullptr;
    TMenuItem* exitItem = nullptr;
    TMenuItem* test = nullptr;
    TMenuItem* systemSet = nullptr;
};

TEST_F(MenusTest, TheBarShowsTheMenusAndTheirFlags) {
    ASSERT_EQ(form.menuBar()->actions().size(), 2);
    EXPECT_EQ(BarAction(0)->text(), "File");
    EXPECT_FALSE(BarAction(1)->isVisible());
    QMenu* fileMenu = BarAction(0)->menu();
    ASSERT_NE(fileMenu, nullptr);
    ASSERT_EQ(fileMenu->actions().size(), 3);
    // The "-" caption yields a separator action, not an entry with that text.
    EXPECT_TRUE(fileMenu->actions().at(1)->isSeparator());
    open->SetEnabled(false);
    EXPECT_FALSE(fileMenu->actions().at(0)->isEnabled());
    test->SetVisible(true);
    EXPECT_TRUE(BarAction(1)->isVisible());
}

TEST_F(MenusTest, ReachableNeedsTheItemAndItsMenusShownAndEnabled) {
    EXPECT_TRUE(open->Reachable());
    // Only the parent "Test" is hidden, so Reachable has to look up the chain and not just at the
    // item's own flag.
    EXPECT_FALSE(systemSet->Reachable()) << "its menu is hidden";
    EXPECT_TRUE(systemSet->Visible()) << "its own flag";
    file->SetEnabled(false);
    EXPECT_FALSE(open->Reachable());
    file->SetEnabled(true);
    open->SetVisible(false);
    EXPECT_FALSE(open->Reachable());
    open->SetVisible(true);
    open->SetEnabled(false);
    EXPECT_FALSE(open->Reachable());
    EXPECT_TRUE(exitItem->Reachable());
    // On the stack and added to no menu, so it reaches no window.
    TMenuItem loose("Loose");
    EXPECT_FALSE(loose.Reachable()) << "on no window";
}

TEST_F(MenusTest, ChoosingRunsOnClickAndClickRunsItEvenWhenUnreachable) {
    std::vector<TObject*> senders;
    open->OnClick = [&](TObject* sender) { senders.push_back(sender); };
    BarAction(0)->menu()->actions().at(0)->trigger();
    open->SetEnabled(false);
    // Click bypasses the disabled flag, so both calls record `open` as the sender.
    open->Click();
    EXPECT_EQ(senders, (std::vector<TObject*>{open, open}));
}

TEST_F(MenusTest, EntriesAddedAfterTheMenuIsOnItsWindowAppear) {
    auto* modify = new TMenuItem("Modify PSW");
    file->Add(modify);
    EXPECT_EQ(BarAction(0)->menu()->actions().size(), 4);
    EXPECT_TRUE(modify->Reachable());
    auto* gui = new TMenuItem("GUI");
    auto* connect = new TMenuItem("Connect All");
    gui->Add(connect);
    // Clearing the form's menu empties the bar; `gui` never reached a form, so the test deletes it
    // itself.
    form.SetMenu(nullptr);
    EXPECT_TRUE(form.menuBar()->actions().isEmpty());
    delete gui;
}

}  // namespace
