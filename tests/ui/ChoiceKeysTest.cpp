// The keyboard on the board setting page's mode choices, in both builds: Tab enters a choice at
// its checked item (the first when none is checked) and leaves it with the next press; the
// arrow keys move the focus and the check within the choice, round from its last item to its
// first; Space keeps the checked mode.
#include <QApplication>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FrameBoardSetting.h"
#include "LanMainFixture.h"
#include "SampleLanMain.h"
#include "Wait.h"

namespace {

struct Build {
    const char* Name;
    LanMainVariant (*Variant)();
};

void PrintTo(const Build& build, std::ostream* out) {
    *out << build.Name;
}

const Build kBuilds[] = {{"release", [] { return LanMainVariant{}; }},
                         {"sample", SampleLanMainVariant}};

// The mode items of one port, in their order: Shut Down, Auto, Force.
QList<QRadioButton*> Items(TRadioGroup* choice) {
    return choice->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

// A board setting page in editing, as the operator reaches it by "Setup" with a station
// connected, its window active so that the keys go where the focus is.
class ChoiceKeysTest : public LanMainFixture, public ::testing::WithParamInterface<Build> {
  protected:
    void SetUp() override {
        LanMainFixture::SetUp();
        window = std::make_unique<TFormLanMain>(nullptr, GetParam().Variant());
        window->Show();
        window->activateWindow();
        ASSERT_TRUE(WaitUntil([this] { return window->isActiveWindow(); }));
        LogIn();
        window->SetStationState(1, lsConnected);
        Choose(window->Setup1);
        ASSERT_TRUE(page().Editing);
    }

    TFrameBoardSet& page() const { return *window->TfmBoardSet; }

    static QWidget* Focused() { return QApplication::focusWidget(); }

    static void Key(Qt::Key key) {
        ASSERT_NE(Focused(), nullptr);
        QTest::keyClick(Focused(), key);
    }

    // Puts the focus on `control` as a click there would.
    static void FocusOn(QWidget* control) {
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitUntil([control] { return control->hasFocus(); }));
    }

    // What the operator sees focused, as a name: "mode 5 item 1", "AC 5", "Set 2".
    std::string NameOf(QWidget* control) const {
        for (int p = 0; p < kPorts; ++p) {
            const auto port = static_cast<std::size_t>(p);
            const int item = static_cast<int>(Items(page().ModeGroup[port]).indexOf(control));
            if (item >= 0) {
                return "mode " + std::to_string(p + 1) + " item " + std::to_string(item);
            }
            if (control == page().AcBox[port]) {
                return "AC " + std::to_string(p + 1);
            }
            if (control == page().DcBox[port]) {
                return "DC " + std::to_string(p + 1);
            }
        }
        const std::pair<QWidget*, const char*> buttons[] = {{page().bnSet1, "Set 1"},
                                                            {page().bnSet2, "Set 2"},
                                                            {page().bnSet3, "Set 3"},
                                                            {page().bnSetEnable, "Set Enable"},
                                                            {page().bnFactory, "Factory"}};
        for (const auto& [button, name] : buttons) {
            if (control == button) {
                return name;
            }
        }
        return control != nullptr ? "other" : "nothing";
    }

    // The names of the focused controls: the one focused now, then one after each press of
    // `key`, `presses` times.
    std::vector<std::string> Walk(Qt::Key key, std::size_t presses) const {
        std::vector<std::string> seen{NameOf(Focused())};
        for (std::size_t i = 0; i < presses; ++i) {
            QTest::keyClick(Focused(), key);
            seen.push_back(NameOf(Focused()));
        }
        return seen;
    }
};

// Modes of the ports in turn, so that every mode and no mode stand before and after each other.
constexpr int kModes[4] = {1, 2, -1, 0};

int ModeOf(int port) {
    return kModes[port % 4];
}

TEST_P(ChoiceKeysTest, TabStopsOnceInEachChoiceAtItsCheckedItem) {
    std::vector<std::string> expected;
    for (int p = 0; p < kPorts; ++p) {
        page().ModeGroup[static_cast<std::size_t>(p)]->SetItemIndex(ModeOf(p));
        const std::string port = std::to_string(p + 1);
        expected.push_back("mode " + port + " item " + std::to_string(std::max(ModeOf(p), 0)));
        expected.push_back("AC " + port);
        expected.push_back("DC " + port);
        if (p % 8 == 7) {
            expected.push_back("Set " + std::to_string(p / 8 + 1));
        }
    }
    expected.push_back("Set Enable");
    expected.push_back("Factory");

    // Backwards through the page from its last button, each choice entered from after it for
    // the first time, then forwards again.
    FocusOn(page().bnFactory);
    EXPECT_EQ(Walk(Qt::Key_Backtab, expected.size() - 1),
              std::vector<std::string>(expected.rbegin(), expected.rend()));
    EXPECT_EQ(Walk(Qt::Key_Tab, expected.size() - 1), expected);
    for (int p = 0; p < kPorts; ++p) {
        EXPECT_EQ(page().ModeGroup[static_cast<std::size_t>(p)]->ItemIndex(), ModeOf(p))
            << "Tab changed the mode of port " << p + 1;
    }
}

// A choice's mode after keys pressed in it, entered by Shift+Tab from its AC box with `mode`
// checked; the focus is then on the item checked.
struct KeysCase {
    int mode;
    std::vector<Qt::Key> keys;
    int checked;
};

const KeysCase kKeysCases[] = {
    {0, {Qt::Key_Space}, 0},
    {1, {Qt::Key_Space}, 1},
    {2, {Qt::Key_Space}, 2},
    {-1, {Qt::Key_Space}, 0},
    {0, {Qt::Key_Down}, 1},
    {0, {Qt::Key_Right}, 1},
    {1, {Qt::Key_Down}, 2},
    {2, {Qt::Key_Down}, 0},
    {2, {Qt::Key_Right}, 0},
    {2, {Qt::Key_Up}, 1},
    {1, {Qt::Key_Left}, 0},
    {0, {Qt::Key_Up}, 2},
    {0, {Qt::Key_Left}, 2},
    {-1, {Qt::Key_Down}, 1},
    {-1, {Qt::Key_Up}, 2},
    {1, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 1},
    {1, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, 0},
    {2, {Qt::Key_Up, Qt::Key_Space}, 1},
};

TEST_P(ChoiceKeysTest, KeysInAChoiceMoveTheCheckWithinItOnly) {
    // Ports in each group, the first and the last of a group among them.
    for (const int p : {0, 7, 12, 23}) {
        const auto port = static_cast<std::size_t>(p);
        TRadioGroup* choice = page().ModeGroup[port];
        for (std::size_t i = 0; i < std::size(kKeysCases); ++i) {
            const KeysCase& c = kKeysCases[i];
            SCOPED_TRACE(::testing::Message() << "port " << p + 1 << ", case " << i);
            choice->SetItemIndex(c.mode);
            FocusOn(page().AcBox[port]);
            Key(Qt::Key_Backtab);
            ASSERT_EQ(NameOf(Focused()), "mode " + std::to_string(p + 1) + " item " +
                                             std::to_string(std::max(c.mode, 0)));
            int clicks = 0;
            choice->OnClick = [&clicks](TObject*) { ++clicks; };
            for (const Qt::Key key : c.keys) {
                Key(key);
            }
            EXPECT_EQ(choice->ItemIndex(), c.checked);
            EXPECT_EQ(NameOf(Focused()),
                      "mode " + std::to_string(p + 1) + " item " + std::to_string(c.checked));
            EXPECT_EQ(clicks, static_cast<int>(c.keys.size())) << "each key is the operator's";
            choice->OnClick = nullptr;
            Key(Qt::Key_Tab);
            EXPECT_EQ(NameOf(Focused()), "AC " + std::to_string(p + 1)) << "Tab leaves the choice";
        }
    }
}

// A press on an item that the operator takes back by releasing the button away from it checks
// nothing, and Tab comes back to the checked item, not to the one pressed.
TEST_P(ChoiceKeysTest, PressTakenBackLeavesTheTabStopAtTheCheckedItem) {
    TRadioGroup* choice = page().ModeGroup[3];
    choice->SetItemIndex(1);
    QRadioButton* force = Items(choice).at(2);
    QTest::mousePress(force, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(force, Qt::LeftButton, {}, QPoint(force->width() + 20, 2));
    ASSERT_EQ(NameOf(Focused()), "mode 4 item 2") << "the press takes the focus";
    ASSERT_EQ(choice->ItemIndex(), 1);
    Key(Qt::Key_Tab);
    ASSERT_EQ(NameOf(Focused()), "AC 4");
    Key(Qt::Key_Backtab);
    EXPECT_EQ(NameOf(Focused()), "mode 4 item 1");
}

INSTANTIATE_TEST_SUITE_P(Builds, ChoiceKeysTest, ::testing::ValuesIn(kBuilds),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
