/*
 * Starts the desktop test's helper programs as children and ends them. Each child asks for SIGTERM
 * when its parent dies, drops its output, runs the caller's hook and then execs. EndChild signals
 * and reaps.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t StartChild(const std::vector<std::string>& arguments, const std::function<void()>& inChild) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may die before prctl takes hold; comparing with the pid read before fork catches
    // that case.
    if (::getppid() != parent) {
        ::_exit(1);  // the test program is gone already
    }
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    if (inChild) {
        inChild();
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void EndChild(pid_t& child) {
    if (child > 0) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
    child = -1;
}
