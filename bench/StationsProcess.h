// Eight simulated stations whose LEDs and classes keep changing, run in a child process of
// their own, so that their threads, their memory and the kernel's work on their sends count
// in none of the caller's figures. The child records, for every port status reply a
// simulator writes, the station's index and the moment its last send() began
// (CLOCK_MONOTONIC, comparable across processes), and hands the list over only when asked, so
// that nothing reaches the caller while it measures.
#pragma once

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "SessionSupport.h"
#include "StationFacts.h"
#include "StationSim.h"

namespace benchsession {

using stationsim::Clock;
using Sims = std::vector<std::unique_ptr<stationsim::StationSim>>;

constexpr std::uint8_t kPortStatusReply = 0xA2;
constexpr std::size_t kReplyCodeOffset = 5;
constexpr auto kChangeEvery = std::chrono::milliseconds(500);

// Whole values through the stations' socket; false when the other end is gone or the socket
// failed. A send to a process that is gone reports so instead of raising SIGPIPE.
inline bool SendAll(int fd, const void* data, std::size_t size) {
    return MoveAll(fd, static_cast<const char*>(data), size,
                   [](int to, const char* bytes, std::size_t n) {
                       return ::send(to, bytes, n, MSG_NOSIGNAL);
                   });
}

inline bool ReceiveAll(int fd, void* data, std::size_t size) {
    return MoveAll(fd, static_cast<char*>(data), size,
                   [](int from, char* bytes, std::size_t n) { return ::recv(from, bytes, n, 0); });
}

struct StationWrite {
    std::int32_t station;
    Clock::rep ticks;  // steady_clock
};

// Filled by the simulators' threads.
class WriteLog {
  public:
    void Written(int station, const stationsim::Bytes& bytes, Clock::time_point sent) {
        if (bytes.size() <= kReplyCodeOffset || bytes[kReplyCodeOffset] != kPortStatusReply) {
            return;
        }
        std::lock_guard lock(mutex_);
        writes_.push_back({station, sent.time_since_epoch().count()});
    }
    std::vector<StationWrite> Writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<StationWrite> writes_;
};

// A thread that now and then gives one port of every station a new LED, class and detection.
class StateChanger {
  public:
    explicit StateChanger(Sims& sims) : sims_(sims), thread_([this] { Run(); }) {}
    ~StateChanger() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    StateChanger(const StateChanger&) = delete;
    StateChanger& operator=(const StateChanger&) = delete;

  private:
    void Run() {
        std::mt19937 random(24);
        std::uniform_int_distribution<int> port(1, stationsim::kPortCount);
        std::uniform_int_distribution<int> led(0, 3);
        std::uniform_int_distribution<int> nibble(0, 15);
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kChangeEvery, [this] { return stopping_; })) {
            for (auto& sim : sims_) {
                const int p = port(random);
                sim->SetPortLed(p, static_cast<std::uint8_t>(led(random)));
                sim->SetPortClass(p, static_cast<std::uint8_t>(nibble(random)),
                                  static_cast<std::uint8_t>(nibble(random)));
            }
        }
    }

    Sims& sims_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// The child's life on its end of the channel: the ports go out at once; the first byte that
// comes in asks for the recorded writes; the channel's end (the parent closed it, or died)
// ends the child.
inline void ServeStations(int channel) {
    WriteLog log;
    Sims sims;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < kStations; ++i) {
        sims.push_back(std::make_unique<stationsim::StationSim>());
        sims.back()->SetWriteListener(
            [&log, i](const stationsim::Bytes& bytes, Clock::time_point sent) {
                log.Written(i, bytes, sent);
            });
        ports.push_back(sims.back()->Port());
    }
    StateChanger changer(sims);
    char request = 0;
    if (!SendAll(channel, ports.data(), ports.size() * sizeof ports[0]) ||
        !ReceiveAll(channel, &request, 1)) {
        return;
    }
    const std::vector<StationWrite> writes = log.Writes();
    const std::uint64_t count = writes.size();
    if (SendAll(channel, &count, sizeof count)) {
        (void)SendAll(channel, writes.data(), writes.size() * sizeof writes[0]);
    }
    (void)ReceiveAll(channel, &request, 1);
}

// Forks, so it must be made before the caller starts a thread: the child is a copy of a
// process of one thread. The stations keep answering until the destructor.
class StationsProcess {
  public:
    StationsProcess() {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ends[0]);
            RunChild(ends[1]);
        }
        ::close(ends[1]);
        channel_ = ends[0];
        ports_.resize(kStations);
        if (child_ < 0 || !ReceiveAll(channel_, ports_.data(), ports_.size() * sizeof ports_[0])) {
            ports_.clear();
        }
    }
    ~StationsProcess() {
        ::close(channel_);
        if (child_ > 0) {
            int status = 0;
            ::waitpid(child_, &status, 0);
        }
    }
    StationsProcess(const StationsProcess&) = delete;
    StationsProcess& operator=(const StationsProcess&) = delete;

    // Empty when the child could not start its stations.
    const std::vector<std::uint16_t>& Ports() const { return ports_; }

    // Every port status reply written since the start; blocks until the child has sent them.
    // Empty when the child is gone.
    std::vector<StationWrite> Writes() {
        const char request = 1;
        std::uint64_t count = 0;
        if (!SendAll(channel_, &request, 1) || !ReceiveAll(channel_, &count, sizeof count)) {
            return {};
        }
        std::vector<StationWrite> writes(count);
        if (!ReceiveAll(channel_, writes.data(), writes.size() * sizeof writes[0])) {
            return {};
        }
        return writes;
    }

  private:
    [[noreturn]] static void RunChild(int channel) {
        int code = 0;
        try {
            ServeStations(channel);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the stations did not start: %s\n", error.what());
            code = 1;
        }
        ::_exit(code);
    }

    pid_t child_ = -1;
    int channel_ = -1;
    std::vector<std::uint16_t> ports_;
};

}  // namespace benchsession
