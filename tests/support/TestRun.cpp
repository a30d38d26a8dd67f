#include "TestRun.h"

#include <gtest/gtest.h>

#include <optional>

#include "TestFolder.h"
#include "TestSeams.h"

namespace {

class SeamReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { TestSeams::Reset(); }
};

}  // namespace

int RunTests(const char* platform, const DesktopIdentity& identity) {
    qputenv("QT_QPA_PLATFORM", platform);
    // Without a session's runtime folder Qt makes one in the temporary folder and leaves it
    // there; this one goes with the process.
    std::optional<TestFolder> runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.emplace("corvane-runtime").Path().c_str());
    }
    TestSeams::UseVirtualTime();
    TestSeams::UseScriptedModals();
    TestSeams::RecordProgramStarts();
    Application->Initialize(identity);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
    const int result = RUN_ALL_TESTS();
    Application->Shutdown();
    return result;
}
