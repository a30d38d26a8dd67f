// TTimer: a repeating timer whose ticks arrive through the event loop on the GUI thread.
//
// What callers rely on:
// - A new timer is disabled, with an interval of 1000 ms.
// - SetEnabled(true) on a running timer, and SetInterval with the interval it already has,
//   keep the running countdown. SetEnabled(false) then SetEnabled(true), or another interval
//   while it runs, start a new countdown of the (new) interval.
// - After a tick the next countdown starts from that tick; an interval set inside OnTimer
//   applies to the next countdown.
// - An enabled timer with an interval of 0 does not tick until it is given another interval.
// - OnTimer runs through Application->RunHandler; it may enable, disable, re-interval or
//   destroy any timer, its own included. Ticks go on inside nested modal loops.
// - Under virtual time (TestSeams.h) a timer never touches the real clock: its ticks run in
//   order of due time when a test advances the clock.
#pragma once

#include <cstdint>
#include <memory>

#include "Classes.h"

class TTimer : public TObject {
  public:
    explicit TTimer(TObject* Owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);

    TNotifyEvent OnTimer;

    class Engine;  // real or virtual clock behind the timer

  private:
    void Arm();
    void Disarm();
    void Tick();

    bool enabled_ = false;
    unsigned interval_ = 1000;
    std::unique_ptr<Engine> engine_;
    friend class Engine;
};
