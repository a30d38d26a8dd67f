/*
 * Tests the form controls on a real shown window, driving each one through both its program
 * setters and simulated operator mouse and key input from QTest. A fixture makes a 400 x 300 form
 * before every test, and each test creates the controls it needs with new, parented on the form's
 * client area or on a container. Small helpers count handler calls, click the exact indicator
 * rectangle the style reports, and fill image lists. Most tests contrast what a setter does with
 * what operator input does, chiefly which events run and what state the handler sees.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "FormStyle.h"
#include "Forms.h"

namespace {

// A shown window to put controls on; each test builds what it needs in Client().
class ControlsTest : public ::testing::Test {
  protected:
    // gtest runs SetUp before each test, so every test starts with a fresh empty form; showing it
    // lets visibility checks such as Reachable and isVisible, and the painting grabs, see real
    // widget state.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetClientSize(400, 300);
        form->Show();
    }

    // Counts the events of a control.
    TNotifyEvent Counter(int& count) {
        // The handler keeps a reference to `count`, so each call increments the caller's variable;
        // the sender is ignored.
        return [&count](TObject*) { ++count; };
    }

    // Made in SetUp and released with the fixture, after the test body has ended.
    std::unique_ptr<TForm> form;
};

// The operator clicks the box or the round button itself, not the empty space beside it.
void ClickIndicator(QAbstractButton* button, QStyle::SubElement indicator) {
    // initFrom copies the button's state, rectangle, palette and font into the option, so
    // subElementRect places the indicator where the style paints it; clicking its centre then hits
    // the indicator however wide the control's bounds are.
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect place = button->style()->subElementRect(indicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, place.center());
}

void ClickBox(TCheckBox* box) {
    ClickIndicator(box, QStyle::SE_CheckBoxIndicator);
}

void ClickItem(QRadioButton* item) {
    ClickIndicator(item, QStyle::SE_RadioButtonIndicator);
}

// Two 32 x 32 pictures for a list: grey at 0, green at 1.
void AddGreyAndGreen(TImageList& list) {
    // The order of adding gives the indexes the tests rely on: grey becomes 0 and green 1.
    for (auto colour : {Qt::gray, Qt::green}) {
        QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        list.Add(picture);
    }
}

TEST_F(ControlsTest, CheckBoxClickRunsOnEveryChangeOfStateAndOnlyThen) {
    struct Step {
        bool set;
        int clicks;  // after the step
    };
    auto* box = new TCheckBox(form->Client());
    int clicks = 0;
    box->OnClick = Counter(clicks);
    // The box starts unchecked, so the first step is no change and the count stays 0; each repeat
    // of the current state also leaves the count as it was, and only the three real changes add
    // one.
    for (const Step step : {Step{false, 0}, Step{true, 1}, Step{true, 1}, Step{false, 2},
                            Step{false, 2}, Step{true, 3}}) {
        box->SetChecked(step.set);
        EXPECT_EQ(box->Checked(), step.set);
        EXPECT_EQ(clicks, step.clicks) << "after setting " << step.set;
    }
}

TEST_F(ControlsTest, CheckBoxOperatorClickTogglesAndRunsOnClickSeeingTheNewState) {
    auto* box = new TCheckBox(form->Client(), "AC");
    box->SetBounds(10, 10, 80, 20);
    std::vector<bool> seen;
    // The handler reads Checked through the sender, so it sees the state after the toggle: true
    // after the first click, false after the second.
    box->OnClick = [&](TObject* sender) {
        seen.push_back(static_cast<TCheckBox*>(sender)->Checked());
    };
    ClickBox(box);
    ClickBox(box);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A click handler that changes another box runs that box's handler inside, as the board
// setting page's AC/DC exclusion needs.
TEST_F(ControlsTest, CheckBoxHandlersNestWhenOneSetsTheOther) {
    auto* ac = new TCheckBox(form->Client());
    auto* dc = new TCheckBox(form->Client());
    // Trace: dc set true runs dc's handler (1); ac set true runs ac's handler, which finds both
    // checked and clears dc, running dc's handler again (2) before ac's handler returns.
    ac->OnClick = [&](TObject*) {
        if (ac->Checked() && dc->Checked()) {
            dc->SetChecked(false);
        }
    };
    int dcClicks = 0;
    dc->OnClick = Counter(dcClicks);
    dc->SetChecked(true);
    ac->SetChecked(true);
    EXPECT_FALSE(dc->Checked());
    EXPECT_EQ(dcClicks, 2);
}

TEST_F(ControlsTest, RadioGroupItemIndexSetByTheProgramIsClamped) {
    struct Case {
        int set;
        int shown;
    };
    auto* group = new TRadioGroup(form->Client());
    for (int i = 0; i < 3; ++i) {
        group->AddItem("");
    }
    EXPECT_EQ(group->ItemIndex(), -1) << "a new group selects nothing";
    // 3 and 99 clamp to the last index 2; any negative value, -2 or -100 included, clamps to -1,
    // which means nothing selected.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{1, 1}, Case{3, 2}, Case{99, 2}, Case{-1, -1},
                         Case{1, 1}, Case{-2, -1}, Case{-100, -1}}) {
        group->SetItemIndex(c.set);
        EXPECT_EQ(group->ItemIndex(), c.shown) << "set " << c.set;
        // Counting checked buttons shows that the visible state follows the index: exactly one
        // checked for an index, none for -1.
        int checked = 0;
        for (auto* button : group->findChildren<QRadioButton*>()) {
            checked += button->isChecked() ? 1 : 0;
        }
        EXPECT_EQ(checked, c.shown < 0 ? 0 : 1) << "set " << c.set;
    }
}

// With no items the highest valid index is -1, so a request for 0 clamps to -1.
TEST_F(ControlsTest, RadioGroupWithoutItemsStaysUnselected) {
    auto* group = new TRadioGroup(form->Client());
    group->SetItemIndex(0);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->Count(), 0);
}

TEST_F(ControlsTest, RadioGroupOperatorChoiceRunsOnClick) {
    auto* group = new TRadioGroup(form->Client());
    group->SetBounds(10, 10, 60, 90);
    for (int i = 0; i < 3; ++i) {
        group->AddItem("");
    }
    int clicks = 0;
    group->OnClick = Counter(clicks);
    group->SetItemIndex(1);
    EXPECT_EQ(clicks, 0) << "the program's choice is no click";
    // The third radio button found is taken as item 2; the click goes to its round indicator.
    ClickItem(group->findChildren<QRadioButton*>().at(2));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
}

// Operator clicks on a check box, a radio item and a button inside a container that is
// disabled and then enabled again.
template <class Container>
void ExpectDisabledContainerTakesNoInput(TForm& form) {
    // Each container type gets the same three controls: a check box, a two-item radio group and a
    // button.
    auto* container = new Container(form.Client());
    container->SetBounds(0, 0, 300, 200);
    auto* box = new TCheckBox(container);
    box->SetBounds(10, 20, 60, 20);
    auto* group = new TRadioGroup(container);
    group->SetBounds(80, 20, 60, 90);
    group->AddItem("");
    group->AddItem("");
    auto* button = new TButton(container, "Set");
    button->SetBounds(150, 20, 41, 41);
    int presses = 0;
    button->OnClick = [&](TObject*) { ++presses; };
    QRadioButton* item = group->findChildren<QRadioButton*>().at(1);

    // While the container is disabled, none of the three clicks may change state or run a handler.
    container->SetEnabled(false);
    ClickBox(box);
    ClickItem(item);
    // Without a position, QTest clicks the button's centre.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(presses, 0);
    // Disabling the container leaves the box's own Enabled flag true, yet Reachable is false
    // because a parent is disabled.
    EXPECT_TRUE(box->Enabled()) << "the box's own flag is untouched";
    EXPECT_FALSE(box->Reachable());

    // The same clicks after enabling again must take effect, which shows the disabled container
    // was what blocked them.
    container->SetEnabled(true);
    ClickBox(box);
    ClickItem(item);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(ControlsTest, DisabledPanelTakesNoInput) {
    ExpectDisabledContainerTakesNoInput<TPanel>(*form);
}

TEST_F(ControlsTest, DisabledGroupBoxTakesNoInput) {
    ExpectDisabledContainerTakesNoInput<TGroupBox>(*form);
}

TEST_F(ControlsTest, DisabledFrameTakesNoInput) {
    ExpectDisabledContainerTakesNoInput<TFrame>(*form);
}

TEST_F(ControlsTest, ComboBoxItemIndexInCodeRaisesNoChange) {
    auto* combo = new TComboBox(form->Client());
    combo->SetBounds(10, 10, 100, 24);
    for (const char* item : {"8 Port", "16 Port", "24 Port"}) {
        combo->AddItem(item);
    }
    int changes = 0;
    combo->OnChange = Counter(changes);
    // -1 clears the selection; the last index, 2, leaves "24 Port" as the text, and none of the
    // five sets runs OnChange.
    for (int index : {2, 0, 1, -1, 2}) {
        combo->SetItemIndex(index);
        EXPECT_EQ(combo->ItemIndex(), index);
    }
    EXPECT_EQ(combo->Text(), "24 Port");
    EXPECT_EQ(changes, 0);
}

TEST_F(ControlsTest, ComboBoxOperatorChoiceAndTypingRaiseChange) {
    auto* combo = new TComboBox(form->Client());
    combo->SetBounds(10, 10, 100, 24);
    for (const char* item : {"8 Port", "16 Port", "24 Port"}) {
        combo->AddItem(item);
    }
    combo->SetItemIndex(2);
    std::vector<int> seen;
    combo->OnChange = [&](TObject*) { seen.push_back(combo->ItemIndex()); };
    combo->setFocus();
    // With focus on the combo, the Up key moves from index 2 to 1, and OnChange sees the new index
    // 1.
    QTest::keyClick(combo, Qt::Key_Up);  // the operator picks the item above
    ASSERT_EQ(seen, (std::vector<int>{1}));
    // Selecting all before typing makes "x" replace the whole text; "x" matches no item, so the
    // index OnChange sees is -1.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "x");
    EXPECT_EQ(seen, (std::vector<int>{1, -1})) << "a typed text that names no item selects none";
    EXPECT_EQ(combo->Text(), "x");
}

TEST_F(ControlsTest, SpeedButtonsOfOneGroupAreDownOneAtATime) {
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        // The three buttons share group 1; `other` is in group 2 and is set down first so the test
        // can check it is left alone.
        buttons.push_back(new TSpeedButton(form->Client(), "S" + IntToStr(i)));
        buttons.back()->SetGroupIndex(1);
        buttons.back()->SetBounds(10 + 80 * i, 10, 73, 33);
    }
    auto* other = new TSpeedButton(form->Client());
    other->SetGroupIndex(2);
    other->SetDown(true);
    auto down = [&] {
        std::vector<bool> states;
        for (auto* button : buttons) {
            states.push_back(button->Down());
        }
        return states;
    };
    int clicks = 0;
    buttons[1]->OnClick = Counter(clicks);

    // Trace: setting 0 down gives {T,F,F}; setting 2 down releases 0, giving {F,F,T}, with no
    // OnClick from either call.
    buttons[0]->SetDown(true);
    EXPECT_EQ(down(), (std::vector<bool>{true, false, false}));
    buttons[2]->SetDown(true);
    EXPECT_EQ(down(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(clicks, 0) << "SetDown runs no OnClick";
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(down(), (std::vector<bool>{false, true, false}));
    // A second press on the down button still runs OnClick, so clicks reaches 2 while the states
    // stay the same.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(down(), (std::vector<bool>{false, true, false}))
        << "pressing a down button keeps it down";
    EXPECT_EQ(clicks, 2);
    // SetDown(false) on the down button leaves group 1 with no button down.
    buttons[1]->SetDown(false);
    EXPECT_EQ(down(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(other->Down()) << "another group is left alone";
}

// Without a group index, the test expects SetDown(true) and Click both leave the button up, while
// Click still runs OnClick once.
TEST_F(ControlsTest, SpeedButtonOutsideAGroupNeverStaysDown) {
    auto* button = new TSpeedButton(form->Client());
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
    int clicks = 0;
    button->OnClick = Counter(clicks);
    button->Click();
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, MemoLinesCountAddAndClear) {
    auto* memo = new TMemo(form->Client());
    EXPECT_EQ(memo->Lines.Count(), 0);
    memo->Lines.Add("");
    EXPECT_EQ(memo->Lines.Count(), 1) << "an empty line is a line";
    memo->Lines.Add("Station1: Connected!");
    // A line holding non-ASCII bytes must read back equal to what was added.
    memo->Lines.Add("Station2: \xE9\x80\xA3\xE7\xB7\x9A");
    ASSERT_EQ(memo->Lines.Count(), 3);
    EXPECT_EQ(memo->Lines[0], "");
    EXPECT_EQ(memo->Lines[1], "Station1: Connected!");
    EXPECT_EQ(memo->Lines[2], "Station2: \xE9\x80\xA3\xE7\xB7\x9A");
    // An index past the end and a negative index both throw Exception.
    EXPECT_THROW(memo->Lines[3], Exception);
    EXPECT_THROW(memo->Lines[-1], Exception);
    memo->Lines.Clear();
    EXPECT_EQ(memo->Lines.Count(), 0);
    memo->Lines.Add("again");
    EXPECT_EQ(memo->Lines.Count(), 1);
    EXPECT_EQ(memo->Lines[0], "again");
}

TEST_F(ControlsTest, EditTakesProgramTextWholeButLimitsTyping) {
    auto* edit = new TEdit(form->Client());
    edit->SetText("LongStationName");
    edit->SetMaxLength(8);
    // Setting a limit after the text keeps all 15 characters, and SetText again is not cut to 8
    // either.
    EXPECT_EQ(edit->Text(), "LongStationName") << "a limit laid on later cuts nothing";
    EXPECT_EQ(edit->MaxLength(), 8);
    edit->SetText("AnotherLongName");
    EXPECT_EQ(edit->Text(), "AnotherLongName");

    edit->setFocus();
    // end(false) puts the cursor at the end without selecting, so typing appends instead of
    // replacing.
    edit->end(false);
    QTest::keyClicks(edit, "xyz");
    EXPECT_EQ(edit->Text(), "AnotherLongName") << "no typing beyond the limit";
    edit->SetText("");
    // Typing into an empty edit with limit 8 keeps "01234567" and drops "8" and "9".
    QTest::keyClicks(edit, "0123456789");
    EXPECT_EQ(edit->Text(), "01234567");
    // A limit of 0 lifts the limit, so "89" is appended to make 10 characters.
    edit->SetMaxLength(0);
    QTest::keyClicks(edit, "89");
    EXPECT_EQ(edit->Text(), "0123456789");
}

// The first and the last character position that `edit` shows inside its text area, as it
// paints now (the edit scrolls its text as it paints).
std::pair<int, int> ShownPositions(QLineEdit& edit) {
    // The grab is used only for the paint it forces; its picture is discarded.
    edit.grab();
    const QRect area = edit.contentsRect();
    // Points 2 pixels inside the left and right edges of the contents rectangle, at mid height,
    // give the first and last positions shown.
    return {edit.cursorPositionAt(QPoint(area.left() + 2, area.center().y())),
            edit.cursorPositionAt(QPoint(area.right() - 2, area.center().y()))};
}

// A station name of 20 letters read from the station list, in its 132-pixel edit, shows its start
// as the operator reads a list; the operator's typing at its end scrolls the end into view.
TEST_F(ControlsTest, EditShowsTheStartOfALongerTextItIsGivenAndScrollsWithTyping) {
    auto* edit = new TEdit(form->Client());
    edit->SetBounds(10, 10, 132, 21);
    edit->SetText("LongNameFromFile_WWW");
    // The 20-character text must start at position 0 and end before 20, so its tail is cut at the
    // right.
    const auto [first, last] = ShownPositions(*edit);
    EXPECT_EQ(first, 0);
    EXPECT_LT(last, 20);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "XY");
    EXPECT_EQ(edit->Text(), "LongNameFromFile_WWWXY");
    const auto [firstTyped, lastTyped] = ShownPositions(*edit);
    EXPECT_GT(firstTyped, 0);
    // After typing, the text is 22 characters long; showing position 22 with a first position
    // above 0 means the view has scrolled to the end.
    EXPECT_EQ(lastTyped, 22);
}

// What the operator types or deletes inside the text happens at the cursor, with or without a
// limit, and also while a longer text that the program set is shortened.
TEST_F(ControlsTest, EditTypingInsideTheTextGoesWhereTheCursorIs) {
    const struct {
        const char* name;
        int limit;
        int cursor;
        const char* typed;
        int backspaces;
        const char* text;  // afterwards
        int cursorAfter;
    } cases[] = {
        {"no limit", 0, 2, "XY", 0, "abXYcdef", 4},
        {"within the limit", 10, 2, "XY", 0, "abXYcdef", 4},
        {"beyond the limit", 4, 3, "", 2, "adef", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new edit per case keeps each case's text, limit and cursor apart; the new edit takes
        // the focus from the earlier ones.
        auto* edit = new TEdit(form->Client());
        edit->SetText("abcdef");
        edit->SetMaxLength(c.limit);
        edit->setFocus();
        edit->setCursorPosition(c.cursor);
        QTest::keyClicks(edit, c.typed);
        for (int i = 0; i < c.backspaces; ++i) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        EXPECT_EQ(edit->Text(), c.text);
        EXPECT_EQ(edit->cursorPosition(), c.cursorAfter);
    }
}

TEST_F(ControlsTest, EditChangeRunsForProgramAndOperatorText) {
    auto* edit = new TEdit(form->Client());
    int changes = 0;
    edit->OnChange = Counter(changes);
    // Trace: SetText counts 1 and the operator's backspace counts 2.
    edit->SetText("150");
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "15");
    EXPECT_EQ(changes, 2);
}

// The image shows the bitmap's picture itself, not a copy of it, and keeps showing it when the
// bitmap takes a new image.
TEST_F(ControlsTest, ImageSharesTheBitmapsPictureAndKeepsItWhenTheBitmapChanges) {
    auto* image = new TImage(form->Client());
    TBitmap bitmap;
    QImage green(32, 32, QImage::Format_ARGB32);
    green.fill(Qt::green);
    bitmap.SetImage(green);
    image->SetPicture(bitmap);
    image->SetPicture(bitmap);
    EXPECT_EQ(image->PictureSets(), 2);
    // Equal data pointers show the image holds the bitmap's own pixels, not a copy.
    EXPECT_EQ(image->Picture().constBits(), bitmap.Image().constBits());

    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Giving the bitmap a new image leaves the image's shared green data in place, and adds no set
    // to the image's count.
    bitmap.SetImage(red);
    EXPECT_EQ(image->Picture().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(image->PictureSets(), 2);
}

// Every control given the same picture paints the one pixmap made of it, and a control given
// the picture it shows neither changes nor schedules a repaint.
TEST_F(ControlsTest, ImagesShareOnePixmapAndTheSamePictureAgainDoesNoWork) {
    TImageList list(32, 32);
    AddGreyAndGreen(list);
    auto* first = new TImage(form->Client());
    auto* second = new TImage(form->Client());
    TBitmap bitmap;
    list.GetBitmap(1, &bitmap);
    first->SetPicture(bitmap);
    list.GetBitmap(1, &bitmap);
    second->SetPicture(bitmap);
    // Equal cache keys show both controls hold one and the same pixmap for index 1.
    EXPECT_EQ(first->Pixmap().cacheKey(), second->Pixmap().cacheKey());
    EXPECT_EQ(first->PictureChanges(), 1);

    // The same picture again adds a set but no change; switching to grey at index 0 is the second
    // change.
    list.GetBitmap(1, &bitmap);
    first->SetPicture(bitmap);
    EXPECT_EQ(first->PictureSets(), 2);
    EXPECT_EQ(first->PictureChanges(), 1);
    list.GetBitmap(0, &bitmap);
    first->SetPicture(bitmap);
    EXPECT_EQ(first->PictureChanges(), 2);
    EXPECT_EQ(first->Picture().pixelColor(5, 5), QColor(Qt::gray));
}

// Painted as a label paints its pixmap, at the left edge and centred in height.
TEST_F(ControlsTest, ImagePaintsItsPictureAsALabelWould) {
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // A single red pixel near the lower left corner makes any difference in horizontal or vertical
    // placement show in the comparison.
    picture.setPixelColor(3, 30, Qt::red);
    TBitmap bitmap;
    bitmap.SetImage(picture);
    auto* image = new TImage(form->Client());
    image->SetBounds(0, 0, 35, 37);
    image->SetPicture(bitmap);
    auto* label = new QLabel(form->Client());
    label->setPixmap(QPixmap::fromImage(picture));
    label->setGeometry(40, 0, 35, 37);
    EXPECT_EQ(image->grab().toImage(), label->grab().toImage());
    // Disabled, both widgets must still paint the same image.
    image->SetEnabled(false);
    label->setEnabled(false);
    EXPECT_EQ(image->grab().toImage(), label->grab().toImage());
}

TEST_F(ControlsTest, ImageListCopiesByIndexAndIgnoresOthers) {
    TImageList list(32, 32);
    AddGreyAndGreen(list);
    TBitmap bitmap;
    list.GetBitmap(1, &bitmap);
    EXPECT_EQ(bitmap.Image().pixelColor(0, 0), QColor(Qt::green));
    // Indexes -1, 2 and 10 are outside the two pictures, so the bitmap keeps the green it took
    // from index 1.
    for (int outside : {-1, 2, 10}) {
        list.GetBitmap(outside, &bitmap);
        EXPECT_EQ(bitmap.Image().pixelColor(0, 0), QColor(Qt::green)) << outside;
    }
    // A null target with a valid index is called only to see that it returns.
    list.GetBitmap(0, nullptr);
}

TEST_F(ControlsTest, LabelCountsCaptionSetsAndTakesOnlyANewText) {
    auto* label = new TLabel(form->Client(), "Status:");
    // The caption given to the constructor does not count as a set.
    EXPECT_EQ(label->CaptionSets(), 0);
    label->SetCaption("Class 0");
    label->SetCaption("Class 0");
    EXPECT_EQ(label->CaptionSets(), 2);
    EXPECT_EQ(label->CaptionChanges(), 1);
    EXPECT_EQ(label->Caption(), "Class 0");
    label->SetCaption("<b>Class 1</b>");
    EXPECT_EQ(label->CaptionChanges(), 2);
    // A text that looks like markup counts as a change and is shown as plain text, tags included.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// A label sized to its text shows it whole, trailing spaces included; one that its panel cuts,
// or that keeps a size too small for a new text, ends in "…": always the text that its visible
// width gives.
TEST_F(ControlsTest, LabelShowsTheWholeTextOnlyWhereItFits) {
    auto* panel = new TPanel(form->Client());
    panel->SetBounds(0, 0, 60, 20);
    struct Case {
        const char* name;
        QWidget* parent;
        bool autoSize;
        const char* text;
        bool whole;
    };
    // The panel is 60 pixels wide and cuts the long text; the label kept at its size for "Class 1"
    // is too small for the new text; trailing spaces must count in the autosized width.
    const Case cases[] = {
        {"sized to its text", form->Client(), true, "Undefined Class 0", true},
        {"cut by its panel", panel, true, "Undefined Class 0", false},
        {"kept too small", form->Client(), false, "Undefined Class 0", false},
        {"ending in spaces", form->Client(), true, "Detect Good   ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = new TLabel(c.parent, "Class 1");
        label->SetAutoSize(c.autoSize);
        label->SetCaption(c.text);
        // The visible width is the label's own contents rectangle, narrowed by the parent's
        // contents rectangle in label coordinates when the parent is a QFrame, as in the panel
        // case.
        QRect visible = label->contentsRect();
        if (const auto* frame = qobject_cast<const QFrame*>(c.parent)) {
            visible &= frame->contentsRect().translated(-label->pos());
        }
        const QString shown = label->ShownText();
        EXPECT_EQ(shown.toStdString(),
                  ElidedToFit(label->text(), label->fontMetrics(), visible.width()).toStdString());
        EXPECT_EQ(shown == label->text(), c.whole) << shown.toStdString();
    }
}

// The caption label covers the whole panel; while the caption is empty it is not painted.
TEST_F(ControlsTest, PanelShowsItsCaptionLabelOnlyWithACaption) {
    auto* panel = new TPanel(form->Client());
    form->Show();
    auto captionShown = [panel] {
        // Only direct-child labels are checked, so labels nested deeper do not count as the
        // caption.
        for (const QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->isVisible()) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(captionShown());
    panel->SetCaption("Module");
    EXPECT_TRUE(captionShown());
    EXPECT_EQ(panel->Caption(), "Module");
    panel->SetCaption("");
    EXPECT_FALSE(captionShown());
}

TEST_F(ControlsTest, LabelInADisabledPanelStaysReadableWhateverItsColour) {
    auto* panel = new TPanel(form->Client());
    panel->SetColor(clSilver);
    auto* plain = new TLabel(panel, "Shut Down");
    auto* red = new TLabel(panel, "PoE Board Status");
    TFont font;
    font.Color = clRed;
    red->SetFont(font);
    panel->SetEnabled(false);
    for (TLabel* label : {plain, red}) {
        const QColor text = label->palette().color(QPalette::Disabled, QPalette::WindowText);
        // Both labels must show the same grey while disabled, the red one included.
        EXPECT_EQ(text, QColor(128, 128, 128)) << label->Caption();
    }
    // The active colour stays red, so the font colour still holds once the panel is enabled again.
    EXPECT_EQ(red->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
}

// Reachable is false when the control's own visible flag is off, a parent is hidden, or the
// control is disabled; Visible reports only its own flag.
TEST_F(ControlsTest, ReachableFollowsOwnAndParentFlags) {
    auto* panel = new TPanel(form->Client());
    auto* button = new TButton(panel, "Set");
    EXPECT_TRUE(button->Reachable());
    button->SetVisible(false);
    EXPECT_FALSE(button->Reachable());
    EXPECT_FALSE(button->Visible());
    button->SetVisible(true);
    panel->SetVisible(false);
    EXPECT_TRUE(button->Visible()) << "its own flag";
    EXPECT_FALSE(button->Reachable());
    panel->SetVisible(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(button->Reachable());
    // OwnerForm reaches the form through the panel and the client area.
    EXPECT_EQ(button->OwnerForm(), form.get());
}

TEST_F(ControlsTest, ChineseFontNameMapsToAFaceTheMachineHas) {
    auto* label = new TLabel(form->Client(), "\xE7\xB3\xBB\xE7\xB5\xB1\xE8\xA8\xAD\xE5\xAE\x9A");
    TFont font;
    font.Name = "\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94";  // 新細明體
    font.PixelHeight = 24;
    font.Bold = true;
    label->SetFont(font);
    const QString face = label->font().family();
    // Whatever face the name is mapped to must be installed on this machine.
    EXPECT_TRUE(QFontDatabase::hasFamily(face)) << face.toStdString();
    // Only where that face is installed does the test require the name to map to it.
    if (QFontDatabase::hasFamily("AR PL UMing TW")) {
        EXPECT_TRUE(face.contains("UMing")) << face.toStdString();
    }
    // Pixel height and boldness pass through the mapping unchanged.
    EXPECT_EQ(label->font().pixelSize(), 24);
    EXPECT_TRUE(label->font().bold());

    // A second, unrelated font name must also map to an installed face with its pixel height kept.
    font.Name = "MS Sans Serif";
    font.PixelHeight = 16;
    label->SetFont(font);
    EXPECT_TRUE(QFontDatabase::hasFamily(label->font().family()));
    EXPECT_EQ(label->font().pixelSize(), 16);
}

}  // namespace
