// A memo with a line limit, as the status log uses it: the oldest line drops when one more
// comes, and the view stays where the operator scrolled unless it was at the end.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>
#include <string>

#include "Forms.h"

namespace {

constexpr int kMaxLines = 50;

class MemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetClientSize(300, 200);
        memo = new TMemo(form->Client());
        memo->SetBounds(0, 0, 300, 120);  // a few lines high
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->SetMaxLines(kMaxLines);
        form->Show();
    }

    void AddLines(int from, int to) {
        for (int i = from; i <= to; ++i) {
            memo->Lines.Add("line " + std::to_string(i));
        }
    }
    // The line shown at the top of the view.
    std::string TopLine() const {
        return memo->cursorForPosition(QPoint(2, 2)).block().text().toStdString();
    }
    bool AtEnd() const {
        const QScrollBar* bar = memo->verticalScrollBar();
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    }

    std::unique_ptr<TForm> form;
    TMemo* memo = nullptr;  // owned by form
};

TEST_F(MemoTest, AtItsLimitTheOldestLineDrops) {
    AddLines(1, kMaxLines);
    ASSERT_EQ(memo->Lines.Count(), kMaxLines);
    EXPECT_EQ(memo->Lines[0], "line 1");
    AddLines(kMaxLines + 1, kMaxLines + 1);
    EXPECT_EQ(memo->Lines.Count(), kMaxLines);
    EXPECT_EQ(memo->Lines[0], "line 2");
    EXPECT_EQ(memo->Lines[kMaxLines - 1], "line 51");
    AddLines(kMaxLines + 2, 3 * kMaxLines);
    EXPECT_EQ(memo->Lines.Count(), kMaxLines);
    EXPECT_EQ(memo->Lines[0], "line 101");

    memo->Lines.Clear();
    AddLines(1, kMaxLines + 1);
    EXPECT_EQ(memo->Lines.Count(), kMaxLines) << "the limit outlives a Clear";
}

TEST_F(MemoTest, AViewAtTheEndFollowsTheNewestLine) {
    AddLines(1, 30);
    ASSERT_TRUE(AtEnd());
    AddLines(31, 2 * kMaxLines);
    EXPECT_TRUE(AtEnd());
    const int lastBlock = memo->document()->blockCount() - 1;
    EXPECT_EQ(memo->cursorForPosition(QPoint(2, memo->viewport()->height() - 4)).blockNumber(),
              lastBlock);
}

TEST_F(MemoTest, AViewScrolledBackStaysOnItsLinesWhileOldOnesDrop) {
    AddLines(1, kMaxLines);
    memo->verticalScrollBar()->setValue(20);
    const std::string top = TopLine();
    ASSERT_EQ(top, "line 21");

    AddLines(kMaxLines + 1, kMaxLines + 5);  // below the limit's lines: five drop from the top

    EXPECT_EQ(memo->Lines[0], "line 6");
    EXPECT_EQ(TopLine(), top);
    EXPECT_FALSE(AtEnd());
}

}  // namespace
