#include "ErrorRecord.h"

#include <sys/stat.h>

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "FileSave.h"
#include "FolderLock.h"

namespace {

// The state of the error record routines for the life of the process: the header (a line end,
// the time line, two line ends; empty until ErrorRecordStart runs) and whether this run has
// written it.
std::string errorHeader;
bool errorHeaderWritten = false;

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

// Several programs run in one folder keep one record there. Each change of it (read the file,
// change it, replace it whole) holds the lock on the current folder, so that no program
// replaces the file with a copy that lacks another's text. The change runs on the GUI thread, so
// a lock that some process holds for longer is waited for only so long; the change then goes on
// as alone.
constexpr unsigned kRecordLockWaitMs = 1000;

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

AnsiString ErrorRecordTimeLine(const std::tm& local) {
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << std::put_time(&local, "%a %b %d %H:%M:%S %Y");
    return line.str();
}

void ErrorRecordStart() {
    errorHeader = "\n" + ErrorRecordTimeLine(LocalNow()) + "\n\n";
    errorHeaderWritten = false;
    // Under the lock: a text that another program appends meanwhile cannot bring the emptied
    // file's old content back. The size from the folder entry: opening a pipe of that name
    // would wait for a writer.
    const FolderLock lock(".", kRecordLockWaitMs);
    struct stat existing {};
    if (::stat(kErrorRecordFile, &existing) == 0 && S_ISREG(existing.st_mode) &&
        existing.st_size > kErrorRecordLimitBytes) {
        SaveWholeFile(kErrorRecordFile, "");
    }
}

// An append that replaces the file whole: a failed write leaves the record as it was, never
// with half a text at its end. The texts are rare (internal misuse), so the copy costs nothing
// a user could feel. A text that cannot be written is dropped, and the header still goes with
// the next text that reaches the file.
void ErrorRecordAppend(const char* text) {
    const FolderLock lock(".", kRecordLockWaitMs);
    std::string content;
    if (ReadWholeFile(kErrorRecordFile, content) == FileReadResult::Failed) {
        return;
    }
    if (!errorHeaderWritten) {
        content += WithCrLf(errorHeader);
    }
    content += WithCrLf(text != nullptr ? text : "");
    if (SaveWholeFile(kErrorRecordFile, content)) {
        errorHeaderWritten = true;
    }
}
