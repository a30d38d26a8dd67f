// Modal forms, message boxes and file dialogs run nested loops: timer ticks and socket events
// go on while they are open, and the handler that opened them goes on when they close.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

#include "ClientSocket.h"
#include "Dialogs.h"
#include "Forms.h"
#include "RealModals.h"
#include "TestSeams.h"
#include "Timer.h"

namespace {

// A listening socket on loopback; the kernel completes a connection to it without accept.
class Listener {
  public:
    // Binds to loopback with port zero (value-initialised), so the kernel picks a free port, which
    // getsockname then reads back into `port_`.
    Listener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() {
        // `peer_` is set only once AcceptAndSend has run, so it is closed only then.
        if (peer_ >= 0) {
            ::close(peer_);
        }
        ::close(fd_);
    }
    // A copy would close the same descriptors a second time.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int Port() const { return port_; }
    // Takes the pending connection and sends `bytes` on it.
    void AcceptAndSend(const std::string& bytes) {
        // Called from the client's OnConnect, so the connection is already pending and accept
        // returns at once.
        peer_ = ::accept(fd_, nullptr, nullptr);
        ASSERT_GE(peer_, 0);
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the whole string must go out in
        // one call.
        ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

  private:
    int fd_;
    int peer_ = -1;
    int port_ = 0;
};

// A socket on its way to a station that listens on loopback.
class NestedSocketLoops : public ::testing::Test {
  protected:
    // Members are built in declaration order, so scripted modals are off before the station and
    // socket exist; they are torn down in reverse, and `real` switches scripting back on last.
    NestedSocketLoops() {
        socket.Address = "127.0.0.1";
        socket.Port = station.Port();
    }
    RealModals real;
    Listener station;
    TClientSocket socket;
};

// Uses the scripted modals: the queued action moves the virtual clock 300 ms inside the dialog's
// loop, so the 150 ms timer ticks at 150 and 300 while the dialog is modal, and "after" follows
// only once ShowModal returns.
TEST(NestedLoops, TimerTicksRunWhileAScriptedModalFormIsOpen) {
    TForm window(nullptr);
    TForm dialog(&window);
    TTimer poll(&window);
    poll.SetInterval(150);
    std::vector<std::string> order;
    poll.OnTimer = [&](TObject*) {
        // Checking both Modal and isVisible tells a tick inside the dialog's loop from one outside
        // it.
        order.push_back(dialog.Modal() && dialog.isVisible() ? "tick while open" : "tick");
    };
    poll.SetEnabled(true);
    TestSeams::QueueModalAction([](TForm&) { TestSeams::AdvanceTime(300); });
    order.push_back("before");
    dialog.ShowModal();
    order.push_back("after");
    EXPECT_EQ(order,
              (std::vector<std::string>{"before", "tick while open", "tick while open", "after"}));
}

TEST_F(NestedSocketLoops, SocketEventsArriveWhileARealMessageBoxIsOpen) {
    std::vector<std::string> order;
    socket.OnConnect = [&](TObject*, TCustomWinSocket*) {
        // The connect event is only handled inside the box's nested loop, where the box is the
        // active modal widget; clicking Ok then ends that loop.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        order.push_back(box != nullptr ? "connected while the box is open" : "connected");
        if (box != nullptr) {
            box->button(QMessageBox::Ok)->click();
        }
    };
    socket.SetActive(true);
    order.push_back("box opens");
    Application->MessageBox("The station have to be connected!!", "Corvane", MB_OK);
    order.push_back("box closed");
    EXPECT_EQ(order, (std::vector<std::string>{"box opens", "connected while the box is open",
                                               "box closed"}));
}

TEST_F(NestedSocketLoops, SocketReadsArriveWhileARealModalFormIsOpen) {
    TForm dialog(nullptr);
    std::string received;
    // The station accepts and sends its three bytes only after the client has connected.
    socket.OnConnect = [&](TObject*, TCustomWinSocket*) { station.AcceptAndSend("\x7F\xAA\x5A"); };
    socket.OnRead = [&](TObject*, TCustomWinSocket* connection) {
        char bytes[16] = {};
        // A read may deliver only part of the bytes, so `received` gathers them across calls; zero
        // or negative counts add nothing.
        const int count = connection->ReceiveBuf(bytes, sizeof bytes);
        if (count > 0) {
            received.append(bytes, static_cast<std::size_t>(count));
        }
        // Ends the dialog only once all three bytes are in and its modal loop is running.
        if (received.size() >= 3 && dialog.Modal()) {
            dialog.SetModalResult(mrOk);
        }
    };
    socket.SetActive(true);
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(received, "\x7F\xAA\x5A");
}

TEST_F(NestedSocketLoops, SocketEventsArriveWhileARealFileDialogIsOpen) {
    bool connectedWhileOpen = false;
    socket.OnConnect = [&](TObject*, TCustomWinSocket*) {
        QWidget* modal = QApplication::activeModalWidget();
        connectedWhileOpen = modal != nullptr;
        if (modal != nullptr) {
            // Calls QDialog's reject slot by name, which closes the file dialog unaccepted.
            QMetaObject::invokeMethod(modal, "reject");
        }
    };
    socket.SetActive(true);
    TOpenDialog dialog;
    // False because the dialog was rejected from inside the connect handler.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(connectedWhileOpen);
}

}  // namespace
