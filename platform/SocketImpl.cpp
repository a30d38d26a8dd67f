#include "SocketImpl.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "Exception.h"
#include "Forms.h"
#include "ScopedFd.h"
#include "SocketFaults.h"

namespace {

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;
// What the injected faults report, as a real broken connection would.
constexpr int kInjectedSendError = EPIPE;
constexpr int kInjectedReceiveError = ECONNRESET;

const char* KindName(TErrorEvent kind) {
    switch (kind) {
        case eeSend:
            return "send";
        case eeReceive:
            return "receive";
        case eeConnect:
            return "connect";
        case eeDisconnect:
            return "disconnect";
        case eeAccept:
            return "accept";
        case eeLookup:
            return "lookup";
        default:
            return "general";
    }
}

AnsiString ErrorText(const char* call, int code, bool lookup = false) {
    const AnsiString reason = lookup ? ::gai_strerror(code) : std::system_category().message(code);
    return "Socket error " + IntToStr(code) + ": " + reason + ", on " + call;
}

// Errors with which the system ends a non-blocking connect at once although the attempt was
// made: the station refused it or cannot be reached. They are the attempt's outcome.
bool IsAttemptOutcome(int error) {
    switch (error) {
        case ECONNREFUSED:
        case ECONNRESET:
        case ECONNABORTED:
        case ETIMEDOUT:
        case ENETUNREACH:
        case ENETDOWN:
        case EHOSTUNREACH:
        case EHOSTDOWN:
            return true;
        default:
            return false;
    }
}

// Events inside a call of the caller's: whatever the handler throws passes to that caller.
void CallNotify(TClientSocket& owner, const TSocketNotifyEvent& event) {
    const TSocketNotifyEvent handler = event;
    if (handler) {
        handler(&owner, owner.Socket());
    }
}

int CallError(TClientSocket& owner, TErrorEvent kind, int code) {
    const TSocketErrorEvent handler = owner.OnError;
    if (handler) {
        handler(&owner, owner.Socket(), kind, code);
    }
    return code;
}

// Events from the event loop: through the application object, like any other handler. Neither
// touches the component after the handler, which may have destroyed it.
void RunNotify(TClientSocket& owner, const TSocketNotifyEvent& event) {
    const TSocketNotifyEvent handler = event;
    if (handler) {
        Application->RunHandler([&] { handler(&owner, owner.Socket()); });
    }
}

void RunError(TClientSocket& owner, TErrorEvent kind, int code) {
    Application->RunHandler([&] {
        const int left = CallError(owner, kind, code);
        if (left != 0) {
            throw ESocketError(ErrorText(KindName(kind), left, kind == eeLookup));
        }
    });
}

int CheckedPort(int port) {
    if (port < kLowestPort || port > kHighestPort) {
        throw ESocketError("Socket error: port " + IntToStr(port) + " is out of range");
    }
    return port;
}

// 0, or the lookup's error code.
int Lookup(const AnsiString& host, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0) {
        return code;
    }
    if (found == nullptr) {
        return EAI_NONAME;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return 0;
}

bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

TClientSocket::Impl::Impl(TClientSocket& owner)
    : owner_(owner),
      context_(new QObject),
      readable_(new QSocketNotifier(QSocketNotifier::Read, context_)),
      writable_(new QSocketNotifier(QSocketNotifier::Write, context_)) {
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    QObject::connect(readable_, &QSocketNotifier::activated, context_, [this, alive = alive_] {
        if (*alive) {
            Dispatch([this] { OnReadable(); });
        }
    });
    QObject::connect(writable_, &QSocketNotifier::activated, context_, [this, alive = alive_] {
        if (*alive) {
            Dispatch([this] { OnWritable(); });
        }
    });
}

TClientSocket::Impl::~Impl() {
    *alive_ = false;
    const int fd = Detach();
    if (fd >= 0) {
        ::close(fd);
    }
    if (depth_ > 0) {
        context_->deleteLater();
    } else {
        delete context_;
    }
}

template <class Callback>
void TClientSocket::Impl::Dispatch(Callback&& callback) {
    const std::shared_ptr<bool> alive = alive_;
    ++depth_;
    callback();
    if (*alive) {
        --depth_;
    }
}

// Runs `callback` from the event loop, unless the component is gone or has moved on to another
// socket or lookup by then.
template <class Callback>
void TClientSocket::Impl::Queue(Callback&& callback) {
    QMetaObject::invokeMethod(
        context_,
        [this, alive = alive_, generation = generation_, callback] {
            if (*alive && generation_ == generation) {
                Dispatch(callback);
            }
        },
        Qt::QueuedConnection);
}

void TClientSocket::Impl::Open() {
    if (Active()) {
        return;
    }
    DropAttempt();
    ++generation_;
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(static_cast<std::uint16_t>(CheckedPort(owner_.Port)));
    if (!owner_.Host.empty()) {
        const int code = Lookup(owner_.Host, destination.sin_addr);
        if (code != 0) {
            phase_ = Phase::LookupFailed;
            Queue([this, code] { DeliverLookupFailure(code); });
            return;
        }
    } else if (::inet_pton(AF_INET, owner_.Address.c_str(), &destination.sin_addr) != 1) {
        throw ESocketError("Socket error: '" + owner_.Address + "' is not a dotted IPv4 address");
    }
    StartAttempt(destination);
}

void TClientSocket::Impl::StartAttempt(const sockaddr_in& destination) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw ESocketError(ErrorText("socket", errno));
    }
    const int result =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
    const int error = result == 0 ? 0 : errno;
    // An interrupted non-blocking connect goes on in the background like one in progress.
    if (error == 0 || error == EINPROGRESS || error == EINTR) {
        phase_ = Phase::Attempting;
        fd_ = fd;
        Watch(fd);
        return;
    }
    if (IsAttemptOutcome(error)) {
        phase_ = Phase::Attempting;
        fd_ = fd;
        Queue([this, error] { FinishAttempt(error); });
        return;
    }
    {
        ScopedFd made(fd);
        CallNotify(owner_, owner_.OnDisconnect);
    }
    throw ESocketError(ErrorText("connect", error));
}

void TClientSocket::Impl::DropAttempt() {
    if (phase_ == Phase::Attempting || phase_ == Phase::LookupFailed) {
        ScopedFd dropped(Detach());
    }
}

// Takes the socket off the component and its notifiers; the caller holds what it returns in a
// ScopedFd, so that it is closed when the scope ends: after the event that reports its end has
// run.
int TClientSocket::Impl::Detach() {
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    ++generation_;
    phase_ = Phase::Idle;
    keptBegin_ = 0;
    keptEnd_ = 0;
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void TClientSocket::Impl::Watch(int fd) {
    readable_->setSocket(fd);
    writable_->setSocket(fd);
    writable_->setEnabled(true);
}

void TClientSocket::Impl::OnWritable() {
    if (phase_ != Phase::Attempting) {
        writable_->setEnabled(false);
        return;
    }
    // A readiness report left over from an earlier socket must not decide this attempt.
    pollfd ready{fd_, POLLOUT, 0};
    if (::poll(&ready, 1, 0) <= 0) {
        return;
    }
    writable_->setEnabled(false);
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
    }
    FinishAttempt(error);
}

void TClientSocket::Impl::FinishAttempt(int error) {
    if (error == 0) {
        phase_ = Phase::Connected;
        readable_->setEnabled(true);
        RunNotify(owner_, owner_.OnConnect);
        return;
    }
    ::close(Detach());
    RunError(owner_, eeConnect, error);
}

// The bytes waiting are taken off the socket in one receive and announced once; the next
// announcement waits until the handler has taken them, so that data nobody reads does not keep
// the loop busy. While the handler takes what it is announced, reading costs one receive per
// read event and the notifier stays on.
void TClientSocket::Impl::OnReadable() {
    if (phase_ != Phase::Connected || Kept() > 0) {
        readable_->setEnabled(false);
        return;
    }
    ssize_t got = 0;
    do {
        got = ::recv(fd_, kept_.data(), kept_.size(), MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        keptBegin_ = 0;
        keptEnd_ = static_cast<std::size_t>(got);
        Announce();
        return;
    }
    if (got == 0) {
        ScopedFd closed(Detach());
        RunNotify(owner_, owner_.OnDisconnect);
        return;
    }
    const int error = errno;
    if (WouldBlock(error)) {
        return;
    }
    // A reset: reported once, and the dead socket is no longer watched.
    phase_ = Phase::Broken;
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    RunError(owner_, eeDisconnect, error);
}

void TClientSocket::Impl::Announce() {
    const std::shared_ptr<bool> alive = alive_;
    RunNotify(owner_, owner_.OnRead);
    if (*alive && Kept() > 0) {
        readable_->setEnabled(false);
    }
}

// Bytes a handler's receive left behind are announced again from the event loop.
void TClientSocket::Impl::AnnounceKept() {
    if (phase_ == Phase::Connected && Kept() > 0) {
        Announce();
    }
}

void TClientSocket::Impl::DeliverLookupFailure(int code) {
    const std::shared_ptr<bool> alive = alive_;
    phase_ = Phase::Idle;
    const unsigned generation = ++generation_;
    TClientSocket& owner = owner_;
    RunError(owner, eeLookup, code);
    if (*alive && generation_ == generation) {
        RunNotify(owner, owner.OnDisconnect);
    }
}

void TClientSocket::Impl::Close() {
    if (!Active()) {
        return;
    }
    ScopedFd closed(Detach());
    CallNotify(owner_, owner_.OnDisconnect);
}

// The kept bytes; the socket is asked only when none are kept or the last receive filled the
// buffer, so that more may be waiting behind them.
int TClientSocket::Impl::ReceiveLength() {
    if (!Active()) {
        return 0;
    }
    int waiting = 0;
    if ((Kept() == 0 || KeptWasFull()) && ::ioctl(fd_, FIONREAD, &waiting) != 0) {
        waiting = 0;
    }
    return static_cast<int>(Kept()) + waiting;
}

void TClientSocket::Impl::ResumeReading() {
    if (phase_ == Phase::Connected) {
        readable_->setEnabled(true);
    }
}

int TClientSocket::Impl::ReceiveBuf(void* buffer, int count) {
    if (!Active()) {
        return 0;
    }
    if (buffer == nullptr || count <= 0) {
        if (Kept() == 0) {
            ResumeReading();
        }
        return 0;
    }
    if (TestSeamsDetail::TakeReceiveFault()) {
        return FailInCall(eeReceive, kInjectedReceiveError);
    }
    const auto wanted = static_cast<std::size_t>(count);
    const bool askSocket = Kept() == 0 || KeptWasFull();
    const std::size_t taken = std::min(Kept(), wanted);
    std::memcpy(buffer, kept_.data() + keptBegin_, taken);
    keptBegin_ += taken;
    ssize_t got = 0;
    if (askSocket && taken < wanted) {
        do {
            got = ::recv(fd_, static_cast<char*>(buffer) + taken, wanted - taken, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (got < 0 && !WouldBlock(errno) && taken == 0) {
            return FailInCall(eeReceive, errno);
        }
    }
    if (Kept() > 0) {
        Queue([this] { AnnounceKept(); });
    } else {
        ResumeReading();
    }
    const std::size_t total = taken + static_cast<std::size_t>(got > 0 ? got : 0);
    return total > 0 || got == 0 ? static_cast<int>(total) : -1;
}

int TClientSocket::Impl::SendBuf(const void* buffer, int count) {
    if (!Active() || buffer == nullptr || count <= 0) {
        return 0;
    }
    TestSeamsDetail::CountSend();
    if (TestSeamsDetail::TakeSendFault()) {
        return FailInCall(eeSend, kInjectedSendError);
    }
    ssize_t sent = 0;
    do {
        sent = ::send(fd_, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0) {
        return static_cast<int>(sent);
    }
    if (WouldBlock(errno)) {
        return -1;
    }
    return FailInCall(eeSend, errno);
}

// The error event inside the call, then the close of whatever socket the component holds once
// the handler is done (it may have reopened it), then the handler's exception or the socket
// exception for an error code the handler left.
int TClientSocket::Impl::FailInCall(TErrorEvent kind, int code) {
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    int left = code;
    try {
        left = CallError(owner_, kind, code);
    } catch (...) {
        failure = std::current_exception();
    }
    if (*alive) {
        CloseAfterFailure();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (left != 0) {
        throw ESocketError(ErrorText(KindName(kind), left));
    }
    return -1;
}

void TClientSocket::Impl::CloseAfterFailure() {
    if (phase_ == Phase::Idle) {
        return;
    }
    ScopedFd held(Detach());
    CallNotify(owner_, owner_.OnDisconnect);
}
