// The main of every test program: a headless application object with virtual time and
// scripted modal answers, so that no test waits for the clock or for an operator.
#include <gtest/gtest.h>

#include "Forms.h"
#include "TestSeams.h"

namespace {

class SeamReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { TestSeams::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSeams::UseVirtualTime();
    TestSeams::UseScriptedModals();
    TestSeams::RecordProgramStarts();
    Application->Initialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
    const int result = RUN_ALL_TESTS();
    Application->Shutdown();
    return result;
}
