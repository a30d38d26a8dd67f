// How the sample build's windows look: every caption shows whole in its taller main window,
// its pages, its dialogs and its settings dialog with the command TR timer.
#include <memory>

#include "FormWalk.h"
#include "SampleLanMain.h"

namespace {

class SampleLookTest : public FormWalkFixture {};

TEST_F(SampleLookTest, EveryCaptionShowsWholeInEveryFormAndDialog) {
    WriteStationList({{"Station1", "127.0.0.1", "47101"}});
    window = std::make_unique<TFormLanMain>(nullptr, SampleLanMainVariant());
    TFormLanMain& w = *window;
    CaptionWalk walk;
    WalkMainWindow(walk, w, "PoE on TCP/IP, Sample Release Ver0.1 !");
    formwalk::QueueWalk(walk, "system settings dialog");
    Choose(w.SystemSet1);
    EXPECT_TRUE(walk.Faults().empty()) << walk.Faults().size() << " faults:\n" << walk.Report();
}

}  // namespace
