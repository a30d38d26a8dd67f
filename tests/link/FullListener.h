// Listeners on loopback that never accept, standing for stations that stopped working.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A connection to this listener is made, but nothing ever reads from it: once the socket's
// buffers are full, every send to it would block.
class NonReadingListener {
  public:
    explicit NonReadingListener(int backlog = 1) {
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        socklen_t length = sizeof address_;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address_), length) != 0 ||
            ::listen(listener_, backlog) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address_), &length) != 0) {
            ADD_FAILURE() << "no loopback listener";
        }
    }
    virtual ~NonReadingListener() { ::close(listener_); }
    NonReadingListener(const NonReadingListener&) = delete;
    NonReadingListener& operator=(const NonReadingListener&) = delete;

    int Port() const { return ntohs(address_.sin_port); }

  protected:
    sockaddr_in address_{};

  private:
    int listener_ = -1;
};

// A listener whose accept queue is already full: a connection attempt to it gets no answer at
// all, like one to a station that has gone.
class FullListener : public NonReadingListener {
  public:
    // A backlog of 0 takes one connection; it is never accepted.
    FullListener() : NonReadingListener(0) {
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(filler_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) != 0) {
            ADD_FAILURE() << "the accept queue could not be filled";
        }
    }
    ~FullListener() override { ::close(filler_); }

  private:
    int filler_ = -1;
};
