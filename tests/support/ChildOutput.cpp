/*
 * Forks a child that runs a body and sends the text it returns through a pipe, which the parent
 * reads until the child's end closes or a time limit passes. A child that overruns is killed and
 * every child is reaped; text comes back only from one that was read to the end and exited with
 * status 0.
 */
#include "ChildOutput.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "ScopedFd.h"
#include "Wait.h"

namespace {

void WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Reads until the writer's end is closed; false when `limitMs` passed first.
bool ReadToEnd(int fd, std::string& text, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (ReadableBefore(fd, deadline)) {
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            // A read of 0 means the child's end closed and the whole text arrived; a failed read
            // gives up.
            return n == 0;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return false;
}

}  // namespace

std::optional<std::string> OutputOfChild(const std::function<std::string()>& body, int limitMs) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return std::nullopt;
    }
    ScopedFd reader(ends[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        reader.Reset(-1);
        WriteAll(ends[1], body());
        ::_exit(0);
    }
    ::close(ends[1]);
    if (child < 0) {
        return std::nullopt;
    }
    std::string text;
    const bool ended = ReadToEnd(reader.Get(), text, limitMs);
    if (!ended) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}
