// The station link's own versions of the protocol core: the receive ring that runs the reply
// parser after every append, the board data that reports to the link, its pages and the
// status log, and the transmitter that sends through the link. Each link owns one of each.
#pragma once

#include "AnsiString.h"
#include "Boarddata.h"
#include "Ringbuf.h"
#include "Transmit.h"

class TFmComm;

class TRingBuffer : public csRingBuffer {
  public:
    explicit TRingBuffer(TFmComm* comm) : Comm(comm) {}

    // An overflow stays silent: the oldest bytes are dropped without a message.
    void OnOverflow(int code) override;
    // Runs the link's reply parser once, whatever the count.
    void OnDataIn(int count) override;

    TFmComm* Comm;  // the owning link
};

class TPoeData : public csBoardData {
  public:
    TPoeData(TFmComm* comm, csRingBuffer* ring, const LinkVariant& variant)
        : csBoardData(ring, variant), Comm(comm) {}

    // Works out the system power mode from the power codes that the link's module type
    // counts, updates the station picture, and refreshes the port status page while the
    // station is shown.
    void OnPortStatus(PORTSCRINFO* info) override;
    // Reloads the board setting page while the station is shown.
    void OnBoardConfig(BOARDSETINFO* config) override;
    // One status log line of the link's station.
    void ShowMsg(const AnsiString& text) override;
    // Both forward to the link's transmitter.
    int SendBoardSetting(int group, const int* modes, int disc0, int disc1) override;
    int SendFactorySetting() override;

    TFmComm* Comm;  // the owning link
};

class TTransFun : public TTransMitter {
  public:
    TTransFun(TFmComm* comm, csBoardData* boardData) : TTransMitter(boardData), Comm(comm) {}

    // One status log line of the link's station.
    void ShowMsg(const AnsiString& text) override;
    // -1 at once while the link is not connected. Otherwise up to kSendAttempts sends back
    // to back, repeating only after -1; a last result of -1 or 0 is reported as a failed
    // transmission. Returns the last result.
    int Transmit(const unsigned char* bytes, int count) override;

    static constexpr int kSendAttempts = 10;

    TFmComm* Comm;  // the owning link
};
