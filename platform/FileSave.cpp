#include "FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "SaveTempFile.h"
#include "ScopedFd.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as fopen creates a file
constexpr mode_t kPrivateMode = 0600;  // until the file has its owner and mode
constexpr mode_t kPermissionBits = 07777;
constexpr std::size_t kReadChunkBytes = 64 * 1024;

FileSaveResult Failure(int error) {
    return {false, std::strerror(error)};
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

// Owner, mode and content of the temporary file, flushed to the disk; 0 or the error. The file
// stays open, and so locked, until it is in place; the fsync has reported every write that
// failed, so closing it later has nothing left to report.
int FillTempFile(int fd, const struct stat* old, std::string_view content,
                 const FileSaveOptions& options) {
    if (old != nullptr || options.Group) {
        if (const int error = SetOwnership(fd, old, options.Group)) {
            return error;
        }
    }
    // After the owner: changing the owner clears the set-user and set-group bits.
    if (old != nullptr || options.Mode) {
        const mode_t mode = options.Mode ? *options.Mode : old->st_mode & kPermissionBits;
        if (::fchmod(fd, mode) != 0) {
            return errno;
        }
    }
    FileSaveSeamsDetail::Step("before write");
    if (const int error = WriteAll(fd, content)) {
        return error;
    }
    FileSaveSeamsDetail::Step("after write");
    FileSaveSeamsDetail::Step("before fsync");
    if (::fsync(fd) != 0) {
        return errno;
    }
    FileSaveSeamsDetail::Step("after fsync");
    return 0;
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

// What a save puts in place of `target`.
struct NewContent {
    const AnsiString& target;
    const struct stat* old;  // null for a new file
    std::string_view content;
    const FileSaveOptions& options;
    mode_t createMode;
};

// Writes the content into a temporary file, which is then put in place; 0, the error, or
// SaveTempFile::kNoName where an unnamed temporary file could not be given its name.
int SaveThrough(const NewContent& job, bool named) {
    SaveTempFile temp;
    int error = temp.Create(job.target, job.createMode, named);
    if (error == 0) {
        error = FillTempFile(temp.Fd(), job.old, job.content, job.options);
    }
    return error != 0 ? error : temp.PutInPlace(job.target);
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
    // What earlier saves of this file left behind goes first; nothing else ever removes it.
    RemoveLeftTempFiles(target);
    // A new file without a mode asked for is created as fopen would; every other one stays
    // private until it has its owner and mode.
    const NewContent job{target, exists ? &old : nullptr, content, options,
                         !exists && !options.Mode ? kNewFileMode : kPrivateMode};
    int error = SaveThrough(job, false);
    if (error == SaveTempFile::kNoName) {
        error = SaveThrough(job, true);
    }
    if (error != 0) {
        return Failure(error);
    }
    SyncFolder(FolderOf(target));
    return {true, {}};
}
