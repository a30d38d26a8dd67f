#include "SaveTempFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FileSaveSeams.h"

namespace {

constexpr int kTempNameTries = 100;
constexpr char kSuffixChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 6;
// CreateUnnamed: the file system offers no unnamed file that can be given a name later.
constexpr int kNoUnnamedFile = -1;

std::function<void(const char*)>& StepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

bool namedTempFiles = false;

AnsiString NameOf(const AnsiString& path) {
    const auto slash = path.find_last_of('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// A hidden name made of the target's, so that a file left over says where it came from.
AnsiString TempStem(const AnsiString& target) {
    return "." + NameOf(target) + ".";
}

AnsiString RandomSuffix() {
    static std::mt19937_64 generator(
        std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kSuffixChars - 2);
    AnsiString suffix(kSuffixLength, ' ');
    for (char& c : suffix) {
        c = kSuffixChars[pick(generator)];
    }
    return suffix;
}

bool IsTempName(const std::string& name, const std::string& stem) {
    return name.size() == stem.size() + kSuffixLength && name.starts_with(stem) &&
           name.find_first_not_of(kSuffixChars, stem.size()) == std::string::npos;
}

// Whether `path` still names the file open as `fd`: another save may have removed it since.
bool StillNamed(const AnsiString& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Held until the file is closed. Where the file system has no such locks the file stays
// unlocked; no save removes a left-over file there either, as it removes only what it locks.
void Lock(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// The kernel's name of an open file, by which an unnamed file can be given a name.
std::string OpenFileName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// A file of the temporary form that no running save holds.
void RemoveIfLeftOver(const AnsiString& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) {
        return;
    }
    ScopedFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Open() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return;  // a save that still runs holds it, or it cannot be told
    }
    // Under the lock: a file that another save removed meanwhile, and a new one under the
    // same name, are not this one.
    if (StillNamed(path, fd.Get())) {
        ::unlink(path.c_str());
    }
}

}  // namespace

AnsiString FolderOf(const AnsiString& path) {
    const auto slash = path.find_last_of('/');
    if (slash == AnsiString::npos) {
        return ".";
    }
    return slash == 0 ? AnsiString("/") : path.substr(0, slash);
}

SaveTempFile::~SaveTempFile() {
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

int SaveTempFile::Create(const AnsiString& target, mode_t mode) {
    if (!namedTempFiles) {
        const int error = CreateUnnamed(target, mode);
        if (error != kNoUnnamedFile) {
            return error;
        }
    }
    return CreateNamed(target, mode);
}

int SaveTempFile::CreateUnnamed(const AnsiString& target, mode_t mode) {
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        // What file systems and kernels without unnamed files answer.
        const bool unsupported = error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
        return unsupported ? kNoUnnamedFile : error;
    }
    fd_.Reset(fd);
    struct stat name {};
    if (::lstat(OpenFileName(fd).c_str(), &name) != 0) {
        fd_.Reset(-1);  // without /proc the file could never be given a name
        return kNoUnnamedFile;
    }
    Lock(fd);
    return 0;
}

int SaveTempFile::CreateNamed(const AnsiString& target, mode_t mode) {
    const AnsiString stem = FolderOf(target) + "/" + TempStem(target);
    for (int i = 0; i < kTempNameTries; ++i) {
        const AnsiString path = stem + RandomSuffix();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return errno;
        }
        fd_.Reset(fd);
        Lock(fd);
        // Between the creation and the lock another save may have taken the file for a
        // leftover and removed it: then it is dropped, and another name tried.
        if (StillNamed(path, fd)) {
            path_ = path;
            return 0;
        }
        fd_.Reset(-1);
    }
    return EEXIST;
}

int SaveTempFile::GiveName(const AnsiString& target) {
    const AnsiString stem = FolderOf(target) + "/" + TempStem(target);
    const std::string open = OpenFileName(fd_.Get());
    for (int i = 0; i < kTempNameTries; ++i) {
        const AnsiString path = stem + RandomSuffix();
        if (::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            path_ = path;
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int SaveTempFile::PutInPlace(const AnsiString& target) {
    if (path_.empty()) {
        FileSaveSeamsDetail::Step("before link");
        if (const int error = GiveName(target)) {
            return error;
        }
        FileSaveSeamsDetail::Step("after link");
    }
    FileSaveSeamsDetail::Step("before rename");
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        return errno;
    }
    path_.clear();
    FileSaveSeamsDetail::Step("after rename");
    return 0;
}

void RemoveLeftTempFiles(const AnsiString& target) {
    const AnsiString folder = FolderOf(target);
    const std::string stem = TempStem(target);
    std::vector<AnsiString> found;
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (dir == nullptr) {
            return;
        }
        while (const dirent* entry = ::readdir(dir.get())) {
            if (IsTempName(entry->d_name, stem)) {
                found.push_back(folder + "/" + entry->d_name);
            }
        }
    }
    for (const AnsiString& path : found) {
        RemoveIfLeftOver(path);
    }
}

void FileSaveSeams::OnStep(std::function<void(const char* step)> hook) {
    StepHook() = std::move(hook);
}

void FileSaveSeams::UseNamedTempFiles(bool named) {
    namedTempFiles = named;
}

void FileSaveSeamsDetail::Step(const char* step) {
    if (StepHook()) {
        StepHook()(step);
    }
}
