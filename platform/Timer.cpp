#include "Timer.h"

#include <QTimer>
#include <algorithm>
#include <limits>

#include "EventCall.h"
#include "TestSeams.h"
#include "TimerEngine.h"

namespace {

class RealTimerEngine : public TTimer::Engine {
  public:
    explicit RealTimerEngine(TTimer& timer) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, [this, &timer] { OnTimeout(timer); });
    }

    // A timer destroyed inside its own tick leaves its QTimer to the event loop, which is
    // still inside that QTimer's signal.
    ~RealTimerEngine() override {
        *alive_ = false;
        timer_->stop();
        timer_->disconnect();
        if (ticking_) {
            timer_->deleteLater();
        } else {
            delete timer_;
        }
    }

    void Start(unsigned ms) override {
        timer_->start(static_cast<int>(std::min<unsigned>(ms, std::numeric_limits<int>::max())));
    }
    void Stop() override { timer_->stop(); }

  private:
    void OnTimeout(TTimer& timer) {
        const std::shared_ptr<bool> alive = alive_;
        ticking_ = true;
        Fire(timer);
        if (*alive) {
            ticking_ = false;
        }
    }

    QTimer* timer_;
    bool ticking_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<TTimer::Engine> MakeRealTimerEngine(TTimer& timer) {
    return std::make_unique<RealTimerEngine>(timer);
}

TTimer::TTimer(TObject* /*Owner*/)
    : engine_(TestSeams::VirtualTime() ? MakeVirtualTimerEngine(*this)
                                       : MakeRealTimerEngine(*this)) {}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) {
        return;
    }
    enabled_ = on;
    if (on) {
        Arm();
    } else {
        Disarm();
    }
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == interval_) {
        return;
    }
    interval_ = ms;
    if (enabled_) {
        Arm();
    }
}

void TTimer::Arm() {
    if (interval_ == 0) {
        engine_->Stop();
    } else {
        engine_->Start(interval_);
    }
}

void TTimer::Disarm() {
    engine_->Stop();
}

// The next countdown starts before the handler runs, so that whatever the handler does to
// the timer (another interval, off, destruction) has the last word. Nothing here touches the
// timer after the handler: it may have destroyed it.
void TTimer::Tick() {
    if (!enabled_) {
        return;
    }
    Arm();
    CallEvent(OnTimer, this);
}
