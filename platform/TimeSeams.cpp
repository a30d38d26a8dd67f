// The virtual clock of TestSeams.h and the timer engine that runs on it.
#include <algorithm>
#include <map>
#include <utility>

#include "TestSeams.h"
#include "TimerEngine.h"

namespace {

class VirtualTimerEngine;

// Countdowns ordered by due time, then by the order in which they were armed.
using DueKey = std::pair<std::uint64_t, std::uint64_t>;

struct VirtualClock {
    bool on = false;
    std::uint64_t now = 0;
    std::uint64_t armed = 0;
    std::map<DueKey, VirtualTimerEngine*> due;
};

VirtualClock theClock;

class VirtualTimerEngine : public TTimer::Engine {
  public:
    explicit VirtualTimerEngine(TTimer& timer) : timer_(timer) {}
    ~VirtualTimerEngine() override { Stop(); }

    void Start(unsigned ms) override {
        Stop();
        key_ = {theClock.now + ms, theClock.armed++};
        theClock.due.emplace(key_, this);
        running_ = true;
    }

    void Stop() override {
        if (running_) {
            theClock.due.erase(key_);
            running_ = false;
        }
    }

    // The countdown is taken off the clock before the tick, which may destroy the engine.
    void RunOut() {
        Stop();
        Fire(timer_);
    }

  private:
    TTimer& timer_;
    DueKey key_{};
    bool running_ = false;
};

}  // namespace

std::unique_ptr<TTimer::Engine> MakeVirtualTimerEngine(TTimer& timer) {
    return std::make_unique<VirtualTimerEngine>(timer);
}

namespace TestSeams {

void UseVirtualTime() {
    theClock.on = true;
}

bool VirtualTime() {
    return theClock.on;
}

std::uint64_t Now() {
    return theClock.now;
}

// Each round takes the earliest countdown that is due by the target, so that timers armed,
// stopped or destroyed by a tick are seen by the next round. A tick may advance the clock
// itself (from a scripted modal action); the clock never goes back.
void AdvanceTime(unsigned ms) {
    const std::uint64_t target = theClock.now + ms;
    while (!theClock.due.empty() && theClock.due.begin()->first.first <= target) {
        auto first = theClock.due.begin();
        theClock.now = std::max(theClock.now, first->first.first);
        first->second->RunOut();
    }
    theClock.now = std::max(theClock.now, target);
}

}  // namespace TestSeams
