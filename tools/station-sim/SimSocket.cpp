/*
 * Wraps the POSIX socket calls the engine needs: a loopback listening socket, an accepted client
 * set up for non-blocking small writes, an orderly or resetting close, and a self-pipe that wakes
 * poll. Failures come back as -1 or false with errno kept for the caller.
 */
#include "SimSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace stationsim::sock {

namespace {

constexpr int kBacklog = 8;
constexpr std::size_t kDrainBytes = 4096;

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void SetOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

void DiscardWaiting(int fd) {
    std::array<char, kDrainBytes> scratch{};
    // Reads until recv returns 0 or fails, which MSG_DONTWAIT makes happen as soon as nothing is
    // waiting.
    while (recv(fd, scratch.data(), scratch.size(), MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

int ListenLoopback(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    // SO_REUSEADDR lets StartListening bind the same port again while earlier connections still
    // linger in TIME_WAIT.
    SetOption(fd, SOL_SOCKET, SO_REUSEADDR, 1);
    const sockaddr_in address = LoopbackAddress(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, kBacklog) != 0) {
        const int error = errno;
        close(fd);
        // errno is restored after close, so the caller's exception reports the bind or listen
        // error.
        errno = error;
        return -1;
    }
    return fd;
}

std::uint16_t LocalPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

int AcceptClient(int listenFd, std::string& peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int fd = accept(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    if (fd < 0) {
        return -1;
    }
    // An accepted socket does not inherit close-on-exec or non-blocking mode, so both are set
    // here.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    SetNonBlocking(fd);
    // TCP_NODELAY sends each small reply or split part at once, so Nagle's algorithm does not
    // merge it with the next.
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size());
    peer = std::string(text.data()) + ":" + std::to_string(ntohs(address.sin_port));
    return fd;
}

void CloseOrderly(int fd) {
    // Unread bytes at close() would make the kernel send RST instead of FIN.
    shutdown(fd, SHUT_WR);
    DiscardWaiting(fd);
    close(fd);
}

void CloseWithReset(int fd) {
    const linger immediate{1, 0};
    // A zero-second linger makes close drop unsent data and send RST.
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
    close(fd);
}

bool MakeWakePipe(int fds[2]) {
    // A non-blocking pipe keeps Wake from blocking when it is full and lets DrainWake stop once it
    // is empty.
    return pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0;
}

void Wake(int writeFd) {
    const char byte = 1;
    // If the pipe is full, the write fails, but the bytes already in it still wake poll.
    [[maybe_unused]] const ssize_t written = write(writeFd, &byte, 1);
}

void DrainWake(int readFd) {
    std::array<char, 64> scratch{};
    while (read(readFd, scratch.data(), scratch.size()) > 0) {
    }
}

void Close(int& fd) {
    if (fd >= 0) {
        close(fd);
        // Setting -1 makes a second Close do nothing and shows Loop the fd is gone.
        fd = -1;
    }
}

}  // namespace stationsim::sock
