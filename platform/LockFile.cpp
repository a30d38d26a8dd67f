#include "LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr mode_t kLockFileMode = 0600;
constexpr mode_t kGroupAndOthers = 077;

// Opened for reading, as a lock needs no more. Not through a link (another file would be
// locked and perhaps made), and without waiting or a controlling terminal should a pipe or a
// device have the name: the checks that follow refuse those.
int OpenLockFile(const AnsiString& path) {
    return ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  kLockFileMode);
}

// Empty when only the process's user can open the file; else why others might.
AnsiString Untrusted(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) {
        return "is not a regular file";
    }
    if (info.st_uid != ::geteuid()) {
        return "belongs to another user";
    }
    if (info.st_nlink != 1) {
        return "has more than one name";
    }
    if ((info.st_mode & kGroupAndOthers) != 0) {
        return "may be opened by others";
    }
    return {};
}

}  // namespace

LockFile::LockFile(const AnsiString& path) : fd_(OpenLockFile(path)) {
    if (!fd_.Open()) {
        reason_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd_.Get(), &info) != 0) {
        reason_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return;
    }
    if (const AnsiString untrusted = Untrusted(info); !untrusted.empty()) {
        reason_ = "the lock file " + path + " " + untrusted + "; remove it";
        fd_.Reset(-1);
        return;
    }
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            reason_ = "cannot lock " + path + ": " + std::strerror(errno);
            fd_.Reset(-1);
            return;
        }
    }
}
