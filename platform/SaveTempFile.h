// The temporary file of a whole-file save, beside the file it replaces.
//
// Where the file system offers it, the file has no name while it is written: a save killed on
// the way leaves nothing behind. It gets a hidden name of its target's with the program's mark
// (".NAME." + the mark + six letters or digits; the build sets the mark, CORVANE_SAVE_TEMP_MARK)
// only once it is whole, just before the rename. Where the file system offers no unnamed files,
// or the unnamed file cannot be given its name, the file has that name from the start. A save
// holds an advisory lock (flock) on its temporary file until the rename, so a left-over one is
// told from one whose save still runs. The lock is taken without waiting: a fresh name that
// someone else locked first is given up for another, a bounded number of times.
//
// RemoveLeftTempFiles removes only what is known to be a left-over of a save: a regular file of
// that form, owned by the process's effective user, that nobody holds locked. Any other file,
// of any other form, stays.
#pragma once

#include <sys/types.h>

#include "AnsiString.h"
#include "ScopedFd.h"

class SaveTempFile {
  public:
    SaveTempFile() = default;
    // A temporary file that has not been put in place is removed.
    ~SaveTempFile();
    SaveTempFile(const SaveTempFile&) = delete;
    SaveTempFile& operator=(const SaveTempFile&) = delete;

    // What PutInPlace gives where an unnamed file cannot be given its name (the link through
    // /proc/self/fd refused): the save can still go through a file that is named from the start.
    static constexpr int kNoName = -1;

    // Makes an empty file with permission bits `mode` (less the umask) beside `target`, locked;
    // an unnamed one where the file system offers it, unless `named`. 0 or the error.
    int Create(const AnsiString& target, mode_t mode, bool named = false);
    int Fd() const { return fd_.Get(); }
    // Renames the file over `target`, after naming it where it has no name yet; 0, the error,
    // or kNoName.
    int PutInPlace(const AnsiString& target);

  private:
    int CreateUnnamed(const AnsiString& target, mode_t mode);
    int CreateNamed(const AnsiString& target, mode_t mode);
    int GiveName(const AnsiString& target);
    void Drop();

    ScopedFd fd_{-1};
    AnsiString path_;  // empty while the file has no name, and once it is in place
};

// The folder that holds `path` ("." for a bare name).
AnsiString FolderOf(const AnsiString& path);

// Removes the temporary files that earlier saves of `target` left behind (killed, or ended by
// a power loss), but none whose save still runs and none of another user's. Whatever cannot be
// removed stays.
void RemoveLeftTempFiles(const AnsiString& target);

// The seams of FileSaveSeams.h, as the save takes them.
namespace FileSaveSeamsDetail {
void Step(const char* step);
}  // namespace FileSaveSeamsDetail
