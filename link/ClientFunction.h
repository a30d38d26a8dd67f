// The socket client of one station: a form that is never shown, holding the station's TCP
// client socket and the handlers of its events. It opens, reopens and closes the connection,
// sends bytes, counts the sends that got no answer, and reports everything through three
// virtual operations that the station link's subclass overrides.
//
// Link events handed to OnLanEvent (code, detail), the codes being link states:
//   (lsConnected, 0)     the connection is established
//   (lsDisconnected, 0)  the connection is closed, by the station or by this program
//   (lsFailed, kind)     a socket error of that TErrorEvent kind (0 general ... 6 name lookup)
//   (lsDropLink, 0)      more than NoReplyLimit sends without any received data: drop the
//                        connection
//
// What a caller may rely on: closing a connected socket (CloseSocket, ReopenSocket) delivers
// (lsDisconnected, 0) before the call returns; destroying the client delivers nothing; a send
// or receive that fails inside the call delivers (lsFailed, 1) or (lsFailed, 2) and then, once the
// handler has returned, the close of whatever socket the client holds at that moment, all before
// the failed call returns.
#pragma once

#include <vector>

#include "ClientSocket.h"
#include "Forms.h"
#include "Generalfun.h"
#include "StationFacts.h"

class TFormClientFun : public TForm {
  public:
    // Takes the drop limit of `variant`.
    TFormClientFun(TObject* Owner, const LinkVariant& variant);
    ~TFormClientFun() override = default;

    // Virtual operations added by the socket client; all do nothing here.
    virtual void OnLanEvent(LinkState code, int detail);
    virtual void ShowMsg(const AnsiString& text);
    virtual void OnReceiveData(const unsigned char* bytes, int count);

    // Starts a connection attempt; true when one was started (its outcome is a later event).
    // False, changing nothing, while connected, and when host is empty and address is empty
    // or port is 0. An attempt that cannot even be started throws ESocketError.
    bool OpenSocket(const AnsiString& host, const AnsiString& address, int port);
    // Closes a connected socket, then starts a new attempt with the last parameters.
    void ReopenSocket();
    // Closes a connected socket; does nothing while an attempt is still pending.
    void CloseSocket();
    // 0 before this client's first connection (nothing counted); otherwise counts the send,
    // raises the drop event instead of sending when the count passes NoReplyLimit, and
    // returns the socket's result: bytes sent, 0 with no open connection, -1 on failure.
    int SendData(const unsigned char* bytes, int count);

    const int NoReplyLimit;
    // Sends since the last connect event, read event or drop.
    int NoReplyCount = 0;
    // The connection object, kept from the first connect event on; not owned.
    TCustomWinSocket* WinSocket = nullptr;

    TClientSocket ClientSocket;

  private:
    void ClientSocketConnect(TObject* Sender, TCustomWinSocket* Socket);
    void ClientSocketDisconnect(TObject* Sender, TCustomWinSocket* Socket);
    void ClientSocketRead(TObject* Sender, TCustomWinSocket* Socket);
    void ClientSocketError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent,
                           int& ErrorCode);

    // The bytes of the read being handed on. OnReceiveData must be done with them before it
    // can nest a read (the ring stores them all before its parser runs a handler), since a
    // nested read refills this buffer.
    std::vector<unsigned char> readBuffer_;
};
