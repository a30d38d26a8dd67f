#include "ErrorRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "ScopedFd.h"

namespace {

// The state of the error record routines for the life of the process: the header (a line end,
// the time line, two line ends; empty until ErrorRecordStart runs) and whether this run has
// written it.
std::string errorHeader;
bool errorHeaderWritten = false;

// A file made by a text comes with the mode that fopen gives it: 0666 less the umask.
constexpr mode_t kNewRecordMode = 0666;

// The file is a text file of the stations' home platform: every line end is CR LF on disk.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Opened without waiting should a pipe have the name, and without becoming the process's
// terminal should a device; only a regular file is kept open. The descriptor, or -1.
int OpenRegular(int flags) {
    const int fd =
        ::open(kErrorRecordFile, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kNewRecordMode);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A write cut short (a full disk, a size limit) is taken back, so that no half text stays: the
// file is cut back to where this write began. Not where another program has appended since, as
// its text would go too; then the part stays.
void TakeBack(int fd, ssize_t written) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat info {};
    if (end >= written && ::fstat(fd, &info) == 0 && info.st_size == end) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd, end - written);
    }
}

// Whether all of `bytes` reached the file, in one write to its end.
bool AppendWhole(int fd, const std::string& bytes) {
    ssize_t written = 0;
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(bytes.size())) {
        return true;
    }
    if (written > 0) {
        TakeBack(fd, written);
    }
    return false;
}

}  // namespace

AnsiString ErrorRecordTimeLine(const std::tm& local) {
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << std::put_time(&local, "%a %b %d %H:%M:%S %Y");
    return line.str();
}

// The file is emptied in place: other programs append to this very file, and one that opened it
// just before keeps its text in it, where a new file put in its place would take that text away
// with the old content. The size is looked at by the folder entry first, so that no pipe or
// device of that name is opened at all.
void ErrorRecordStart() {
    errorHeader = "\n" + ErrorRecordTimeLine(LocalNow()) + "\n\n";
    errorHeaderWritten = false;
    struct stat existing {};
    if (::stat(kErrorRecordFile, &existing) != 0 || !S_ISREG(existing.st_mode) ||
        existing.st_size <= kErrorRecordLimitBytes) {
        return;
    }
    const ScopedFd fd(OpenRegular(O_WRONLY));
    struct stat open {};
    if (fd.Open() && ::fstat(fd.Get(), &open) == 0 && open.st_size > kErrorRecordLimitBytes) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd.Get(), 0);
    }
}

// Several programs run in one folder keep one record there, and none of them locks it: each text
// (the first of a run with the header) goes to the end of the file in one write, which the
// kernel keeps whole against the other programs' writes. So no text is lost, none comes back and
// none is split by another's, and nothing waits for another program, whatever it does. A text
// that cannot be written is dropped, and the header still goes with the next text that reaches
// the file.
void ErrorRecordAppend(const char* text) {
    std::string bytes = errorHeaderWritten ? std::string() : WithCrLf(errorHeader);
    bytes += WithCrLf(text != nullptr ? text : "");
    const ScopedFd fd(OpenRegular(O_WRONLY | O_APPEND | O_CREAT));
    if (fd.Open() && (bytes.empty() || AppendWhole(fd.Get(), bytes))) {
        errorHeaderWritten = true;
    }
}
