/*
 * Gives the link's ring, board data and transmitter their link-side behaviour, each reaching its
 * link through Comm: every append runs the reply parser, whose replies set the system power mode,
 * the station picture, the shown pages and the status log, while settings and frames go out
 * through the link.
 */
#include "StationParts.h"

#include "Communication.h"
#include "Generalfun.h"
#include "StationFacts.h"

void TRingBuffer::OnOverflow(int) {}

void TRingBuffer::OnDataIn(int) {
    Comm->PoeData->ReceiveData();
}

void TPoeData::OnPortStatus(PORTSCRINFO* info) {
    bool anyGood = false;
    bool anyFault = false;
    for (const int led : CountedPowerLeds(Comm->ModuleType)) {
        const int code = info->PowerLed[led];
        anyGood = anyGood || code == kPowerGood;
        anyFault = anyFault || code == kPowerFault;
    }
    // Fault wins over good; when every counted code is absent, SysPowerMode keeps its earlier
    // value.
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
    if (Comm->LanState != lsConnected) {
        return -1;
    }
    int result = -1;
    // Only -1 repeats a send; a 0 ends the loop at once but is still reported as a failure below.
    for (int attempt = 0; attempt < kSendAttempts && result == -1; ++attempt) {
        result = Comm->SendData(bytes, count);
    }
    if (result == -1 || result == 0) {
        ShowMsg(TransmitFailText(Comm->Variant, Comm->StationNo));
    }
    return result;
}
