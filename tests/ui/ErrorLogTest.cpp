// The main window hands its build's error-log routines to the pages that log texts of internal
// misuse: only the sample build keeps them in ErrorRec.err.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FramePortScreen.h"
#include "LanMainFixture.h"
#include "SampleLanMain.h"
#include "fmClientStatus.h"

namespace {

// KeepsRecord says whether ErrorRec.err must exist after the misuse calls.
struct ErrorLogCase {
    const char* name;
    LanMainVariant Variant;
    bool KeepsRecord;
};

void PrintTo(const ErrorLogCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorLogTest : public LanMainFixture, public ::testing::WithParamInterface<ErrorLogCase> {};

TEST_P(ErrorLogTest, PagesLogTheirMisuseThroughTheWindowsBuild) {
    window = std::make_unique<TFormLanMain>(nullptr, GetParam().Variant);
    // Both calls are out of their range on purpose.
    window->FrameClientStatus->StationLED(9, lsDisconnected);
    window->TfmPortScr->SystemPowerLED(7);
    const std::filesystem::path record = Path("ErrorRec.err");
    ASSERT_EQ(std::filesystem::exists(record), GetParam().KeepsRecord);
    if (GetParam().KeepsRecord) {
        std::ifstream in(record, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        // The two texts are written one after the other with no separator, and only the file's
        // tail is compared.
        const std::string texts = "Error: StationLED(), nStation= 9Error: SystemPowerLED() Mode=7";
        ASSERT_GE(text.size(), texts.size());
        EXPECT_EQ(text.substr(text.size() - texts.size()), texts);
    }
}

// A default LanMainVariant is the release build.
INSTANTIATE_TEST_SUITE_P(Builds, ErrorLogTest,
                         ::testing::Values(ErrorLogCase{"Release", LanMainVariant{}, false},
                                           ErrorLogCase{"Sample", SampleLanMainVariant(), true}),
                         [](const ::testing::TestParamInfo<ErrorLogCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
