// A file descriptor that is closed when its owner's scope ends.
#pragma once

#include <unistd.h>

class ScopedFd {
  public:
    explicit ScopedFd(int fd) : fd_(fd) {}
    ~ScopedFd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;

    // Closes the descriptor held, if any, and holds `fd` in its place.
    void Reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int Get() const { return fd_; }
    bool Open() const { return fd_ >= 0; }

  private:
    int fd_;
};
