/*
 * Drives TFramePortScr, the port status page, inside a QWidget host with a PageBoardData bound to
 * it, writing the board's PORTSCRINFO record directly. Each test then calls SetBoardData,
 * SetModuleType, Refresh or ClearDisplay. A widget's picture is identified by matching it against
 * the entries of the page's ImageList1. Redraws are detected through the per-widget PictureSets,
 * PictureChanges and CaptionSets counters, so a test can check both what is shown and whether an
 * unchanged code was set again. The module type decides which panels and power LEDs take part, and
 * Refresh reads only the bound record.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "FramePortScreen.h"
#include "PageBoardData.h"
#include "TestSeams.h"

namespace {

// Indices into ImageList1. They also equal the LED codes 0–3: after a refresh, port i with code i
// % 4 shows picture i % 4.
constexpr int kGrey = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kOrange = 3;

class PortScreenTest : public ::testing::Test {
  protected:
    // host_ is declared before page_, so it exists when the page is created as its child.
    PortScreenTest() : host_(std::make_unique<QWidget>()), page_(new TFramePortScr(host_.get())) {}

    // The record Refresh reads from the bound board; tests change it in place between refreshes.
    PORTSCRINFO& Info() { return *board_.GetPortScrInfo(); }

    // The index of the LED picture an image shows, or -1.
    int PictureOf(const TImage* image) const {
        // Linear search over ImageList1, matching by image equality.
        for (int k = 0; k < page_->ImageList1.Count(); ++k) {
            if (image->Picture() == page_->ImageList1.Image(k)) {
                return k;
            }
        }
        return -1;
    }

    // Every picture set and caption set on the page so far.
    struct Counts {
        std::vector<int> pictures;
        std::vector<int> captions;
        bool operator==(const Counts&) const = default;
    };
    Counts CountsNow() const {
        Counts counts;
        // The power images come first, then the port LEDs, so equal vectors compare the same
        // widget with the same widget.
        for (const TImage* image : page_->PowerImg) {
            counts.pictures.push_back(image->PictureSets());
        }
        for (const TImage* image : page_->PortLedImg) {
            counts.pictures.push_back(image->PictureSets());
        }
        for (const auto& labels : {page_->ClassLbl, page_->DetectLbl}) {
            for (const TLabel* label : labels) {
                counts.captions.push_back(label->CaptionSets());
            }
        }
        return counts;
    }

    // A shown station whose first reply carries every kind of code.
    void BindWithLiveRecord() {
        // The codes cover every case: LEDs 0–3, classes 0–9, and detections shifted by three. For
        // example, port 4 gets class 4 and port 1 gets detection 4.
        for (int i = 0; i < 24; ++i) {
            Info().PortLed[i] = i % 4;
            Info().PortClass[i] = i % 10;
            Info().PortDetect[i] = (i + 3) % 10;
        }
        for (int i = 0; i < 9; ++i) {
            Info().PowerLed[i] = 1;
        }
        Info().SysPowerMode = 1;
        // The order in which a link shows its station.
        page_->ClearDisplay();
        page_->SetBoardData(&board_);
        page_->SetModuleType(3);
    }

    std::unique_ptr<QWidget> host_;
    // Not deleted here; destroying host_ deletes the page with it.
    TFramePortScr* page_;  // owned by host_
    PageBoardData board_;
};

// The form's initial texts "unknown" and "unavailable" differ from the "Unknown" that ClearDisplay
// shows. PowerImg[4] and PowerImg[8] are the named fifth and ninth power images.
TEST_F(PortScreenTest, StartsGreyUnboundWithTheFormsTexts) {
    EXPECT_EQ(page_->BdData, nullptr);
    EXPECT_EQ(page_->ModuleType, 1);
    EXPECT_EQ(PictureOf(page_->SysPowerLedImage), kGrey);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(PictureOf(page_->PowerImg[i]), kGrey) << i;
    }
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(PictureOf(page_->PortLedImg[i]), kGrey) << i;
        EXPECT_EQ(page_->ClassLbl[i]->Caption(), "unknown");
        EXPECT_EQ(page_->DetectLbl[i]->Caption(), "unavailable");
    }
    EXPECT_EQ(page_->Label54->Caption(), "FAN");
    EXPECT_EQ(page_->PowerImg[4], page_->PowerImage5);
    EXPECT_EQ(page_->PowerImg[8], page_->PowerImage9);
}

// The expectations follow the live record: port 1's code 1 is green, port 4's class 4 gives "Class
// 4", and port 1's detection 4 gives "Detect Good".
TEST_F(PortScreenTest, RefreshDrawsEveryChangedCode) {
    BindWithLiveRecord();
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(PictureOf(page_->PortLedImg[i]), kGrey) << "greyed by the module type";
    }
    page_->Refresh();
    EXPECT_EQ(PictureOf(page_->PortLedImg[1]), kGreen);
    EXPECT_EQ(PictureOf(page_->PortLedImg[2]), kRed);
    EXPECT_EQ(PictureOf(page_->PortLedImg[3]), kOrange);
    EXPECT_EQ(page_->ClassLbl[4]->Caption(), "Class 4");
    EXPECT_EQ(page_->DetectLbl[1]->Caption(), "Detect Good");
    EXPECT_EQ(PictureOf(page_->PowerImage1), kGreen);
    EXPECT_EQ(PictureOf(page_->SysPowerLedImage), kGreen);
}

// The system power LED is given its picture again, which changes nothing on the screen.
TEST_F(PortScreenTest, AnIdenticalReplyRedrawsNothing) {
    // A second Refresh with the same record sets the system power picture once more, but it counts
    // as a change only when SysPowerMode moves from 1 to 2.
    BindWithLiveRecord();
    page_->Refresh();
    const Counts before = CountsNow();
    const int sysBefore = page_->SysPowerLedImage->PictureSets();
    const int sysChanges = page_->SysPowerLedImage->PictureChanges();
    page_->Refresh();
    EXPECT_EQ(CountsNow(), before);
    EXPECT_EQ(page_->SysPowerLedImage->PictureSets(), sysBefore + 1);
    EXPECT_EQ(page_->SysPowerLedImage->PictureChanges(), sysChanges);
    Info().SysPowerMode = 2;
    page_->Refresh();
    EXPECT_EQ(page_->SysPowerLedImage->PictureChanges(), sysChanges + 1);
}

// After ClearDisplay, every cached code matches the all-zero record, so binding draws nothing new
// except setting the system power LED once, still grey.
TEST_F(PortScreenTest, AZeroRecordAfterClearingChangesNothingButTheSystemPowerLed) {
    page_->SetModuleType(3);
    page_->ClearDisplay();
    const Counts before = CountsNow();
    const int sysBefore = page_->SysPowerLedImage->PictureSets();
    page_->SetBoardData(&board_);
    EXPECT_EQ(CountsNow(), before);
    EXPECT_EQ(page_->SysPowerLedImage->PictureSets(), sysBefore + 1);
    EXPECT_EQ(PictureOf(page_->SysPowerLedImage), kGrey);
}

// Only code & 3 counts: 5 gives 1 (green), 4 gives 0, and 7 gives 3 (orange). Port 1's code 4 is
// grey and already drawn, so its picture is not set again.
TEST_F(PortScreenTest, OnlyTheLowTwoBitsOfALedCodeCount) {
    page_->SetModuleType(3);
    page_->SetBoardData(&board_);
    Info().PortLed[0] = 5;  // green
    Info().PortLed[1] = 4;  // grey, as already drawn
    Info().PortLed[2] = 7;  // orange
    const int secondBefore = page_->PortLedImg[1]->PictureSets();
    page_->Refresh();
    EXPECT_EQ(PictureOf(page_->PortLedImg[0]), kGreen);
    EXPECT_EQ(page_->PortLedImg[1]->PictureSets(), secondBefore);
    EXPECT_EQ(PictureOf(page_->PortLedImg[2]), kOrange);
}

// Codes 1–7 have their own texts, 0 reads "Unknown", and 8 or above or any negative reads
// "unavailable". Class and detection are checked on different ports, 5 and 20.
TEST_F(PortScreenTest, ClassAndDetectionCodesShowTheirTexts) {
    const struct {
        int code;
        const char* classText;
        const char* detectText;
    } cases[] = {
        {1, "Class 1", "Short Circuit"},
        {2, "Class 2", "Reserved"},
        {3, "Class 3", "RLOW"},
        {4, "Class 4", "Detect Good"},
        {5, "Undefined Class 0", "RHIGH"},
        {6, "Class 0", "Open Circuit"},
        {7, "Over Current", "Reserved"},
        {8, "unavailable", "unavailable"},
        {9, "unavailable", "unavailable"},
        {15, "unavailable", "unavailable"},
        {-1, "unavailable", "unavailable"},
        {0, "Unknown", "Unknown"},
    };
    page_->SetBoardData(&board_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Info().PortClass[5] = c.code;
        Info().PortDetect[20] = c.code;
        page_->Refresh();
        EXPECT_EQ(page_->ClassLbl[5]->Caption(), c.classText);
        EXPECT_EQ(page_->DetectLbl[20]->Caption(), c.detectText);
    }
}

// The caches compare codes, not texts. Going from 9 to 12 gives "unavailable" both times, yet the
// captions are set again, and ClassCache holds the raw 12.
TEST_F(PortScreenTest, CachesHoldCodesAsReceived) {
    page_->SetBoardData(&board_);
    Info().PortClass[0] = 9;
    Info().PortDetect[0] = 9;
    page_->Refresh();
    const int classSets = page_->ClassLbl[0]->CaptionSets();
    const int detectSets = page_->DetectLbl[0]->CaptionSets();
    Info().PortClass[0] = 12;  // the same text again, but another code
    Info().PortDetect[0] = 12;
    page_->Refresh();
    EXPECT_EQ(page_->ClassLbl[0]->CaptionSets(), classSets + 1);
    EXPECT_EQ(page_->DetectLbl[0]->CaptionSets(), detectSets + 1);
    EXPECT_EQ(page_->ClassCache[0], 12);
    EXPECT_EQ(page_->DetectLbl[0]->Caption(), "unavailable");
}

// Types below 1 are stored as 1 and above 3 as 3. Panel 2 shows from type 2 on and panel 3 only at
// type 3; panel 1 and the power panel always show.
TEST_F(PortScreenTest, ModuleTypeChoosesThePortPanels) {
    const struct {
        int given;
        int stored;
        bool second;
        bool third;
    } cases[] = {{0, 1, false, false}, {-4, 1, false, false}, {1, 1, false, false},
                 {2, 2, true, false},  {3, 3, true, true},    {7, 3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        page_->SetModuleType(c.given);
        EXPECT_EQ(page_->ModuleType, c.stored);
        EXPECT_TRUE(page_->PortPanel1->Visible());
        EXPECT_EQ(page_->PortPanel2->Visible(), c.second);
        EXPECT_EQ(page_->PortPanel3->Visible(), c.third);
        EXPECT_TRUE(page_->PowerPanel->Visible());
    }
}

// Every power code is 2 (red). Type 1 draws indices 0, 1 and 6; type 2 adds 2 and 3; type 3 adds
// 4. Indices 5, 7 and 8 stay grey at every type, and Refresh keeps this split.
TEST_F(PortScreenTest, ModuleTypeChoosesThePowerPicturesDrawn) {
    const struct {
        int moduleType;
        std::array<int, 9> expected;  // by power index
    } cases[] = {
        {1, {kRed, kRed, kGrey, kGrey, kGrey, kGrey, kRed, kGrey, kGrey}},
        {2, {kRed, kRed, kRed, kRed, kGrey, kGrey, kRed, kGrey, kGrey}},
        {3, {kRed, kRed, kRed, kRed, kRed, kGrey, kRed, kGrey, kGrey}},
    };
    for (int i = 0; i < 9; ++i) {
        Info().PowerLed[i] = 2;
    }
    Info().SysPowerMode = 2;
    page_->SetBoardData(&board_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moduleType);
        page_->SetModuleType(c.moduleType);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(PictureOf(page_->PowerImg[i]), c.expected[i]) << "power index " << i;
        }
        EXPECT_EQ(PictureOf(page_->SysPowerLedImage), kRed);
        page_->Refresh();
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(PictureOf(page_->PowerImg[i]), c.expected[i]) << "power index " << i;
        }
    }
}

// Changing the module type greys every port LED but keeps the texts; the next Refresh draws each
// LED's code again.
TEST_F(PortScreenTest, ModuleTypeGreysTheLedsUntilTheNextRefresh) {
    BindWithLiveRecord();
    page_->Refresh();
    page_->SetModuleType(2);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(PictureOf(page_->PortLedImg[i]), kGrey) << i;
    }
    EXPECT_EQ(page_->ClassLbl[4]->Caption(), "Class 4") << "texts stay";
    page_->Refresh();
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(PictureOf(page_->PortLedImg[i]), i % 4) << i;
    }
}

// Only modes 0–2 have pictures; 3, -1 and 9 leave both the picture and its set counter unchanged.
TEST_F(PortScreenTest, SystemPowerLedRefusesModesOutsideItsPictures) {
    page_->SystemPowerLED(2);
    ASSERT_EQ(PictureOf(page_->SysPowerLedImage), kRed);
    for (int mode : {3, -1, 9}) {
        SCOPED_TRACE(mode);
        const int sets = page_->SysPowerLedImage->PictureSets();
        page_->SystemPowerLED(mode);
        EXPECT_EQ(page_->SysPowerLedImage->PictureSets(), sets);
        EXPECT_EQ(PictureOf(page_->SysPowerLedImage), kRed);
    }
}

// Port indices outside 0–23, LED codes outside 0–3 and a null record are all ignored. A valid
// SetPortLed draws the picture directly without touching PortLedCache.
TEST_F(PortScreenTest, BadPortLedArgumentsAreIgnored) {
    const Counts before = CountsNow();
    page_->SetPortLed(-1, 1);
    page_->SetPortLed(24, 1);
    page_->SetPortLed(0, 4);
    page_->DispPowerLED(nullptr);
    EXPECT_EQ(CountsNow(), before);
    page_->SetPortLed(23, 3);
    EXPECT_EQ(PictureOf(page_->PortLedImg[23]), kOrange);
    EXPECT_EQ(page_->PortLedCache[23], 0) << "SetPortLed leaves the cache alone";
}

// ClearDisplay unbinds the board and greys everything, but keeps the module type and its panel
// layout.
TEST_F(PortScreenTest, ClearDisplayGreysAllUnbindsAndShowsUnknown) {
    BindWithLiveRecord();
    page_->Refresh();
    page_->ClearDisplay();
    EXPECT_EQ(page_->BdData, nullptr);
    EXPECT_EQ(page_->ModuleType, 3);
    EXPECT_TRUE(page_->PortPanel3->Visible());
    EXPECT_EQ(PictureOf(page_->SysPowerLedImage), kGrey);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(PictureOf(page_->PowerImg[i]), kGrey) << i;
    }
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(PictureOf(page_->PortLedImg[i]), kGrey) << i;
        EXPECT_EQ(page_->ClassLbl[i]->Caption(), "Unknown");
        EXPECT_EQ(page_->DetectLbl[i]->Caption(), "Unknown");
    }
}

// Unbound, Refresh reports through a message box and returns before drawing anything, the system
// power LED included.
TEST_F(PortScreenTest, RefreshWithoutBoardDataShowsTheMessageAndDrawsNothing) {
    const Counts before = CountsNow();
    const int sysBefore = page_->SysPowerLedImage->PictureSets();
    page_->Refresh();
    ASSERT_EQ(TestSeams::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSeams::MessageBoxes()[0].Text, "Port BdData = NULL");
    EXPECT_EQ(CountsNow(), before);
    EXPECT_EQ(page_->SysPowerLedImage->PictureSets(), sysBefore);
}

}  // namespace
