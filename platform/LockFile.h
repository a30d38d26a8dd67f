// An advisory lock (flock) on a file of its own beside what it guards, held for the object's
// life, around a change of a file: read it, change it, replace it whole. Every run that changes
// the file holds it, so that none replaces the file with a copy that lacks another's change.
//
// Only the process's effective user (and the administrator) can take the lock, so nobody else
// can make a change wait: the lock file is made with mode 0600, and an existing one is trusted
// only as a regular file of that user's with one name that neither group nor others may open,
// reached without following a link. Any other file under that name holds no lock and says why:
// someone else may have it open. The file is never written and never removed.
#pragma once

#include "AnsiString.h"
#include "ScopedFd.h"

class LockFile {
  public:
    // Opens `path`, making it where it is missing, and waits for its lock while another run of
    // the same user holds it.
    explicit LockFile(const AnsiString& path);
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool Held() const { return reason_.empty(); }
    // Why the lock is not held, as "the lock file /etc/x.lock belongs to another user"; empty
    // while it is.
    const AnsiString& Reason() const { return reason_; }

  private:
    ScopedFd fd_{-1};  // the lock ends when it is closed
    AnsiString reason_;
};
