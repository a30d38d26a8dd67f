// Seams of whole-file saves that only tests use, to stop a save part way as a kill would and
// to take the way a file system without unnamed files takes. The programs never call these:
// without them a save runs through unobserved.
#pragma once

#include <functional>

namespace FileSaveSeams {

// Called with the name of each point that a save passes, in this order: "before write",
// "after write", "before fsync", "after fsync", "before link", "after link" (only where the
// temporary file had no name until then), "before rename", "after rename". An empty hook
// ends the observation.
void OnStep(std::function<void(const char* step)> hook);

// Whether saves take the named temporary file, as where the file system offers no unnamed one.
void UseNamedTempFiles(bool named);

}  // namespace FileSaveSeams
