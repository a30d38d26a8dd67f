// The simulator's engine: the thread with its poll loop, the sockets, the request log and
// the answering. StationSim forwards to it; nothing else includes this file.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimFrames.h"
#include "StationSim.h"

namespace stationsim {

// Everything below the public interface. The fds, the request reader, the output queue and the
// write listener belong to the simulator's thread; everything else is guarded by `mutex_`.
class StationSim::Engine {
  public:
    Engine(std::uint16_t port, EventListener listener);
    ~Engine();

    // Runs `action` on the simulator's thread and returns when it has run.
    void Run(const std::function<void()>& action);
    template <typename F>
    auto Locked(F&& f) const {
        std::lock_guard lock(mutex_);
        return f();
    }
    template <typename P>
    bool WaitFor(std::chrono::milliseconds limit, P predicate) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, predicate);
    }

    // On the simulator's thread.
    void CloseClient(const char* why, bool reset);
    void Write(Bytes bytes);
    void SendReply(std::uint8_t code, const Bytes& body);
    void StopListening();
    bool StartListening();
    void SetWriteListener(WriteListener listener) { writeListener_ = std::move(listener); }

    // Shared with the callers' threads; StationSim reads and writes them through Locked.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    StationState state_;
    bool silent_ = false;
    std::optional<ReplyFault> fault_;
    int splitParts_ = 0;
    std::chrono::milliseconds splitPause_{0};
    int groupLeft_ = 0;
    Bytes groupHeld_;
    std::vector<ReceivedRequest> requests_;
    bool connected_ = false;
    bool listening_ = false;
    std::size_t connections_ = 0;
    std::uint16_t port_ = 0;

  private:
    struct Chunk {
        Bytes bytes;
        std::size_t sent = 0;
        Clock::time_point due;
    };

    void Loop();
    int PollTimeoutMs() const;
    void RunCommands();
    void Accept();
    void ReadClient();
    void Answer(const frames::RequestReader::Piece& piece, Clock::time_point time);
    Bytes TakeRequest(const Bytes& payload);
    void QueueReplyWrite(Bytes bytes);
    void Flush();
    void Report(const std::string& line) const;

    EventListener listener_;
    WriteListener writeListener_;
    int listenFd_ = -1;
    int clientFd_ = -1;
    std::array<int, 2> wake_{-1, -1};
    frames::RequestReader reader_;
    std::deque<Chunk> output_;
    bool waitingForRoom_ = false;  // the socket took no more; wait for POLLOUT

    // Guarded by mutex_.
    std::deque<std::function<void()>> commands_;
    std::uint64_t commandsPosted_ = 0;
    std::uint64_t commandsDone_ = 0;
    bool stopping_ = false;

    std::thread thread_;
};

}  // namespace stationsim
