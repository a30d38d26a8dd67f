// The programs' entry: the exit status that whatever started the program sees, and the error
// of a failed start shown before it. Each run is a process of its own, as the entry takes the
// application object down at its end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "ProgramEntry.h"
#include "TestSeams.h"

namespace {

// Runs the entry, tells on standard error which boxes it showed, and ends with its status.
[[noreturn]] void RunAndExit(const std::function<void()>& createMainWindow) {
    const int status = RunProgram({}, createMainWindow);
    for (const auto& box : TestSeams::MessageBoxes()) {
        std::fprintf(stderr, "shown: [%s]\n", box.Text.c_str());
    }
    std::fprintf(stderr, "boxes: %zu\n", TestSeams::MessageBoxes().size());
    std::fflush(stderr);
    std::_Exit(status);
}

// Each run starts the test program anew: a child forked from it would inherit the Qt thread
// pool's record of helper threads that only the parent has, and wait for them at its end.
void RunInAFreshProcess() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

bool FailedStatus(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST(ProgramEntry, AFailedStartShowsTheErrorAndEndsWithAStatusOtherThanZero) {
    RunInAFreshProcess();
    const struct {
        const char* name;
        std::function<void()> createMainWindow;
        const char* shown;  // as a pattern of what reaches standard error
    } cases[] = {
        {"Exception", [] { throw Exception("Cannot open file NetCfg.cfg"); },
         "shown: \\[Cannot open file NetCfg\\.cfg\\.\\]\nboxes: 1\n"},
        {"anything else", [] { throw std::runtime_error("not shown"); },
         "shown: \\[\\]\nboxes: 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(RunAndExit(c.createMainWindow), FailedStatus, c.shown);
    }
}

TEST(ProgramEntry, ARunThatEndsWithTheMainWindowClosedEndsWithZero) {
    RunInAFreshProcess();
    EXPECT_EXIT(RunAndExit([] {
                    TForm* main = nullptr;
                    Application->CreateForm(main);
                    main->OnActivate = [main](TObject*) { main->Close(); };
                }),
                ::testing::ExitedWithCode(0), "boxes: 0\n");
}

}  // namespace
