// The sample build's system settings dialog: beside the station change interval it shows the
// command TR timer, a value the operator can read but not change.
#pragma once

#include <memory>

#include "SystemSet.h"

class TFormSampleSystemSet : public TFormSystemSet {
  public:
    // `interval` and `commandTRTime` are the caller's values in milliseconds: shown, and
    // written by "OK".
    TFormSampleSystemSet(TObject* Owner, int* interval, int* commandTRTime);

    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* CommandTimerSet = nullptr;  // disabled: nothing enables it

    // Takes the interval first; a text there that is no number raises and leaves the command
    // TR value alone. The command TR value is then taken back, range-checked the same way.
    void Button1Click(TObject* Sender) override;

  private:
    void BuildCommandTimer();

    int* commandTRTime_;
};

// For LanMainVariant::MakeSystemSet.
std::unique_ptr<TFormSystemSet> MakeSampleSystemSet(TObject* Owner, int* stationChangeInterval,
                                                    int* commandTRTime);
