// TClientSocket: a non-blocking TCP client over POSIX sockets, driven by readiness
// notifications from the Qt event loop, all on the GUI thread.
//
// The facts the station link relies on:
//  1. Active() is true only from the connect event until the disconnect event; setting Active
//     to the value it has does nothing.
//  2. SetActive(true) starts a non-blocking attempt on a new socket: after a name lookup when
//     Host is not empty, otherwise to Address (a dotted IPv4 address), at Port. The outcome
//     arrives later: OnConnect, or OnError(eeConnect), or for a failed lookup OnError(eeLookup)
//     followed by OnDisconnect. When the attempt cannot even be started (an address that is not
//     a dotted IPv4 address, the system refusing the socket or the connect call), SetActive
//     throws ESocketError; if a socket had already been made, OnDisconnect is raised first.
//  3. SetActive(false) on a connected socket closes it; OnDisconnect runs inside that call,
//     before the socket is closed.
//  4. SetActive(false) while an attempt is in progress does nothing; the attempt goes on and
//     can still end in OnConnect.
//  5. The peer's orderly close arrives as OnDisconnect.
//  6. A notification that carries an error arrives as OnError with the matching kind
//     (eeConnect, eeDisconnect, eeReceive, eeSend; eeGeneral for any other) and nothing else.
//  7. SendBuf returns the bytes sent, 0 when no connection is open, -1 when the send failed;
//     a send that would block gives -1 with no event. Any other failure raises
//     OnError(eeSend) inside the call; after the handler returns, the component closes the
//     socket it holds at that moment, connected or still attempting (raising OnDisconnect
//     inside the call when it holds one), and SendBuf returns -1.
//  8. ReceiveLength gives the bytes waiting (0 when no connection is open); ReceiveBuf returns
//     the bytes read, 0 when no connection is open, -1 on failure: would-block gives -1 with no
//     event, any other failure OnError(eeReceive) and the same closing as in 7.
//  9. An OnError handler that sets ErrorCode to 0 keeps the component from throwing
//     ESocketError; any other value is thrown after the handler returns.
// 10. Destroying the component closes an open connection and drops an attempt without any
//     event.
//
// Further details callers may rely on:
// - Events from the event loop run through Application->RunHandler; events inside SetActive,
//   SendBuf and ReceiveBuf run directly, and whatever their handlers throw passes to the caller.
// - Error codes are the system's errno values (for eeLookup, the lookup's own code).
// - A refusal or an unreachable station is the outcome of the attempt even when the system
//   reports it at once: OnError(eeConnect) from the event loop. A connect that succeeds at once
//   still arrives as OnConnect from the event loop.
// - Port must be 1..65535 and is checked, like Address, before any socket is made.
// - SetActive(true) during an attempt drops that attempt without an event and starts anew.
// - OnRead runs once for the data waiting; it runs again after the handler's next ReceiveBuf
//   while data is still waiting.
// - SendBuf and ReceiveBuf with no buffer or a count below 1 do nothing and return 0.
// - After a close with an error (eeDisconnect) the component still counts as connected, but
//   raises no more events for that socket; SetActive(false) closes it with OnDisconnect.
#pragma once

#include <memory>

#include "AnsiString.h"
#include "Classes.h"

enum TErrorEvent {
    eeGeneral = 0,
    eeSend = 1,
    eeReceive = 2,
    eeConnect = 3,
    eeDisconnect = 4,
    eeAccept = 5,
    eeLookup = 6,
};

class TClientSocket;

// The connection object handed to the events; the component keeps the same one for every
// attempt, so a pointer to it stays valid for the component's life.
class TCustomWinSocket {
  public:
    int ReceiveLength();
    int ReceiveBuf(void* buffer, int count);
    int SendBuf(const void* buffer, int count);
    bool Connected() const;

  private:
    friend class TClientSocket;
    explicit TCustomWinSocket(TClientSocket& owner) : owner_(owner) {}
    TClientSocket& owner_;
};

using TSocketNotifyEvent = std::function<void(TObject* Sender, TCustomWinSocket* Socket)>;
using TSocketErrorEvent = std::function<void(TObject* Sender, TCustomWinSocket* Socket,
                                             TErrorEvent ErrorEvent, int& ErrorCode)>;

class TClientSocket : public TObject {
  public:
    explicit TClientSocket(TObject* Owner = nullptr);
    ~TClientSocket() override;

    AnsiString Host;
    AnsiString Address;
    int Port = 0;

    bool Active() const;
    void SetActive(bool on);
    TCustomWinSocket* Socket() { return &connection_; }

    TSocketNotifyEvent OnConnect;
    TSocketNotifyEvent OnDisconnect;
    TSocketNotifyEvent OnRead;
    TSocketErrorEvent OnError;

    class Impl;

  private:
    friend class TCustomWinSocket;
    TCustomWinSocket connection_{*this};
    std::unique_ptr<Impl> impl_;
};
