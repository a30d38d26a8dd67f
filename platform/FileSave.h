// Reading a file whole and saving a file by replacing it whole.
//
// A save never empties or overwrites the old file: the new content goes into a temporary file
// beside it, which is written completely, flushed to the disk and then renamed over the old
// name; the folder is flushed after the rename. Whatever step fails, the old file stays exactly
// as it was, the temporary file is removed and the result says why. A reader of the file sees
// either the old content or the new one, never a mix.
//
// A save that is killed on the way leaves the old file as well. Where the file system offers
// unnamed files (and lets them be named), the temporary file gets its hidden name, the file's
// name with the program's mark (SaveTempFile.h), only once it is whole; else it has it from the
// start. A temporary file so left behind is removed by the next save of the same file, unless
// a save that still runs (in any program) holds it. Nothing else is removed: no file of another
// form, and no file of another user's. No other process can make a save wait.
//
//   std::string content;
//   if (ReadWholeFile(path, content) == FileReadResult::Failed) { ... }
//   const FileSaveResult saved = SaveWholeFile(path, content);
//   if (!saved) { tell the operator that `path` was not saved: saved.Reason }
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "AnsiString.h"

enum class FileReadResult {
    Read,
    Missing,  // no such file: `content` is left empty
    Failed,   // it exists but cannot be read: no permission, an I/O error, no regular file
};

// Reads `path` into `content`, at most `maxBytes` bytes from its start; anything but Read
// leaves `content` empty. Only regular files are read: a pipe or a device could block or
// never end.
FileReadResult ReadWholeFile(const AnsiString& path, std::string& content,
                             std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

struct FileSaveOptions {
    // The file's permission bits afterwards. Unset: those of the old file, or for a new file
    // 0666 less the process's umask, as a file created by fopen gets them.
    std::optional<mode_t> Mode;
    // The file's group afterwards. Unset: that of the old file where the process may give it,
    // else the process's group.
    std::optional<gid_t> Group;
};

struct FileSaveResult {
    bool Saved = false;
    AnsiString Reason;  // empty when saved, else why not, as "No space left on device"
    explicit operator bool() const { return Saved; }
};

// Replaces `path` by a file that holds exactly `content`. An old file keeps its owner (a save
// that cannot keep it fails) and, unless `options` say otherwise, its mode and group. A path
// that is a symbolic link saves into the file it points to. An existing file that the process
// may not write is refused, as opening it for writing would be.
FileSaveResult SaveWholeFile(const AnsiString& path, std::string_view content,
                             const FileSaveOptions& options = {});
