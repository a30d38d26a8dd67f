/*
 * Connects the client socket's four events to this form's handlers at construction, so every
 * socket event passes through them to the virtual operations. The connect handler keeps the
 * connection object that SendData writes to. The read handler clears the no-reply count and hands
 * the waiting bytes on. SendData counts every send and raises the drop event once the count passes
 * the limit.
 */
#include "ClientFunction.h"

TFormClientFun::TFormClientFun(TObject* Owner, const LinkVariant& variant)
    : TForm(Owner), NoReplyLimit(variant.NoReplyLimit), ClientSocket(this) {
    ClientSocket.OnConnect = [this](TObject* sender, TCustomWinSocket* socket) {
        ClientSocketConnect(sender, socket);
    };
    ClientSocket.OnDisconnect = [this](TObject* sender, TCustomWinSocket* socket) {
        ClientSocketDisconnect(sender, socket);
    };
    ClientSocket.OnRead = [this](TObject* sender, TCustomWinSocket* socket) {
        ClientSocketRead(sender, socket);
    };
    ClientSocket.OnError = [this](TObject* sender, TCustomWinSocket* socket, TErrorEvent kind,
                                  int& code) { ClientSocketError(sender, socket, kind, code); };
}

void TFormClientFun::OnLanEvent(LinkState, int) {}

void TFormClientFun::ShowMsg(const AnsiString&) {}

void TFormClientFun::OnReceiveData(const unsigned char*, int) {}

bool TFormClientFun::OpenSocket(const AnsiString& host, const AnsiString& address, int port) {
    if (ClientSocket.Active()) {
        return false;
    }
    // Either a host on its own is enough, or an address together with a nonzero port.
    if (host.empty() && (address.empty() || port == 0)) {
        return false;
    }
    ClientSocket.Host = host;
    ClientSocket.Address = address;
    ClientSocket.Port = port;
    ClientSocket.SetActive(true);
    return true;
}

void TFormClientFun::ReopenSocket() {
    if (ClientSocket.Active()) {
        ClientSocket.SetActive(false);
    }
    // Also starts an attempt when no socket was active, using the parameters from the last
    // OpenSocket.
    ClientSocket.SetActive(true);
}

void TFormClientFun::CloseSocket() {
    if (ClientSocket.Active()) {
        ClientSocket.SetActive(false);
    }
}

int TFormClientFun::SendData(const unsigned char* bytes, int count) {
    // WinSocket is kept after a disconnect, so sends after the first connection reach the socket
    // and are counted.
    if (WinSocket == nullptr) {
        return 0;
    }
    ++NoReplyCount;
    // With NoReplyLimit 3, sends 1 to 3 go out; the fourth makes the count 4, resets it to 0 and
    // raises the drop.
    if (NoReplyCount > NoReplyLimit) {
        // The link closes the connection inside this call, so the send below finds no open
        // connection and returns 0.
        NoReplyCount = 0;
        OnLanEvent(lsDropLink, 0);
    }
    return WinSocket->SendBuf(bytes, count);
}

void TFormClientFun::ClientSocketConnect(TObject*, TCustomWinSocket* Socket) {
    WinSocket = Socket;
    OnLanEvent(lsConnected, 0);
    // The count is reset after the report, so sends made inside the connect handler are not
    // counted.
    NoReplyCount = 0;
}

void TFormClientFun::ClientSocketDisconnect(TObject*, TCustomWinSocket*) {
    OnLanEvent(lsDisconnected, 0);
}

void TFormClientFun::ClientSocketRead(TObject*, TCustomWinSocket* Socket) {
    const int waiting = Socket->ReceiveLength();
    NoReplyCount = 0;
    // The buffer only grows: once it has held the largest read, reads allocate nothing.
    readBuffer_.resize(static_cast<std::size_t>(waiting > 0 ? waiting : 0));
    const int received =
        Socket->ReceiveBuf(readBuffer_.data(), static_cast<int>(readBuffer_.size()));
    // -1: nothing to hand on; a failure other than would-block was reported as an error.
    if (received >= 0) {
        OnReceiveData(readBuffer_.data(), received);
    }
}

void TFormClientFun::ClientSocketError(TObject*, TCustomWinSocket*, TErrorEvent ErrorEvent,
                                       int& ErrorCode) {
    OnLanEvent(lsFailed, ErrorEvent);
    ErrorCode = 0;
}
