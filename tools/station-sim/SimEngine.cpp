/*
 * Runs the simulated station on its own thread. The thread polls a wake pipe, a loopback listening
 * socket and at most one client. Other threads post closures through Run; the loop runs them after
 * each wake and counts them done, so the caller can return. Received bytes go through reader_ into
 * Answer, which logs each request and builds its reply under mutex_. SendReply holds replies back
 * while a group fills. QueueReplyWrite cuts each reply into timed chunks in output_, and Flush
 * sends a chunk once it is due. Changes to shared fields are announced on changed_ for WaitFor.
 */
#include "SimEngine.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "SimSocket.h"

namespace stationsim {

namespace {

constexpr std::size_t kReadBytes = 4096;

}  // namespace

StationSim::Engine::Engine(std::uint16_t port, EventListener listener)
    : listener_(std::move(listener)) {
    // With port 0 the kernel picks a free port; LocalPort then records the real one in port_, and
    // StartListening reuses it.
    listenFd_ = sock::ListenLoopback(port);
    if (listenFd_ < 0) {
        throw std::system_error(errno, std::generic_category(),
                                "station simulator cannot listen on port " + std::to_string(port));
    }
    if (!sock::MakeWakePipe(wake_.data())) {
        // errno is saved before Close can overwrite it, so the exception reports the pipe failure.
        const int error = errno;
        sock::Close(listenFd_);
        throw std::system_error(error, std::generic_category(), "station simulator wake pipe");
    }
    port_ = sock::LocalPort(listenFd_);
    listening_ = true;
    // The thread starts last, so Loop sees every fd already set.
    thread_ = std::thread([this] { Loop(); });
}

StationSim::Engine::~Engine() {
    // Loop runs any still-posted commands before it returns, so a Run waiting in another thread is
    // released before join.
    Locked([this] { stopping_ = true; });
    sock::Wake(wake_[1]);
    thread_.join();
    if (clientFd_ >= 0) {
        sock::CloseOrderly(clientFd_);
    }
    sock::Close(listenFd_);
    sock::Close(wake_[0]);
    sock::Close(wake_[1]);
}

void StationSim::Engine::Run(const std::function<void()>& action) {
    // Only the loop thread runs queued commands, so waiting here on that thread would never end;
    // the action runs at once instead.
    if (std::this_thread::get_id() == thread_.get_id()) {
        action();
        return;
    }
    std::unique_lock lock(mutex_);
    commands_.push_back(action);
    // Each caller waits for its own ticket. If tickets 1 and 2 run in one RunCommands batch,
    // commandsDone_ goes from 0 to 2 and both callers return.
    const std::uint64_t ticket = ++commandsPosted_;
    sock::Wake(wake_[1]);
    changed_.wait(lock, [&] { return commandsDone_ >= ticket; });
}

void StationSim::Engine::Loop() {
    for (;;) {
        std::array<pollfd, 3> fds{};
        fds[0] = {wake_[0], POLLIN, 0};
        fds[1] = {listenFd_, POLLIN, 0};
        // poll ignores an fd of -1, so the entries for a closed client or a station that is
        // refusing connections simply never fire. POLLOUT is asked for only while a send is stuck.
        fds[2] = {clientFd_, static_cast<short>(POLLIN | (waitingForRoom_ ? POLLOUT : 0)), 0};
        if (poll(fds.data(), fds.size(), PollTimeoutMs()) < 0) {
            continue;  // interrupted or short of memory for a moment: poll again
        }
        if (fds[0].revents != 0) {
            sock::DrainWake(wake_[0]);
            if (Locked([this] { return stopping_; })) {
                RunCommands();
                return;
            }
            RunCommands();
        }
        if (listenFd_ >= 0 && fds[1].revents != 0) {
            Accept();
        }
        if (clientFd_ >= 0 && (fds[2].revents & POLLOUT) != 0) {
            waitingForRoom_ = false;
        }
        // Hang-up and error events also go to ReadClient, whose recv then returns 0 or fails and
        // closes the client.
        if (clientFd_ >= 0 && (fds[2].revents & ~POLLOUT) != 0) {
            ReadClient();
        }
        Flush();
    }
}

int StationSim::Engine::PollTimeoutMs() const {
    // -1 blocks until an fd fires. Otherwise the wait is the time until the first chunk is due,
    // rounded up so poll does not wake just early. For example, 2.3 ms gives 3, and an overdue
    // chunk gives 0.
    if (output_.empty() || waitingForRoom_) {
        return -1;
    }
    const auto wait = output_.front().due - Clock::now();
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return static_cast<int>(std::max<decltype(ms)>(ms, 0));
}

void StationSim::Engine::RunCommands() {
    std::deque<std::function<void()>> due;
    // Commands run outside the lock, so they may call Locked on the non-recursive mutex. A command
    // posted meanwhile has written a wake byte, so the next poll returns at once.
    Locked([&] { due.swap(commands_); });
    for (const auto& command : due) {
        command();
    }
    Locked([&] { commandsDone_ += due.size(); });
    changed_.notify_all();
}

void StationSim::Engine::Accept() {
    std::string peer;
    const int fd = sock::AcceptClient(listenFd_, peer);
    if (fd < 0) {
        return;
    }
    // Only one client is kept: a new connection closes the old one in order.
    if (clientFd_ >= 0) {
        CloseClient("replaced by a new connection", false);
    }
    clientFd_ = fd;
    Locked([this] {
        connected_ = true;
        ++connections_;
    });
    changed_.notify_all();
    Report("connected from " + peer);
}

void StationSim::Engine::CloseClient(const char* why, bool reset) {
    if (clientFd_ < 0) {
        return;
    }
    if (reset) {
        sock::CloseWithReset(clientFd_);
    } else {
        sock::CloseOrderly(clientFd_);
    }
    clientFd_ = -1;
    // Dropping the partial request, the unsent chunks and any held group keeps one connection's
    // bytes from reaching the next.
    reader_.Clear();
    output_.clear();
    waitingForRoom_ = false;
    Locked([this] {
        connected_ = false;
        groupHeld_.clear();
    });
    changed_.notify_all();
    Report(why);
}

void StationSim::Engine::ReadClient() {
    std::array<std::uint8_t, kReadBytes> buffer{};
    const ssize_t n = recv(clientFd_, buffer.data(), buffer.size(), 0);
    if (n == 0) {
        CloseClient("closed by the client", false);
        return;
    }
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            CloseClient("connection lost (reset by the client)", true);
        }
        return;
    }
    reader_.Feed(buffer.data(), static_cast<std::size_t>(n));
    // All requests cut from one recv share this time stamp.
    const Clock::time_point now = Clock::now();
    while (auto piece = reader_.Next()) {
        Answer(*piece, now);
    }
}

// Logs the request and answers it, the state change first, so that whoever sees the request
// in the log also sees its effect.
void StationSim::Engine::Answer(const frames::RequestReader::Piece& piece, Clock::time_point time) {
    std::optional<std::uint8_t> replyCode;
    Bytes body;
    {
        std::lock_guard lock(mutex_);
        if (piece.valid && !silent_) {
            const Bytes payload = frames::RequestPayload(piece.bytes);
            // A valid request has at least one payload byte; for example, code 0x02 gets reply
            // code 0xA2.
            replyCode = static_cast<std::uint8_t>(payload[0] + frames::kReplyOffset);
            body = TakeRequest(payload);
        }
        requests_.push_back({piece.bytes, time, piece.valid});
    }
    changed_.notify_all();
    if (replyCode) {
        // SendReply takes mutex_ itself, so it is called only after the lock above is released.
        SendReply(*replyCode, body);
    }
}

// Acts on a valid request and gives the PortNum and Data of its reply. Under mutex_.
Bytes StationSim::Engine::TakeRequest(const Bytes& payload) {
    Bytes body;
    switch (payload[0]) {
        case frames::kGetPortStatus:
            body = frames::PortStatusData(state_);
            // A port status body is PortNum FF followed by the port data; board status uses
            // PortNum 00. Setting requests get an empty body, so their reply carries only the
            // code.
            body.insert(body.begin(), frames::kAllPorts);
            break;
        case frames::kBoardSetting:
            frames::TakeBoardSetting(payload, state_.board);
            break;
        case frames::kFactorySetting:
            state_.board = BoardConfig::Factory();
            break;
        case frames::kGetBoardStatus:
            body = frames::BoardStatusData(state_.board);
            body.insert(body.begin(), 0x00);
            break;
        default:
            break;
    }
    return body;
}

void StationSim::Engine::SendReply(std::uint8_t code, const Bytes& body) {
    if (clientFd_ < 0) {
        return;
    }
    Bytes frame;
    bool complete = true;
    // Built under the lock from the state at this moment; held back while a group fills.
    {
        std::lock_guard lock(mutex_);
        // The fault applies to exactly one reply, then is cleared.
        frame = frames::BuildReply(code, body, frames::BuildTrailer(state_), fault_);
        fault_.reset();
        // With groupLeft_ at 3, the first two replies are only appended to groupHeld_; the third
        // completes the group, and all three are queued as one write.
        if (groupLeft_ > 0) {
            groupHeld_.insert(groupHeld_.end(), frame.begin(), frame.end());
            complete = --groupLeft_ == 0;
            frame.clear();
            if (complete) {
                frame.swap(groupHeld_);
            }
        }
    }
    if (complete) {
        QueueReplyWrite(std::move(frame));
    }
}

void StationSim::Engine::QueueReplyWrite(Bytes bytes) {
    const auto [parts, pause] = Locked([this] {
        // splitParts_ is zeroed as it is taken, so only one write is split.
        const auto taken = std::make_pair(splitParts_, splitPause_);
        splitParts_ = 0;
        return taken;
    });
    // The part count is kept between 1 and the frame size. A 50-byte frame in 3 parts ends its
    // parts at 16, 33 and 50, giving 16, 17 and 17 bytes, each due one pause after the one before.
    const std::size_t count =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)), 1, bytes.size());
    // Chaining each new chunk's due time to the last queued one keeps chunks leaving in the order
    // they were queued.
    Clock::time_point due = output_.empty() ? Clock::now() : output_.back().due;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = bytes.size() * (i + 1) / count;
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(begin);
        output_.push_back({Bytes(first, bytes.begin() + static_cast<std::ptrdiff_t>(end)), 0, due});
        begin = end;
        due += pause;
    }
    Flush();
}

void StationSim::Engine::Write(Bytes bytes) {
    if (clientFd_ < 0 || bytes.empty()) {
        return;
    }
    // Raw writes are never split; they only queue behind the pending chunks.
    const Clock::time_point due = output_.empty() ? Clock::now() : output_.back().due;
    output_.push_back({std::move(bytes), 0, due});
    Flush();
}

// Each chunk goes out in one send() once it is due; a send the socket takes only in part is
// finished when the socket can take more.
void StationSim::Engine::Flush() {
    while (clientFd_ >= 0 && !output_.empty() && output_.front().due <= Clock::now()) {
        Chunk& chunk = output_.front();
        // The time is taken just before send, so the write listener sees when the bytes were
        // handed to the socket.
        const Clock::time_point handedOver = Clock::now();
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error rather than raise SIGPIPE.
        const ssize_t n = send(clientFd_, chunk.bytes.data() + chunk.sent,
                               chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                waitingForRoom_ = true;
            } else if (errno != EINTR) {
                CloseClient("connection lost (send failed)", true);
            }
            return;
        }
        chunk.sent += static_cast<std::size_t>(n);
        if (chunk.sent < chunk.bytes.size()) {
            waitingForRoom_ = true;
            return;
        }
        if (writeListener_) {
            writeListener_(chunk.bytes, handedOver);
        }
        output_.pop_front();
    }
}

void StationSim::Engine::StopListening() {
    if (listenFd_ < 0) {
        return;
    }
    // Once listenFd_ is -1, Loop's poll ignores it, and connection attempts go unanswered until
    // StartListening.
    sock::Close(listenFd_);
    Locked([this] { listening_ = false; });
    changed_.notify_all();
    Report("refusing connections");
}

bool StationSim::Engine::StartListening() {
    if (listenFd_ >= 0) {
        return true;
    }
    // The port recorded at start-up is bound again, so clients reconnect to the same address.
    listenFd_ = sock::ListenLoopback(port_);
    if (listenFd_ < 0) {
        Report("cannot listen again");
        return false;
    }
    Locked([this] { listening_ = true; });
    changed_.notify_all();
    Report("listening again");
    return true;
}

void StationSim::Engine::Report(const std::string& line) const {
    if (listener_) {
        listener_(line);
    }
}

}  // namespace stationsim
