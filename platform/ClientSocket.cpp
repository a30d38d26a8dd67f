/*
 * TClientSocket owns one Impl and turns SetActive into opening or closing it. TCustomWinSocket
 * reaches that same Impl through owner_ for lengths, reads and writes. It reports Connected from
 * the owner's Active state.
 */
#include "ClientSocket.h"

#include "SocketImpl.h"

// The Owner argument is not used; the Impl keeps a reference back to this socket.
TClientSocket::TClientSocket(TObject* /*Owner*/) : impl_(std::make_unique<Impl>(*this)) {}

// Defined here, where SocketImpl.h makes Impl complete, so the unique_ptr can destroy it.
TClientSocket::~TClientSocket() = default;

bool TClientSocket::Active() const {
    return impl_->Active();
}

void TClientSocket::SetActive(bool on) {
    if (on) {
        impl_->Open();
    } else {
        impl_->Close();
    }
}

int TCustomWinSocket::ReceiveLength() {
    return owner_.impl_->ReceiveLength();
}

int TCustomWinSocket::ReceiveBuf(void* buffer, int count) {
    return owner_.impl_->ReceiveBuf(buffer, count);
}

int TCustomWinSocket::SendBuf(const void* buffer, int count) {
    return owner_.impl_->SendBuf(buffer, count);
}

bool TCustomWinSocket::Connected() const {
    return owner_.Active();
}
