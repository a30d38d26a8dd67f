/*
 * Adds a command TR timer field to the release settings dialog. The constructor builds the field
 * and shows the int behind commandTRTime_. On OK the base handles the interval first, then
 * TakeMilliseconds reads the field into that int. Both ints belong to the caller and are written
 * through their pointers.
 */
#include "SampleSystemSet.h"

namespace {

constexpr int kFieldFontPx = 16;

}  // namespace

TFormSampleSystemSet::TFormSampleSystemSet(TObject* Owner, int* interval, int* commandTRTime)
    : TFormSystemSet(Owner, interval), commandTRTime_(commandTRTime) {
    BuildCommandTimer();
    // Only after BuildCommandTimer does CommandTimerSet exist to take the text.
    CommandTimerSet->SetText(IntToStr(*commandTRTime_));
}

// Placed under the interval's field and after "OK" in the tab order.
void TFormSampleSystemSet::BuildCommandTimer() {
    Label4 = new TLabel(Client(), "每個命令相隔時間");
    Label4->SetBounds(16, 128, 128, 16);
    Label4->SetFont(TFont{.Name = "新細明體", .PixelHeight = kFieldFontPx, .Color = clNavy});

    Label5 = new TLabel(Client(), "Command TR Timer");
    Label5->SetBounds(11, 152, 141, 20);
    Label5->SetFont(TFont{.Name = "MS Sans Serif", .PixelHeight = kFieldFontPx});

    CommandTimerSet = new TEdit(Client());
    CommandTimerSet->SetBounds(168, 147, 57, 28);
    SetRangeHint(*CommandTimerSet);
    CommandTimerSet->SetMaxLength(4);
    CommandTimerSet->setInputMethodHints(Qt::ImhLatinOnly);
    CommandTimerSet->SetFont(TFont{.Name = "MS Sans Serif", .PixelHeight = kFieldFontPx});
    // Shown but disabled, so the operator cannot edit it here.
    CommandTimerSet->SetEnabled(false);
}

void TFormSampleSystemSet::Button1Click(TObject* Sender) {
    TFormSystemSet::Button1Click(Sender);
    TakeMilliseconds(*CommandTimerSet, commandTRTime_);
}

std::unique_ptr<TFormSystemSet> MakeSampleSystemSet(TObject* Owner, int* stationChangeInterval,
                                                    int* commandTRTime) {
    return std::make_unique<TFormSampleSystemSet>(Owner, stationChangeInterval, commandTRTime);
}
