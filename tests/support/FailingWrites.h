// Real failing writes for the time of one scope: the process's file size limit is `fitBytes`
// (0 unless given), so every write into a file beyond that size fails with EFBIG as on a full
// disk or a spent quota, and one that crosses it is cut short there (the signal that such a
// write raises is ignored meanwhile). Opening, creating, renaming, cutting back and removing
// files still work. Keep the scope to the save under test: a test's own writes into files fail
// too.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FailingWrites {
  public:
    explicit FailingWrites(rlim_t fitBytes = 0) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = fitBytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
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
