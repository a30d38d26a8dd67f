// Real failing writes for the time of one scope: the process's file size limit is 0, so every
// write into a file fails with EFBIG as on a full disk or a spent quota (the signal that such
// a write raises is ignored meanwhile). Opening, creating, renaming and removing files still
// work. Keep the scope to the save under test: a test's own writes into files fail too.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FailingWrites {
  public:
    FailingWrites() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        active_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FailingWrites() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // Whether the limit was set; a test without it would prove nothing.
    bool Active() const { return active_; }

  private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
    bool active_ = false;
};
