// The clocks behind TTimer; used inside the layer only.
#pragma once

#include <memory>

#include "Timer.h"

// One countdown at a time: Start replaces a running countdown, Stop drops it. When a
// countdown runs out the engine forgets it and calls Fire; the timer arms the next one.
class TTimer::Engine {
  public:
    virtual ~Engine() = default;
    virtual void Start(unsigned ms) = 0;
    virtual void Stop() = 0;

  protected:
    static void Fire(TTimer& timer) { timer.Tick(); }
};

// On a QTimer of the event loop.
std::unique_ptr<TTimer::Engine> MakeRealTimerEngine(TTimer& timer);
// On the manual clock of TestSeams::AdvanceTime.
std::unique_ptr<TTimer::Engine> MakeVirtualTimerEngine(TTimer& timer);
