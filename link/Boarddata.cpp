#include "Boarddata.h"

#include <algorithm>

namespace {

constexpr int kModeAuto = 1;
constexpr int kModeForce = 2;
// Two-bit mode codes of the board setting command.
constexpr int kWireAuto = 3;
constexpr int kWireForce = 1;
constexpr int kWireShutDown = 0;
constexpr int kErrorTextBytes = 80;

int WireMode(int mode) {
    if (mode == kModeAuto) {
        return kWireAuto;
    }
    return mode == kModeForce ? kWireForce : kWireShutDown;
}

// Four ports' modes, the first in bits 0-1.
int PackModes(const int* modes) {
    int packed = 0;
    for (int k = 0; k < 4; ++k) {
        packed |= WireMode(modes[k]) << (2 * k);
    }
    return packed;
}

// Four ports' DC flags in bits 0-3 and AC flags in bits 4-7, the first port lowest.
int PackDisconnects(const int* ac, const int* dc) {
    int packed = 0;
    for (int k = 0; k < 4; ++k) {
        packed |= (dc[k] & 1) << k;
        packed |= (ac[k] & 1) << (4 + k);
    }
    return packed;
}

int FactoryPorts(int moduleType) {
    if (moduleType == 1) {
        return 8;
    }
    return moduleType == 2 ? 16 : 24;
}

}  // namespace

csBoardData::csBoardData(csRingBuffer* ring, const LinkVariant& variant)
    : Variant(variant), RxBuffer(ring) {
    ClearData();
}

void csBoardData::OnPortStatus(PORTSCRINFO*) {}

void csBoardData::OnBoardConfig(BOARDSETINFO*) {}

void csBoardData::ShowMsg(const AnsiString&) {}

void csBoardData::ClearData() {
    BoardConfig = BOARDSETINFO{};
    PortScrInfo = PORTSCRINFO{};
}

int csBoardData::BoardDataSetting(int group, const int* modes, const int* ac, const int* dc) {
    if (group < 1 || group > 3) {
        Variant.ErrorLog(
            FormatText(kErrorTextBytes, "Error: BoardDataSetting(),Group= %d", group).c_str());
        return -1;
    }
    const int first = kGroupPorts * (group - 1);
    SetGroup = group;
    std::copy(modes, modes + kGroupPorts, BoardConfig.PortMode + first);
    std::copy(ac, ac + kGroupPorts, BoardConfig.AcDisconnect + first);
    std::copy(dc, dc + kGroupPorts, BoardConfig.DcDisconnect + first);
    SetMode0 = PackModes(modes);
    SetMode1 = PackModes(modes + 4);
    SetDisc0 = PackDisconnects(ac, dc);
    SetDisc1 = PackDisconnects(ac + 4, dc + 4);
    BoardSetTries = Variant.BoardSetTries;
    BoardSetPending = true;
    ShowMsg("Send BOARD SETTING command!");
    return 1;
}

void csBoardData::FactorySetting(int moduleType) {
    const int ports = FactoryPorts(moduleType);
    std::fill(BoardConfig.PortMode, BoardConfig.PortMode + ports, kModeAuto);
    std::fill(BoardConfig.AcDisconnect, BoardConfig.AcDisconnect + ports, 1);
    std::fill(BoardConfig.DcDisconnect, BoardConfig.DcDisconnect + ports, 0);
    OnBoardConfig(&BoardConfig);
    FactoryPending = true;
    FactoryTries = Variant.FactoryTries;
    ShowMsg("Sent Factory setting!!");
}

void csBoardData::SetBoardConfig(const int* modes, const int* ac, const int* dc) {
    std::copy(modes, modes + kPorts, BoardConfig.PortMode);
    std::copy(ac, ac + kPorts, BoardConfig.AcDisconnect);
    std::copy(dc, dc + kPorts, BoardConfig.DcDisconnect);
    OnBoardConfig(&BoardConfig);
}

int csBoardData::TransBoardSetting() {
    return SendBoardSetting(SetGroup, &SetMode0, SetDisc0, SetDisc1);
}
