// The main window's share of running the stations: connecting and disconnecting them all, the
// links' state reports, the shown station, the module type box and the poll timer.
#include "Boarddata.h"
#include "Communication.h"
#include "Exception.h"
#include "FrameBoardSetting.h"
#include "FramePortScreen.h"
#include "LanMain.h"
#include "StationParts.h"
#include "Transmit.h"
#include "fmClientStatus.h"

// Set from the build's variant when the main window is built.
int StationChangeInterval = 0;
int PollStation = 0;

void TFormLanMain::ConnectAll() {
    BitbnConnect->SetVisible(false);
    bitbnDisconnect->SetVisible(true);
    GUICONNECT1->SetEnabled(false);
    GUIDISCONNECT1->SetEnabled(true);
    SetStationListLocked(true);
    AddStatusLine("Connect all server");
    for (int i = 0; i < kStations; ++i) {
        bool created = false;
        try {
            const AnsiString portText = FrameClientStatus->PortEd[i]->Text();
            const int port = portText.empty() ? 0 : StrToInt(portText);
            const AnsiString address = FrameClientStatus->AddressEd[i]->Text();
            if (address.empty() || port == 0 || StationComm[i]) {
                continue;
            }
            StationComm[i] = std::make_unique<TFmComm>(*this, i, variant_.Link);
            created = true;
            StationComm[i]->ModuleType = ModuleType[i];
            StationComm[i]->AttachFrames(TfmPortScr, TfmBoardSet, FrameClientStatus);
            if (!StationComm[i]->OpenLan("", address, port)) {
                AddStatusLine("Can't open Lan: " + IntToStr(i + 1));
                DeleteLink(i);
            }
        } catch (const Exception&) {
            // A port text that is no number (EConvertError), or an attempt that cannot even be
            // started (ESocketError).
            AddStatusLine("Can't open Lan: " + IntToStr(i + 1));
            if (created) {
                DeleteLink(i);
            }
        }
    }
}

void TFormLanMain::DisconnectAll() {
    BitbnConnect->SetVisible(true);
    bitbnDisconnect->SetVisible(false);
    GUICONNECT1->SetEnabled(true);
    GUIDISCONNECT1->SetEnabled(false);
    SetStationListLocked(false);
    CurComm = nullptr;
    AddStatusLine("Disconnect all server");
    for (int i = 0; i < kStations; ++i) {
        StationState[i] = lsDisconnected;
        FrameClientStatus->StationLED(i + 1, lsDisconnected);
        ReleaseStationButton(i);
        DeleteLink(i);
    }
    TfmPortScr->ClearDisplay();
    TfmBoardSet->ResetControls();
    ShowStationFunctions(false);
    ResetStationImages();
}

void TFormLanMain::SetStationListLocked(bool locked) {
    if (variant_.LocksStationList) {
        FrameClientStatus->bnEdit->SetEnabled(!locked);
    }
}

// The link is deleted only here, from the window's own handlers, never inside a link's call.
void TFormLanMain::DeleteLink(int index) {
    if (CurComm == StationComm[index].get()) {
        CurComm = nullptr;
    }
    StationComm[index].reset();
}

void TFormLanMain::DeleteAllLinks() {
    for (int i = 0; i < kStations; ++i) {
        DeleteLink(i);
    }
}

void TFormLanMain::ReleaseStationButton(int index) {
    StationBtn[index]->SetEnabled(false);
    StationBtn[index]->SetDown(false);
}

// Reports nest: one failure can report 0, 1 and 0 inside each other, also inside a poll tick's
// send, so each report acts only on the state it carries.
void TFormLanMain::SetStationState(int nStation, LinkState state) {
    const int index = nStation - 1;
    StationState[index] = state;
    FrameClientStatus->StationLED(nStation, state);
    if (state == lsConnected) {
        AnyStationActive = true;
        ShowStationFunctions(true);
        StationBtn[index]->SetEnabled(true);
        if (CurComm == nullptr) {
            CurStation = index;
            StationBtn[index]->SetDown(true);
            SelectStation(CurStation);
        }
        return;
    }
    ReleaseStationButton(index);
    if (index == CurStation) {
        CurComm = nullptr;
        if (state != lsConnecting) {
            TfmPortScr->ClearDisplay();
            TfmBoardSet->ResetControls();
        }
        SelectStation(CurStation);
    }
    if (state == lsConnecting) {
        return;
    }
    AnyStationActive = false;
    for (int reported : StationState) {
        AnyStationActive = AnyStationActive || reported == lsConnecting || reported == lsConnected;
    }
    if (!AnyStationActive) {
        ShowStationFunctions(false);
    }
}

void TFormLanMain::SelectStation(int index) {
    TFmComm* link = StationComm[index].get();
    if (StationState[index] != lsConnected || link == nullptr) {
        StationBtn[index]->SetDown(false);
        return;
    }
    if (CurComm != nullptr) {
        CurComm->HideStation();
    }
    CurStation = index;
    CurComm = link;
    CurComm->ShowStation();
}

void TFormLanMain::SetStationImage(int nStation, int picture) {
    ImageList1->GetBitmap(picture, IconBitmap.get());
    StationImg[nStation - 1]->SetPicture(*IconBitmap);
}

void TFormLanMain::InitStationArrays() {
    for (int i = 0; i < kStations; ++i) {
        StationBtn[i] = bnLanSec[i];
        StationImg[i] = ImageStation[i];
        StationBtn[i]->SetEnabled(false);
    }
}

void TFormLanMain::ResetStationImages() {
    InitStationArrays();
    if (!IconBitmap) {
        IconBitmap = std::make_unique<TBitmap>();
    }
    ImageList1->GetBitmap(kPictureGrey, IconBitmap.get());
    for (TImage* icon : StationImg) {
        icon->SetPicture(*IconBitmap);
    }
}

void TFormLanMain::bnLanSec1Click(TObject* Sender) {
    SelectStation(dynamic_cast<TControl&>(*Sender).Tag);
}

void TFormLanMain::cmModuleChange(TObject*) {
    const int item = cmModule->ItemIndex();
    if (item < 0) {
        // A typed text that names no item is no module type; the saved one stays.
        return;
    }
    const int moduleType = item + 1;
    ModuleType[CurStation] = moduleType;
    if (CurComm == nullptr) {
        return;
    }
    CurComm->ModuleType = moduleType;
    if (variant_.ModuleChangeShowsStationAgain) {
        CurComm->ShowStation();
        return;
    }
    TfmPortScr->SetModuleType(moduleType);
    TfmBoardSet->SetModuleType(moduleType);
}

// The program's main loop beside the message loop: one slot per tick, one command per visit
// of a connected station, so the load does not grow with the number of stations.
void TFormLanMain::TimerGetOtherPortTimer(TObject*) {
    PollStation = PollStation + 1;
    if (PollStation >= kStations) {
        PollStation = 0;
    }
    TFmComm* link = StationComm[PollStation].get();
    if (StationState[PollStation] == lsConnected && link != nullptr) {
        SendNextCommand(*link);
    }
    TimerGetOtherPort->SetInterval(static_cast<unsigned>(StationChangeInterval));
}

// The link's reports may arrive inside these sends; nothing of the link is touched afterwards.
void TFormLanMain::SendNextCommand(TFmComm& link) {
    csBoardData& board = *link.PoeData;
    if (board.FactoryPending) {
        link.TransFun->SendFactorySetting();
    } else if (board.BoardSetPending) {
        board.TransBoardSetting();
    } else if (board.GetBoardPending) {
        link.TransFun->SendGetBoardStatus();
    } else {
        link.TransFun->SendGetPortStatus();
    }
}

bool TFormLanMain::ShownStationConnected() const {
    return CurComm != nullptr && CurComm->LanState == lsConnected;
}

AnsiString TFormLanMain::RequestLine(const char* text) const {
    return StationMessageLine(variant_.Link, CurComm->StationNo, text);
}

void TFormLanMain::bnGetPortClick(TObject*) {
    Page1->SetActivePageIndex(kPagePortStatus);
    if (ShownStationConnected()) {
        AddStatusLine(RequestLine("Send GET PORT STATUS command!"));
    }
}

void TFormLanMain::bnGetBoardClick(TObject*) {
    Page1->SetActivePageIndex(kPageBoardStatus);
    if (!ShownStationConnected()) {
        return;
    }
    CurComm->PoeData->GetBoardPending = true;
    CurComm->PoeData->GetBoardTries = variant_.GetBoardTries;
    TfmBoardSet->DisableEdit();
    AddStatusLine(RequestLine("Sent GET BOARD STATUS command!"));
}

void TFormLanMain::bnConnectClick(TObject*) {
    ConnectAll();
}
void TFormLanMain::bnDisConnectClick(TObject*) {
    DisconnectAll();
}
void TFormLanMain::GUICONNECT1Click(TObject* Sender) {
    bnConnectClick(Sender);
}
void TFormLanMain::GUIDISCONNECT1Click(TObject* Sender) {
    bnDisConnectClick(Sender);
}
void TFormLanMain::BitbnConnectClick(TObject*) {
    ConnectAll();
}

void TFormLanMain::bitbnDisconnectClick(TObject*) {
    DisconnectAll();
    bitbnDisconnect->SetVisible(false);
    BitbnConnect->SetVisible(true);
}

void TFormLanMain::PortStatus1Click(TObject* Sender) {
    bnGetPortClick(Sender);
}
void TFormLanMain::BitBtnPortStatusClick(TObject* Sender) {
    bnGetPortClick(Sender);
}
void TFormLanMain::GetBoardStatus1Click(TObject* Sender) {
    bnGetBoardClick(Sender);
}
void TFormLanMain::BitBtnBoardSetClick(TObject* Sender) {
    bnGetBoardClick(Sender);
}
