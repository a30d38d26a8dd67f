// The programs that the desktop test starts: the X server, the window manager, the programs
// under test. Each is a child that ends when the test program does, even when it dies.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Starts `arguments` (the program is looked up on the PATH) with its output dropped; `inChild`
// runs in the new process before the program starts and may call only what is safe between
// fork and exec. Returns the child's process id, or -1 when no process could be made.
pid_t StartChild(const std::vector<std::string>& arguments,
                 const std::function<void()>& inChild = {});
// Ends the child and waits for it; sets `child` to -1. Does nothing for -1.
void EndChild(pid_t& child);
