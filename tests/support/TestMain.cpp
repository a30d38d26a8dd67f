// The main of every test program: a headless application object with virtual time and
// scripted modal answers, so that no test waits for the clock or for an operator.
#include <gtest/gtest.h>

#include <optional>

#include "Forms.h"
#include "TestFolder.h"
#include "TestSeams.h"

namespace {

class SeamReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { TestSeams::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session's runtime folder Qt makes one in the temporary folder and leaves it
    // there; this one goes with the process.
    std::optional<TestFolder> runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.emplace("corvane-runtime").Path().c_str());
    }
    TestSeams::UseVirtualTime();
    TestSeams::UseScriptedModals();
    TestSeams::RecordProgramStarts();
    Application->Initialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
    const int result = RUN_ALL_TESTS();
    Application->Shutdown();
    return result;
}
