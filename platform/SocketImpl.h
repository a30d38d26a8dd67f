// The machinery behind TClientSocket: one non-blocking POSIX socket at a time, watched by two
// QSocketNotifiers in the GUI thread's event loop. Used inside the layer only.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstddef>
#include <exception>
#include <memory>

#include "ClientSocket.h"

class QObject;
class QSocketNotifier;

class TClientSocket::Impl {
  public:
    explicit Impl(TClientSocket& owner);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool Active() const { return phase_ == Phase::Connected || phase_ == Phase::Broken; }
    void Open();
    void Close();

    int ReceiveLength();
    int ReceiveBuf(void* buffer, int count);
    int SendBuf(const void* buffer, int count);

  private:
    // Connected: the connect event has run. Broken: a close with an error was reported; the
    // socket still counts as connected but is no longer watched.
    enum class Phase { Idle, LookupFailed, Attempting, Connected, Broken };

    sockaddr_in Destination() const;
    void StartAttempt(const sockaddr_in& destination);
    void DropAttempt();
    int Detach();
    void Watch(int fd);
    template <class Callback>
    void Dispatch(Callback&& callback);
    template <class Callback>
    void Queue(Callback&& callback);

    void OnWritable();
    void OnReadable();
    void FinishAttempt(int error);
    void DeliverLookupFailure(int code);
    void ResumeReading();
    void Announce();
    void AnnounceKept();
    std::size_t Kept() const { return keptEnd_ - keptBegin_; }
    bool KeptWasFull() const { return keptEnd_ == kept_.size(); }
    int FailInCall(TErrorEvent kind, int code);
    void CloseAfterFailure();

    TClientSocket& owner_;
    Phase phase_ = Phase::Idle;
    int fd_ = -1;
    // Counts every socket and lookup; a queued outcome of an earlier one is dropped.
    unsigned generation_ = 0;
    // Callbacks of the event loop now running on the stack: while there are any, the
    // notifiers are left to the event loop to delete.
    int depth_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // What the last read event took off the socket in one receive, up to the buffer's size,
    // and how much of it the handler has not taken yet.
    std::array<char, 4096> kept_{};
    std::size_t keptBegin_ = 0;
    std::size_t keptEnd_ = 0;
    QObject* context_;
    QSocketNotifier* readable_;
    QSocketNotifier* writable_;
};
