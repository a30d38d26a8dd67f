/*
 * The system settings dialog shows the caller's interval when built and, on OK, writes a value
 * from 10 to 1000 back through the stored pointer.
 */
#include "SystemSet.h"

TFormSystemSet::TFormSystemSet(TObject* Owner, int* interval) : TForm(Owner), interval_(interval) {
    BuildForm();
    StationTimerSet->SetText(IntToStr(*interval_));
    DoCreate();
}

void TFormSystemSet::Button1Click(TObject*) {
    TakeMilliseconds(*StationTimerSet, interval_);
}

void TFormSystemSet::TakeMilliseconds(const TEdit& edit, int* target) {
    const int value = StrToInt(edit.Text());
    // Example: "250" is stored; "5" or "2000" leave the interval as it was.
    if (value >= kMinIntervalMs && value <= kMaxIntervalMs) {
        *target = value;
    }
}

void TFormSystemSet::SetRangeHint(TEdit& edit) {
    edit.SetShowHint(false);
    edit.SetHint("10~1000");
}
