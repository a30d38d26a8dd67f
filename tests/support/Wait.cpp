#include "Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Wakes the blocking wait below now and then, for conditions that another thread (a simulated
// station) changes without posting an event here.
constexpr int kHeartbeatMs = 2;

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int limitMs) {
    QDeadlineTimer deadline(limitMs);
    QTimer heartbeat;
    heartbeat.start(kHeartbeatMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // The overload with a time limit never blocks and would spin; this one sleeps until
        // the next event, the heartbeat's at the latest.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void DrainEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
