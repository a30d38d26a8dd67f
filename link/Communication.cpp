#include "Communication.h"

#include "Exception.h"
#include "StationParts.h"

namespace {

// Error kinds from which on the link redials later instead of restarting the socket at once.
constexpr int kFirstRedialErrorKind = eeConnect;

}  // namespace

RealClientFun::RealClientFun(TFmComm* comm) : TFormClientFun(comm, comm->Variant), Comm(comm) {}

void RealClientFun::OnLanEvent(LinkState code, int detail) {
    Comm->LanEvent(code, detail);
}

void RealClientFun::ShowMsg(const AnsiString& text) {
    Comm->ShowStationMsg(text);
}

void RealClientFun::OnReceiveData(const unsigned char* bytes, int count) {
    // A read of over 600 bytes is refused whole by the ring and lost: a reply is far shorter,
    // so only a flood of stray bytes is that long, and the read still reset the no-reply count.
    Comm->RxBuffer->Write(bytes, count);
}

TFmComm::TFmComm(StationWindow& window, int index, const LinkVariant& variant)
    : TForm(nullptr),
      CtTimer(this),
      ReLanTimer(this),
      StationNo(index + 1),
      Variant(variant),
      RxBuffer(std::make_unique<TRingBuffer>(this)),
      ClientFun(std::make_unique<RealClientFun>(this)),
      PoeData(std::make_unique<TPoeData>(this, RxBuffer.get(), Variant)),
      TransFun(std::make_unique<TTransFun>(this, PoeData.get())),
      window_(window) {
    CtTimer.SetInterval(kWatchdogMs);
    ReLanTimer.SetInterval(kRedialMs);
    CtTimer.OnTimer = [this](TObject* sender) { CtTimerTimer(sender); };
    ReLanTimer.OnTimer = [this](TObject* sender) { ReLanTimerTimer(sender); };
}

TFmComm::~TFmComm() = default;

void TFmComm::AttachFrames(PortStatusView* portScr, BoardSettingView* boardSet,
                           StationListView* clientStatus) {
    PortScr = portScr;
    BoardSet = boardSet;
    ClientStatus = clientStatus;
    if (ClientStatus != nullptr) {
        ClientStatus->StationLED(StationNo, lsConnecting);
    }
    CtTimer.SetEnabled(false);
}

void TFmComm::SetLanParam(const AnsiString& host, const AnsiString& address, int port) {
    Host = host;
    Address = address;
    Port = port;
}

bool TFmComm::OpenLan(const AnsiString& host, const AnsiString& address, int port) {
    if (!ClientFun) {
        return false;
    }
    RxBuffer->Reset();
    SetLanParam(host, address, port);
    if (LanState != lsDisconnected && LanState != lsFailed) {
        return false;
    }
    if (!ClientFun->OpenSocket(host, address, port)) {
        return false;
    }
    ArmWatchdog();
    return true;
}

void TFmComm::CloseLan() {
    if (ClientFun) {
        ClientFun->CloseSocket();
    }
}

int TFmComm::SendData(const unsigned char* bytes, int count) {
    if (!ClientFun) {
        return -1;
    }
    return ClientFun->SendData(bytes, count);
}

void TFmComm::LanEvent(LinkState code, int detail) {
    CtTimer.SetEnabled(false);
    switch (code) {
        case lsDropLink:
            // The close delivers the disconnect, which reports; the drop itself does not.
            CloseLan();
            return;
        case lsDisconnected:
            StartReLan();
            break;
        case lsConnected:
            // A connected link needs no redial: a countdown armed before the connection was
            // made (say, when the watchdog ran out just before) would otherwise tear the
            // connection down.
            ReLanTimer.SetEnabled(false);
            RxBuffer->Reset();
            PoeData->ClearData();
            break;
        default:
            if (detail < kFirstRedialErrorKind) {
                RestartSocket();
                code = lsConnecting;
            } else {
                StartReLan();
                code = lsFailed;
            }
            break;
    }
    LanState = code;
    UpdateStationImage();
    window_.SetStationState(StationNo, LanState);
}

void TFmComm::StartReLan() {
    ReLanTimer.SetInterval(kRedialMs);
    ReLanTimer.SetEnabled(true);
    HideStation();
}

void TFmComm::RestartSocket() {
    if (!ClientFun) {
        return;
    }
    CtTimer.SetEnabled(false);
    ClientFun->ReopenSocket();
    ArmWatchdog();
    // The new attempt, guarded by the watchdog, takes the place of a redial that the nested
    // disconnect of the old connection armed; that redial would destroy it.
    ReLanTimer.SetEnabled(false);
}

void TFmComm::ShowStation() {
    if (LanState != lsConnected) {
        return;
    }
    Displayed = true;
    if (PortScr != nullptr) {
        PortScr->ClearDisplay();
    }
    // Both pages and the module type box follow the module type together.
    const auto layOut = [this] {
        if (PortScr != nullptr) {
            PortScr->SetModuleType(ModuleType);
        }
        if (BoardSet != nullptr) {
            BoardSet->SetModuleType(ModuleType);
        }
        window_.ShowModuleItem(ModuleType - 1);
    };
    if (Variant.ShowStationLaysOutFirst) {
        layOut();
    }
    if (BoardSet != nullptr) {
        BoardSet->SetBoardData(PoeData.get());
    }
    if (PortScr != nullptr) {
        PortScr->SetBoardData(PoeData.get());
    }
    if (!Variant.ShowStationLaysOutFirst) {
        layOut();
    }
    PoeData->GetBoardPending = true;
    PoeData->GetBoardTries = Variant.ShownBoardStatusTries;
}

int TFmComm::StationPicture() const {
    if (LanState != lsConnected) {
        return kPictureOrange;
    }
    switch (PoeData->PortScrInfo.SysPowerMode) {
        case kPowerGood:
            return kPictureGreen;
        case kPowerFault:
            return kPictureRed;
        default:
            // Not worked out yet (no port status reply since the connection was made): the
            // station still shows as not ready.
            return kPictureOrange;
    }
}

void TFmComm::UpdateStationImage() {
    const int picture = StationPicture();
    if (picture == StationImage) {
        return;
    }
    StationImage = picture;
    window_.SetStationImage(StationNo, picture);
}

void TFmComm::ShowStationMsg(const AnsiString& text) {
    window_.AddStatusLine(StationMessageLine(Variant, StationNo, text));
}

void TFmComm::ArmWatchdog() {
    CtTimer.SetInterval(kWatchdogMs);
    CtTimer.SetEnabled(true);
}

void TFmComm::CtTimerTimer(TObject*) {
    window_.AddStatusLine(WatchdogLine(Variant, StationNo));
    LanEvent(lsFailed, eeConnect);
}

void TFmComm::ReLanTimerTimer(TObject*) {
    ReLanTimer.SetInterval(kRedialMs);
    ReLanTimer.SetEnabled(false);
    ClientFun.reset();
    ClientFun = std::make_unique<RealClientFun>(this);
    bool opened = false;
    try {
        opened = OpenLan(Host, Address, Port);
    } catch (const ESocketError&) {
        // The system would not even start the attempt: treated as a refused opening, so
        // the link keeps redialling.
        opened = false;
    }
    if (!opened) {
        ClientFun.reset();
        ReLanTimer.SetEnabled(true);
    }
}
