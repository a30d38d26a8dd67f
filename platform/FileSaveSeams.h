// Seams of whole-file saves that only tests use: to stop a save part way as a kill would, and to
// take the ways a file system without unnamed files, or without their links, takes. The
// programs never call these: without them a save runs through unobserved.
#pragma once

#include <functional>

namespace FileSaveSeams {

// Called with the name of each point that a save passes, in this order: "after create" (only
// where the temporary file has its name from the start, before it is locked), "before write",
// "after write", "before fsync", "after fsync", "before link", "after link" (only where the
// temporary file had no name until then), "before rename", "after rename". An empty hook
// ends the observation.
void OnStep(std::function<void(const char* step)> hook);

// Whether saves take the named temporary file, as where the file system offers no unnamed one.
void UseNamedTempFiles(bool named);

// The calls by which a save makes its unnamed temporary file and then names it.
enum class UnnamedFileCall {
    Open,  // open(O_TMPFILE) in the target's folder
    Link,  // linkat of /proc/self/fd/N to the temporary name
};
// From now on `call` fails with `error` for every save, as a file system or kernel would
// answer; 0 lets it run again.
void FailUnnamedFiles(UnnamedFileCall call, int error);

}  // namespace FileSaveSeams
