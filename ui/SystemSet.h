// The system settings dialog: sets the station change interval, the poll timer's interval.
#pragma once

#include "Vcl.h"

// Created, run modally and destroyed by its menu entry. "OK" always closes the dialog; it
// stores the interval only when the text is a whole number from 10 to 1000. A text that is
// not a number raises EConvertError, which the application shows.
//
// A variant of the dialog with more fields derives from it, adds its controls after the
// base's in its own constructor and overrides Button1Click, calling this one first (so a
// conversion error in the interval skips the rest, as the dialog's order demands).
class TFormSystemSet : public TForm {
  public:
    // `interval` is the caller's interval in milliseconds: shown, and written by "OK".
    TFormSystemSet(TObject* Owner, int* interval);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* StationTimerSet = nullptr;
    TButton* Button1 = nullptr;

    virtual void Button1Click(TObject* Sender);

  protected:
    static constexpr int kMinIntervalMs = 10;
    static constexpr int kMaxIntervalMs = 1000;
    // Gives a millisecond field its hint "10~1000", which the dialog does not show.
    static void SetRangeHint(TEdit& edit);

    // Converts the edit's text with StrToInt (which may throw EConvertError) and stores the
    // value at `target` when it is from kMinIntervalMs to kMaxIntervalMs.
    static void TakeMilliseconds(const TEdit& edit, int* target);

  private:
    void BuildForm();

    int* interval_;
};
