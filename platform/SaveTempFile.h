// The temporary file of a whole-file save, beside the file it replaces.
//
// Where the file system offers it, the file has no name while it is written: a save killed on
// the way leaves nothing behind. It gets a hidden name of its target's (".NAME.xxxxxx") only
// once it is whole, just before the rename; where the file system offers no unnamed files it
// has that name from the start. A save holds an advisory lock (flock) on its temporary file
// until the rename, so a left-over one is told from one whose save still runs: a file of that
// form that nobody holds is a leftover, which RemoveLeftTempFiles removes.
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

    // Makes an empty file with permission bits `mode` (less the umask) beside `target`, locked;
    // 0 or the error.
    int Create(const AnsiString& target, mode_t mode);
    int Fd() const { return fd_.Get(); }
    // Renames the file over `target`, after naming it where it has no name yet; 0 or the error.
    int PutInPlace(const AnsiString& target);

  private:
    int CreateUnnamed(const AnsiString& target, mode_t mode);
    int CreateNamed(const AnsiString& target, mode_t mode);
    int GiveName(const AnsiString& target);

    ScopedFd fd_{-1};
    AnsiString path_;  // empty while the file has no name, and once it is in place
};

// The folder that holds `path` ("." for a bare name).
AnsiString FolderOf(const AnsiString& path);

// Removes the temporary files that earlier saves of `target` left behind (killed, or ended by
// a power loss), but none whose save still runs. Whatever cannot be removed stays.
void RemoveLeftTempFiles(const AnsiString& target);

// The seams of FileSaveSeams.h, as the save takes them.
namespace FileSaveSeamsDetail {
void Step(const char* step);
}  // namespace FileSaveSeamsDetail
