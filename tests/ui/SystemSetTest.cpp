// The system settings dialog: which station change intervals "OK" takes, and that it closes
// the dialog whatever the text.
#include <gtest/gtest.h>

#include <string>

#include "SystemSet.h"
#include "TestSeams.h"

namespace {

// The interval that each dialog in these tests opens over.
constexpr int kStartMs = 150;

// What one run of the dialog left behind: its modal result, the interval it wrote through the
// pointer, and the text shown when it opened.
struct Outcome {
    int ModalResult = mrNone;
    int Interval = 0;
    std::string ShownText;
};

// Opens the dialog over an interval of kStartMs, types `text` and presses "OK".
Outcome PressOkWith(const std::string& text) {
    Outcome outcome;
    outcome.Interval = kStartMs;
    TFormSystemSet dialog(nullptr, &outcome.Interval);
    // The queued action runs once ShowModal has the dialog open. It reads the shown text before
    // typing over it, then presses OK.
    TestSeams::QueueModalAction([&](TForm& form) {
        auto& settings = static_cast<TFormSystemSet&>(form);
        outcome.ShownText = settings.StationTimerSet->Text();
        settings.StationTimerSet->SetText(text);
        settings.Button1->Click();
    });
    outcome.ModalResult = dialog.ShowModal();
    return outcome;
}

// Both ends, 10 and 1000, are taken.
TEST(SystemSetTest, TakesIntervalsFromTenToOneThousand) {
    for (const int ms : {10, 11, 500, 999, 1000}) {
        const Outcome outcome = PressOkWith(std::to_string(ms));
        EXPECT_EQ(outcome.Interval, ms);
        EXPECT_EQ(outcome.ModalResult, mrOk);
    }
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
}

// A number outside 10 to 1000 is dropped without a message box, and OK still closes the dialog.
TEST(SystemSetTest, IgnoresNumbersOutsideTheRangeWithoutAMessage) {
    for (const std::string text : {"9", "1001", "0", "-5", "-10", "9999"}) {
        const Outcome outcome = PressOkWith(text);
        EXPECT_EQ(outcome.Interval, kStartMs) << text;
        EXPECT_EQ(outcome.ModalResult, mrOk) << text;
    }
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
}

TEST(SystemSetTest, TextThatIsNoNumberShowsTheConversionErrorAndCloses) {
    for (const std::string text : {"abc", ""}) {
        // The boxes are cleared on each pass because each text must raise exactly one.
        TestSeams::ClearMessageBoxes();
        const Outcome outcome = PressOkWith(text);

        EXPECT_EQ(outcome.Interval, kStartMs) << text;
        EXPECT_EQ(outcome.ModalResult, mrOk) << text;
        const auto& boxes = TestSeams::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0].Text, "'" + text + "' is not a valid integer value.");
        EXPECT_EQ(boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    }
}

TEST(SystemSetTest, ShowsTheCurrentIntervalAndKeepsItWhenNothingChanges) {
    const Outcome unchanged = PressOkWith(std::to_string(kStartMs));
    EXPECT_EQ(unchanged.ShownText, "150");
    EXPECT_EQ(unchanged.Interval, kStartMs);

    int interval = 320;
    TFormSystemSet dialog(nullptr, &interval);
    EXPECT_EQ(dialog.StationTimerSet->Text(), "320");
    // Four characters are enough for "1000", the largest accepted value.
    EXPECT_EQ(dialog.StationTimerSet->MaxLength(), 4);
    EXPECT_EQ(dialog.StationTimerSet->Hint(), "10~1000");
    EXPECT_TRUE(dialog.StationTimerSet->toolTip().isEmpty());  // the dialog shows no hints
    EXPECT_EQ(dialog.ShowModal(), mrCancel);                   // closed by its close box
    EXPECT_EQ(interval, 320);
}

}  // namespace
