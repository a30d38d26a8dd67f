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

#ifndef CORVANE_SAVE_TEMP_MARK
#error "CORVANE_SAVE_TEMP_MARK must give the mark in the names of the saves' temporary files"
#endif

namespace {

// The fresh names a save tries before it gives up: names taken, or locked by someone else first.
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

struct UnnamedFileFault {
    FileSaveSeams::UnnamedFileCall call = FileSaveSeams::UnnamedFileCall::Open;
    int error = 0;
} unnamedFileFault;

// The error that the seam gives `call`, or 0.
int FaultOf(FileSaveSeams::UnnamedFileCall call) {
    return unnamedFileFault.call == call ? unnamedFileFault.error : 0;
}

AnsiString NameOf(const AnsiString& path) {
    const auto slash = path.find_last_of('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// A hidden name made of the target's, so that a file left over says where it came from, and of
// the program's mark, so that no file of anyone else's has that form by chance.
AnsiString TempStem(const AnsiString& target) {
    return "." + NameOf(target) + "." + CORVANE_SAVE_TEMP_MARK;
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

// Held until the file is closed; taken without waiting, as anyone who may read the file can
// hold a lock on it. 0, or EWOULDBLOCK where someone else holds it. Where the file system has no
// such locks the file stays unlocked; no save removes a left-over file there either, as it
// removes only what it locks.
int Lock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? EWOULDBLOCK : 0;
}

// The kernel's name of an open file, by which an unnamed file can be given a name.
std::string OpenFileName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

int OpenUnnamed(const AnsiString& folder, mode_t mode) {
    if (const int fault = FaultOf(FileSaveSeams::UnnamedFileCall::Open)) {
        errno = fault;
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int LinkOpenFile(int fd, const AnsiString& path) {
    if (const int fault = FaultOf(FileSaveSeams::UnnamedFileCall::Link)) {
        errno = fault;
        return -1;
    }
    return ::linkat(AT_FDCWD, OpenFileName(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// A regular file of the process's effective user.
bool OwnRegularFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// A file of the temporary form that is the user's own and that no running save holds. Only such
// a file is opened at all.
void RemoveIfLeftOver(const AnsiString& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || !OwnRegularFile(entry)) {
        return;
    }
    ScopedFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat open {};
    if (!fd.Open() || ::fstat(fd.Get(), &open) != 0 || !OwnRegularFile(open) ||
        ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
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
    Drop();
}

int SaveTempFile::Create(const AnsiString& target, mode_t mode, bool named) {
    if (!named && !namedTempFiles) {
        const int error = CreateUnnamed(target, mode);
        if (error != kNoUnnamedFile) {
            return error;
        }
    }
    return CreateNamed(target, mode);
}

int SaveTempFile::CreateUnnamed(const AnsiString& target, mode_t mode) {
    const int fd = OpenUnnamed(FolderOf(target), mode);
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
    // Only the process and those who may trace it reach an unnamed file: nobody locks it first.
    return Lock(fd);
}

// The file is readable by others where its mode says so, as the saved file will be: between its
// creation and the lock another process may open it and lock it first. Then the name is given
// up and another one tried, so no one else can make the save wait.
int SaveTempFile::CreateNamed(const AnsiString& target, mode_t mode) {
    const AnsiString stem = FolderOf(target) + "/" + TempStem(target);
    int error = EEXIST;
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
        path_ = path;
        FileSaveSeamsDetail::Step("after create");
        error = Lock(fd);
        if (error == 0 && StillNamed(path, fd)) {
            return 0;
        }
        // Else between the creation and the lock another save may have taken the file for a
        // leftover and removed it: it is dropped as well, and another name tried.
        error = error != 0 ? error : ENOENT;
        Drop();
    }
    return error;
}

// The file made last is given up; its name, where it still names it, goes with it.
void SaveTempFile::Drop() {
    if (!path_.empty() && StillNamed(path_, fd_.Get())) {
        ::unlink(path_.c_str());
    }
    path_.clear();
    fd_.Reset(-1);
}

// 0, or kNoName where the link is refused (a file system or a /proc that allows no such link:
// EXDEV, ENOENT, EACCES ...).
int SaveTempFile::GiveName(const AnsiString& target) {
    const AnsiString stem = FolderOf(target) + "/" + TempStem(target);
    for (int i = 0; i < kTempNameTries; ++i) {
        const AnsiString path = stem + RandomSuffix();
        if (LinkOpenFile(fd_.Get(), path) == 0) {
            path_ = path;
            return 0;
        }
        if (errno != EEXIST) {
            return kNoName;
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

void FileSaveSeams::FailUnnamedFiles(UnnamedFileCall call, int error) {
    unnamedFileFault = {call, error};
}

void FileSaveSeamsDetail::Step(const char* step) {
    if (StepHook()) {
        StepHook()(step);
    }
}
