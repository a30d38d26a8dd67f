#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <sstream>

namespace simtest {

Bytes Hex(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    std::string token;
    // Tokens may be split by any whitespace, so "7F  AA\n5A" parses like "7F AA 5A", and an empty
    // string gives no bytes.
    while (in >> token) {
        // std::stoul with base 16 reads "7F" as 127, and the cast keeps only the low byte of the
        // result.
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        // Four chars hold two hex digits plus the terminating NUL, for example 0x0A printed as
        // "0A".
        std::array<char, 4> digits{};
        std::snprintf(digits.data(), digits.size(), "%02X", b);
        // A space goes only between bytes, so {0x7F, 0xAA} gives "7F AA" and an empty vector gives
        // "".
        text += text.empty() ? "" : " ";
        text += digits.data();
    }
    return text;
}

LoopbackClient::LoopbackClient(std::uint16_t port) {
    // SOCK_CLOEXEC keeps the descriptor from being inherited by any program the test process
    // execs.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is saved before close, because close could overwrite it.
        connectError_ = errno;
        close(fd);
        return;
    }
    fd_ = fd;
}

LoopbackClient::~LoopbackClient() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void LoopbackClient::Send(const Bytes& bytes) {
    [[maybe_unused]] const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

bool LoopbackClient::WaitReadable(std::chrono::steady_clock::time_point deadline) const {
    // Rounding up means 0.4 ms still left becomes a 1 ms poll rather than a zero-length poll that
    // ends the wait early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd waiting{fd_, POLLIN, 0};
    // A deadline already past returns false without polling. A positive poll result also covers
    // end of stream, which callers see as recv returning 0.
    return left.count() > 0 && poll(&waiting, 1, static_cast<int>(left.count())) > 0;
}

Bytes LoopbackClient::Read(std::size_t count, std::chrono::milliseconds limit) {
    // One deadline spans every pass of the loop, so repeated partial reads cannot stretch the
    // total wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Bytes bytes;
    while (bytes.size() < count && WaitReadable(deadline)) {
        std::array<std::uint8_t, 4096> buffer{};
        const ssize_t n =
            recv(fd_, buffer.data(), std::min(buffer.size(), count - bytes.size()), 0);
        // When the peer has closed (0) or recv fails, the bytes gathered so far are returned.
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
    }
    return bytes;
}

Bytes LoopbackClient::ReadOnce(std::chrono::milliseconds limit) {
    if (!WaitReadable(std::chrono::steady_clock::now() + limit)) {
        return {};
    }
    std::array<std::uint8_t, 4096> buffer{};
    // A single recv returns whatever is already queued, up to 4096 bytes. Split or grouped writes
    // from the station can therefore be seen as they were sent.
    const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
    return n > 0 ? Bytes(buffer.begin(), buffer.begin() + n) : Bytes{};
}

int LoopbackClient::WaitForClose(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (WaitReadable(deadline)) {
        std::array<std::uint8_t, 4096> buffer{};
        // Data still arriving is read and thrown away, so the loop can reach the close that lies
        // behind it.
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        if (n == 0) {
            return 0;
        }
        if (n < 0) {
            return errno;
        }
    }
    return -1;
}

}  // namespace simtest
