// The station link: the program's link to one station. It owns everything that talks to the
// station (socket client, receive ring, board data, transmitter), turns every event of its
// socket client into a link state, guards connection attempts with a watchdog, redials after
// every disconnection or failure, and reports to the main window through StationWindow. Once
// created it never stops by itself: only deleting it ends the redials.
//
// Link states (LanState, named in StationFacts.h): disconnected (also a new link, and while
// the redial runs), connecting (the socket was reopened after a general, send or receive
// error), connected, failed (a connect, disconnect, accept or name lookup error, or the
// watchdog ran out). The drop is only an event and is never stored.
//
// Reports: after every link event but the drop, first the station picture (only when it
// changed) and then the state (also when unchanged). Closing or reopening a connected socket
// delivers a nested disconnect inside that call, so the window sees several reports for one
// failure, nested inside each other, and must accept them in any order. Deleting a link
// delivers nothing.
#pragma once

#include <memory>

#include "ClientFunction.h"
#include "Generalfun.h"
#include "StationFacts.h"
#include "StationViews.h"
#include "Timer.h"

// The parts, in StationParts.h, which a caller includes to reach them.
class TRingBuffer;
class TPoeData;
class TTransFun;
class TFmComm;

// The socket client bound to its link: events go to the link's state machine, received bytes
// to the link's receive ring, messages to the status log.
class RealClientFun : public TFormClientFun {
  public:
    explicit RealClientFun(TFmComm* comm);

    void OnLanEvent(LinkState code, int detail) override;
    void ShowMsg(const AnsiString& text) override;
    void OnReceiveData(const unsigned char* bytes, int count) override;

    TFmComm* Comm;  // the owning link
};

class TFmComm : public TForm {
  public:
    static constexpr unsigned kWatchdogMs = 30000;
    static constexpr unsigned kRedialMs = 5000;
    static constexpr int kInitialModuleType = kModuleType24Ports;

    // index 0..7; StationNo = index + 1. Creates the parts, which follow `variant`; sends and
    // reports nothing.
    TFmComm(StationWindow& window, int index, const LinkVariant& variant = LinkVariant{});
    ~TFmComm() override;

    // Stores the pages, gives the station's row of the station list the connecting look
    // (whatever LanState is) and stops the watchdog. Pages may be null.
    void AttachFrames(PortStatusView* portScr, BoardSettingView* boardSet,
                      StationListView* clientStatus);
    // Stores the parameters that every redial uses.
    void SetLanParam(const AnsiString& host, const AnsiString& address, int port);
    // Starts a connection attempt guarded by the watchdog; true when one was started. Resets
    // the ring and stores the parameters first, even when it then refuses (no socket client,
    // state 1 or 2, nothing to connect to). An attempt that cannot even be started throws
    // ESocketError to the caller. Reports nothing: the outcome is a later link event.
    bool OpenLan(const AnsiString& host, const AnsiString& address, int port);
    // Closes a connected socket (delivering the nested disconnect); otherwise nothing.
    void CloseLan();
    // -1 without a socket client, else the socket client's result.
    int SendData(const unsigned char* bytes, int count);
    // The state machine: every event of the socket client and the watchdog.
    void LanEvent(LinkState code, int detail);
    // Arms the redial (a countdown that already runs goes on) and hides the station.
    void StartReLan();
    // Reopens the socket with the watchdog armed; nothing without a socket client.
    void RestartSocket();
    // On a connected link only: binds the attached pages to this station's board data, lays
    // them out for its module type and asks the station for its board configuration.
    void ShowStation();
    void HideStation() { Displayed = false; }
    // Reports the station picture to the window when it differs from the last one reported.
    void UpdateStationImage();

    // One status log line of this station.
    void ShowStationMsg(const AnsiString& text);

    TTimer CtTimer;     // the watchdog of a connection attempt
    TTimer ReLanTimer;  // the redial

    AnsiString Host;
    AnsiString Address;
    int Port = 0;
    const int StationNo;
    const LinkVariant Variant;

    // Created in this order and destroyed in the reverse one. ClientFun is replaced on every
    // redial and is null between a refused redial and the next one.
    std::unique_ptr<TRingBuffer> RxBuffer;
    std::unique_ptr<RealClientFun> ClientFun;
    std::unique_ptr<TPoeData> PoeData;
    std::unique_ptr<TTransFun> TransFun;

    // The pages, not owned; null until AttachFrames.
    PortStatusView* PortScr = nullptr;
    BoardSettingView* BoardSet = nullptr;
    StationListView* ClientStatus = nullptr;

    LinkState LanState = lsDisconnected;
    bool Displayed = false;
    int ModuleType = kInitialModuleType;  // the main window sets it
    int StationImage = 0;                 // the picture last reported

  private:
    void CtTimerTimer(TObject* Sender);
    void ReLanTimerTimer(TObject* Sender);
    void ArmWatchdog();
    int StationPicture() const;

    StationWindow& window_;
};
