#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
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
            return n == 0;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return false;
}

// A child that gets `deathSignal` when the test program ends, also should that be gone already
// between the fork and the child's first step.
pid_t ForkTied(int deathSignal, const std::function<void()>& body) {
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        body();
        ::_exit(0);
    }
    return child;
}

}  // namespace

pid_t ForkChild(const std::function<void()>& body) {
    return ForkTied(SIGKILL, body);
}

// A program gets SIGTERM, so that an X server removes its lock file as it ends.

pid_t StartChild(const std::vector<std::string>& arguments, const std::function<void()>& inChild,
                 const std::string& input) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = ForkTied(SIGTERM, [&] {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(ends[0], STDIN_FILENO);
        ::fcntl(STDIN_FILENO, F_SETFD, 0);  // already the pipe's end where no input was open
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        if (inChild) {
            inChild();
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    });
    ::close(ends[0]);
    if (child > 0) {
        WriteAll(ends[1], input);
    }
    ::close(ends[1]);
    return child;
}

int ExitCodeOf(pid_t child, int options) {
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, options) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

namespace {

// Whether the child ends within `limitMs`; where the kernel cannot watch a process through a
// descriptor (pidfd), true, and the wait that follows takes as long as the child takes.
bool EndsWithin(pid_t child, int limitMs) {
    const ScopedFd process(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    return !process.Open() || ReadableBefore(process.Get(), std::chrono::steady_clock::now() +
                                                                std::chrono::milliseconds(limitMs));
}

}  // namespace

// A child that stays on after `signal` (a window manager may ignore SIGTERM) is killed, so
// that ending it never holds the test.
void EndChild(pid_t& child, int signal) {
    constexpr int kEndLimitMs = 5000;
    if (child > 0) {
        ::kill(child, signal);
        if (!EndsWithin(child, kEndLimitMs)) {
            ::kill(child, SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
    }
    child = -1;
}

std::optional<std::string> OutputOfChild(const std::function<std::string()>& body, int limitMs) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return std::nullopt;
    }
    ScopedFd reader(ends[0]);
    const pid_t child = ForkChild([&] {
        reader.Reset(-1);
        WriteAll(ends[1], body());
    });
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
