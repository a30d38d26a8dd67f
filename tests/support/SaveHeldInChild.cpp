#include "SaveHeldInChild.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "ChildProcess.h"
#include "FileSaveSeams.h"

namespace {

void CloseAll(int (&ends)[2]) {
    for (int& fd : ends) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

}  // namespace

// The pipes close on exec: a program that the test starts meanwhile holds none of their ends.
SaveHeldInChild::SaveHeldInChild(const char* step, const std::function<bool()>& save) {
    if (::pipe2(ready_, O_CLOEXEC) != 0 || ::pipe2(go_, O_CLOEXEC) != 0) {
        return;
    }
    child_ = ForkChild([&] {
        // The child keeps only its own ends: the test's closing of its end of `go_` lets it go
        // on.
        ::close(ready_[0]);
        ::close(go_[1]);
        bool held = false;
        FileSaveSeams::OnStep([&](const char* at) {
            char byte = 'r';
            if (!held && std::strcmp(at, step) == 0) {
                held = true;
                (void)!::write(ready_[1], &byte, 1);
                (void)!::read(go_[0], &byte, 1);
            }
        });
        ::_exit(save() ? 0 : 1);
    });
    ::close(ready_[1]);
    ::close(go_[0]);
    ready_[1] = go_[0] = -1;
}

SaveHeldInChild::~SaveHeldInChild() {
    Release();
    CloseAll(ready_);
    CloseAll(go_);
}

bool SaveHeldInChild::Held() {
    char byte = 0;
    return child_ > 0 && ::read(ready_[0], &byte, 1) == 1;
}

bool SaveHeldInChild::Release() {
    if (child_ <= 0) {
        return false;
    }
    CloseAll(go_);  // a read of the other end now returns at once
    int status = 0;
    const bool ended = ::waitpid(child_, &status, 0) == child_;
    child_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
