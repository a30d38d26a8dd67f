/*
 * Checks StartProgram, which runs a program with a list of arguments and reports whether it could
 * be started. In tests it only records the program and arguments in TestSeams::ProgramStarts; the
 * RealStart fixture switches recording off so the program actually runs, and switches it back on
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ModalSeamsDetail.h"
#include "Process.h"
#include "TestFolder.h"
#include "TestSeams.h"
#include "Wait.h"

namespace {

TEST(StartProgram, IsOnlyRecordedInTests) {
    // Only recorded, nothing runs, and the start still reports success.
    EXPECT_TRUE(StartProgram("/usr/bin/firefox", {"192.168.0.100"}));
    ASSERT_EQ(TestSeams::ProgramStarts().size(), 1u);
    EXPECT_EQ(TestSeams::ProgramStarts()[0].Program, "/usr/bin/firefox");
    EXPECT_EQ(TestSeams::ProgramStarts()[0].Arguments, (std::vector<AnsiString>{"192.168.0.100"}));
}

// Real starts, with recording switched off for the test.
class RealStart : public ::testing::Test {
  protected:
    // TearDown runs even after a failed assertion, so recording is always restored for later
    // tests.
    void SetUp() override { TestSeamsDetail::SetRecordProgramStarts(false); }
    void TearDown() override { TestSeamsDetail::SetRecordProgramStarts(true); }
    const TestFolder scratch{"corvane-start"};
    const std::filesystem::path folder = scratch.Path();
};

// An argument full of shell syntax reaches the program as one argument and runs nothing.
TEST_F(RealStart, HandsEachArgumentOverWholeWithoutAShell) {
    // Spaces, semicolons and $(...) in one path: run through a shell, touch would also create the
    // "injected" files.
    const auto odd = folder / "a b;touch injected;$(touch injected2)";
    ASSERT_TRUE(StartProgram("/usr/bin/touch", {odd.string()}));
    // The program runs apart from the test, so the test polls until touch has made the one file
    // named by the whole string.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(odd); }));
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
    EXPECT_FALSE(std::filesystem::exists("injected"));
    EXPECT_FALSE(std::filesystem::exists("injected2"));
    EXPECT_TRUE(TestSeams::ProgramStarts().empty());
}

TEST_F(RealStart, ReportsAProgramThatCannotStart) {
    EXPECT_FALSE(StartProgram((folder / "no-such-browser").string(), {"10.0.0.1"}));
    // An empty program path also reports failure.
    EXPECT_FALSE(StartProgram("", {"10.0.0.1"}));
}

}  // namespace
