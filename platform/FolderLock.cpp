#include "FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include "FileSaveSeams.h"

namespace {

constexpr unsigned kRetryPauseMs = 10;

std::function<void(unsigned ms)>& PauseHook() {
    static std::function<void(unsigned ms)> hook;
    return hook;
}

void Pause(unsigned ms) {
    if (PauseHook()) {
        PauseHook()(ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

int OpenFolder(const AnsiString& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// 0, or errno.
int TryLock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

void WaitForLock(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Helpers that a wait gave up on while the lock they wait for is still held. One at a time: a
// lock that some process holds for ever keeps no more than one thread waiting.
std::atomic<int> abandonedHelpers{0};

// A waiting request for the lock, made on a thread of its own through a second descriptor of
// the same open folder, so that the lock it gets is the waiter's. It waits in the kernel's queue
// and takes the lock the moment it is free, where tries now and then can keep missing it while
// other programs take turns at the folder. One that is not granted is given up: it lets the
// lock go as soon as it gets it.
class QueuedRequest {
  public:
    explicit QueuedRequest(int fd) {
        if (abandonedHelpers.load() > 0) {
            return;
        }
        const int second = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (second < 0) {
            return;
        }
        try {
            thread_ = std::thread([second, shared = shared_] {
                WaitForLock(second);
                ::close(second);
                if (shared->exchange(kDone) == kAbandoned) {
                    --abandonedHelpers;
                }
            });
        } catch (const std::system_error&) {
            ::close(second);
        }
    }
    ~QueuedRequest() {
        if (!thread_.joinable()) {
            return;
        }
        ++abandonedHelpers;
        if (shared_->exchange(kAbandoned) == kDone) {
            --abandonedHelpers;
            thread_.join();
        } else {
            thread_.detach();
        }
    }
    QueuedRequest(const QueuedRequest&) = delete;
    QueuedRequest& operator=(const QueuedRequest&) = delete;

    // The waiter holds the lock, so the request is granted at once, or was already.
    void Granted() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    static constexpr int kWaiting = 0;
    static constexpr int kDone = 1;
    static constexpr int kAbandoned = 2;

    std::shared_ptr<std::atomic<int>> shared_ = std::make_shared<std::atomic<int>>(kWaiting);
    std::thread thread_;
};

}  // namespace

FolderLock::FolderLock(const AnsiString& folder) : folder_(OpenFolder(folder)) {
    if (folder_.Open()) {
        WaitForLock(folder_.Get());
    }
}

FolderLock::FolderLock(const AnsiString& folder, unsigned limitMs) : folder_(OpenFolder(folder)) {
    if (!folder_.Open() || TryLock(folder_.Get()) != EWOULDBLOCK) {
        return;
    }
    QueuedRequest request(folder_.Get());
    for (unsigned waited = 0; waited < limitMs; waited += kRetryPauseMs) {
        Pause(kRetryPauseMs);
        const int error = TryLock(folder_.Get());
        if (error == 0) {
            request.Granted();
            return;
        }
        if (error != EWOULDBLOCK) {
            return;
        }
    }
}

void FileSaveSeams::OnLockPause(std::function<void(unsigned ms)> pause) {
    PauseHook() = std::move(pause);
}
