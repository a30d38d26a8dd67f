#include "StationParts.h"

#include "Communication.h"
#include "Generalfun.h"

namespace {

constexpr int kPowerGood = 1;
constexpr int kPowerFault = 2;

// PORTSCRINFO::PowerLed entries that count for the system power mode: module 1's 48 V, fan
// and 3.3 V, then module 2's 48 V and fan, then module 3's 48 V.
constexpr int kCountedPowerLeds[] = {0, 1, 6, 2, 3, 4};

int CountedPowerLeds(int moduleType) {
    switch (moduleType) {
        case 1:
            return 3;
        case 2:
            return 5;
        case 3:
            return 6;
        default:
            return 0;
    }
}

}  // namespace

void TRingBuffer::OnOverflow(int) {}

void TRingBuffer::OnDataIn(int) {
    Comm->PoeData->ReceiveData();
}

void TPoeData::OnPortStatus(PORTSCRINFO* info) {
    bool anyGood = false;
    bool anyFault = false;
    const int counted = CountedPowerLeds(Comm->ModuleType);
    for (int i = 0; i < counted; ++i) {
        const int code = info->PowerLed[kCountedPowerLeds[i]];
        anyGood = anyGood || code == kPowerGood;
        anyFault = anyFault || code == kPowerFault;
    }
    if (anyFault) {
        info->SysPowerMode = kPowerFault;
    } else if (anyGood) {
        info->SysPowerMode = kPowerGood;
    }
    Comm->UpdateStationImage();
    if (Comm->Displayed && Comm->PortScr != nullptr) {
        Comm->PortScr->Refresh();
    }
}

void TPoeData::OnBoardConfig(BOARDSETINFO*) {
    if (Comm->Displayed && Comm->BoardSet != nullptr) {
        Comm->BoardSet->LoadFromBoard();
    }
}

void TPoeData::ShowMsg(const AnsiString& text) {
    Comm->ShowStationMsg(text);
}

int TPoeData::SendBoardSetting(int group, const int* modes, int disc0, int disc1) {
    return Comm->TransFun->SendBoardSetting(group, modes, disc0, disc1);
}

int TPoeData::SendFactorySetting() {
    return Comm->TransFun->SendFactorySetting();
}

void TTransFun::ShowMsg(const AnsiString& text) {
    Comm->ShowStationMsg(text);
}

int TTransFun::Transmit(const unsigned char* bytes, int count) {
    if (Comm->LanState != TFmComm::lsConnected) {
        return -1;
    }
    int result = -1;
    for (int attempt = 0; attempt < kSendAttempts && result == -1; ++attempt) {
        result = Comm->SendData(bytes, count);
    }
    if (result == -1 || result == 0) {
        ShowMsg(TransmitFailText(Comm->StationNo));
    }
    return result;
}
