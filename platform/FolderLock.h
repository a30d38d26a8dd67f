// An advisory lock (flock) on a folder, held for the object's life, around a change of a file in
// it: read the file, change it, replace it whole. Every program that changes the file so holds
// it, so that none replaces the file with a copy that lacks another's change. The folder stays
// what it is while its files are replaced, so every program locks the same thing, and nothing
// is added to the folder, also where the file does not exist yet.
//
// Where the folder cannot be opened or the file system has no such locks, no lock is held and
// the change goes on as alone. A lock that another process holds is waited for: as long as it
// takes, or for a bounded time, after which the change goes on without it. Such a wait keeps the
// processor free, and its place in the kernel's queue, so that programs taking turns at the
// folder cannot keep it out for the whole time.
#pragma once

#include "AnsiString.h"
#include "ScopedFd.h"

class FolderLock {
  public:
    // Waits for the lock as long as another process holds it.
    explicit FolderLock(const AnsiString& folder);
    // Waits at most about `limitMs` milliseconds for it.
    FolderLock(const AnsiString& folder, unsigned limitMs);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    ScopedFd folder_;  // the lock ends when it is closed
};
