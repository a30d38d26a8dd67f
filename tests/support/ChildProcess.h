// The processes that tests start: a piece of the test run in a forked child, or a program (the
// installer's tool, an X server, a window manager, the programs under test). Each child ends
// when the test program does, even when it dies, so that a failed test leaves none behind.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Forks a child that runs `body` and then ends with status 0, unless the body ends it itself
// (_exit). Returns the child's process id, or -1 when no process could be made.
pid_t ForkChild(const std::function<void()>& body);

// Starts `arguments` (the program is looked up on the PATH) with `input` on its standard input
// and its output dropped; `inChild` runs in the new process before the program starts and may
// call only what is safe between fork and exec. Returns the child's process id, or -1 when no
// process could be made.
pid_t StartChild(const std::vector<std::string>& arguments,
                 const std::function<void()>& inChild = {}, const std::string& input = {});

// The exit code of a child that has ended (with WNOHANG in `options`) or ends; -1 when it has
// not ended yet, ended through a signal or is no child of the test's.
int ExitCodeOf(pid_t child, int options = 0);

// Ends the child with `signal` and waits for it, killing it should it still run after a few
// seconds; sets `child` to -1. Does nothing for -1.
void EndChild(pid_t& child, int signal = SIGTERM);

// Runs `body` in a forked child and returns the text it returned, or nothing when the child did
// not end within `limitMs` of real time (it is then killed) or did not end normally: for what
// must not wait, where a wait after all fails the test instead of hanging it.
std::optional<std::string> OutputOfChild(const std::function<std::string()>& body,
                                         int limitMs = 5000);
