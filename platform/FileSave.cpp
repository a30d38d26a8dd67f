#include "FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include "ScopedFd.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as fopen creates a file
constexpr mode_t kPrivateMode = 0600;  // until the file has its owner and mode
constexpr mode_t kPermissionBits = 07777;
constexpr int kTempNameTries = 100;
constexpr std::size_t kReadChunkBytes = 64 * 1024;

FileSaveResult Failure(int error) {
    return {false, std::strerror(error)};
}

AnsiString FolderOf(const AnsiString& path) {
    const auto slash = path.find_last_of('/');
    if (slash == AnsiString::npos) {
        return ".";
    }
    return slash == 0 ? AnsiString("/") : path.substr(0, slash);
}

AnsiString NameOf(const AnsiString& path) {
    const auto slash = path.find_last_of('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link points to, else the path itself. A dangling link is replaced by
// the new file.
AnsiString SaveTarget(const AnsiString& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    AnsiString target(resolved);
    std::free(resolved);
    return target;
}

AnsiString RandomSuffix() {
    static std::mt19937_64 generator(
        std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    AnsiString suffix(6, ' ');
    for (char& c : suffix) {
        c = kChars[pick(generator)];
    }
    return suffix;
}

// A new empty file beside `target` under a name that no other file has: a hidden name made
// of the target's, so that a left-over file says where it came from.
int CreateTempFile(const AnsiString& target, mode_t mode, AnsiString& tempPath) {
    const AnsiString stem = FolderOf(target) + "/." + NameOf(target) + ".";
    for (int i = 0; i < kTempNameTries; ++i) {
        tempPath = stem + RandomSuffix();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Gives the new file the old file's owner and the group asked for (or the old file's). Not
// being allowed to give the group is passed over when the owner stays and no group was asked
// for: the file then has the process's group, as a file the process creates.
int SetOwnership(int fd, const struct stat* old, std::optional<gid_t> group) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return errno;
    }
    const uid_t uid = old != nullptr ? old->st_uid : now.st_uid;
    const gid_t gid = group ? *group : old != nullptr ? old->st_gid : now.st_gid;
    if ((uid == now.st_uid && gid == now.st_gid) || ::fchown(fd, uid, gid) == 0) {
        return 0;
    }
    const int error = errno;
    const bool groupOnly = uid == now.st_uid && !group;
    return error == EPERM && groupOnly ? 0 : error;
}

int WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Owner, mode and content of the temporary file, flushed to the disk; 0 or the error.
int FillTempFile(ScopedFd& fd, const struct stat* old, std::string_view content,
                 const FileSaveOptions& options) {
    if (old != nullptr || options.Group) {
        if (const int error = SetOwnership(fd.Get(), old, options.Group)) {
            return error;
        }
    }
    // After the owner: changing the owner clears the set-user and set-group bits.
    if (old != nullptr || options.Mode) {
        const mode_t mode = options.Mode ? *options.Mode : old->st_mode & kPermissionBits;
        if (::fchmod(fd.Get(), mode) != 0) {
            return errno;
        }
    }
    if (const int error = WriteAll(fd.Get(), content)) {
        return error;
    }
    if (::fsync(fd.Get()) != 0) {
        return errno;
    }
    return fd.Close() ? 0 : errno;
}

// The rename is only durable once the folder is on the disk too. The new file is in place
// whatever this gives, so a folder that cannot be flushed (some file systems refuse) does not
// turn the save into a failure.
void SyncFolder(const AnsiString& folder) {
    ScopedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Open()) {
        ::fsync(fd.Get());
    }
}

// Whether the old file may be replaced: a regular file that the process may write.
int CheckOldFile(const AnsiString& target, const struct stat& old) {
    if (S_ISDIR(old.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(old.st_mode)) {
        return EINVAL;
    }
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

FileReadResult ReadWholeFile(const AnsiString& path, std::string& content, std::size_t maxBytes) {
    content.clear();
    ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Open()) {
        return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return FileReadResult::Failed;
    }
    std::string read;
    char chunk[kReadChunkBytes];
    while (read.size() < maxBytes) {
        const ssize_t n = ::read(fd.Get(), chunk, std::min(sizeof chunk, maxBytes - read.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return FileReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        read.append(chunk, static_cast<std::size_t>(n));
    }
    content = std::move(read);
    return FileReadResult::Read;
}

FileSaveResult SaveWholeFile(const AnsiString& path, std::string_view content,
                             const FileSaveOptions& options) {
    const AnsiString target = SaveTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        return Failure(errno);
    }
    if (exists) {
        if (const int error = CheckOldFile(target, old)) {
            return Failure(error);
        }
    }
    // A new file without a mode asked for is created as fopen would; every other one stays
    // private until it has its owner and mode.
    const mode_t createMode = !exists && !options.Mode ? kNewFileMode : kPrivateMode;
    AnsiString temp;
    ScopedFd fd(CreateTempFile(target, createMode, temp));
    if (!fd.Open()) {
        return Failure(errno);
    }
    int error = FillTempFile(fd, exists ? &old : nullptr, content, options);
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failure(error);
    }
    SyncFolder(FolderOf(target));
    return {true, {}};
}
