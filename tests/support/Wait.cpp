#include "Wait.h"

#include <poll.h>

#include <cerrno>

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

bool ReadableBefore(int fd, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}
