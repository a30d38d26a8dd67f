// A piece of a test run in a child process of its own, for what must not wait: where it waits
// after all, the child is killed at a time limit and the test fails instead of hanging.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs `body` in a forked child and returns the text it returned, or nothing when the child did
// not end within `limitMs` of real time (it is then killed) or did not end normally. The limit
// only guards against a hang.
std::optional<std::string> OutputOfChild(const std::function<std::string()>& body,
                                         int limitMs = 5000);
