// The few POSIX socket calls the simulator makes, on 127.0.0.1 only.
#pragma once

#include <cstdint>
#include <string>

namespace stationsim::sock {

// A non-blocking listener on 127.0.0.1:port (0 = any free port), or -1 with errno set.
int ListenLoopback(std::uint16_t port);
// The port a socket is bound to.
std::uint16_t LocalPort(int fd);
// Accepts one waiting connection as a non-blocking socket with TCP_NODELAY, or -1; `peer`
// gets "address:port".
int AcceptClient(int listenFd, std::string& peer);
// Sends FIN, throws away what the peer had already sent and closes.
void CloseOrderly(int fd);
// Closes with SO_LINGER 0, so that the peer gets RST.
void CloseWithReset(int fd);
// A non-blocking pipe for waking the poll loop: fds[0] to read, fds[1] to write.
bool MakeWakePipe(int fds[2]);
void Wake(int writeFd);
void DrainWake(int readFd);
void Close(int& fd);

}  // namespace stationsim::sock
