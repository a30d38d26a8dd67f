/*
 * Packs board settings into the bytes that the board setting command carries, and keeps the board
 * configuration record up to date. BoardDataSetting copies one group of eight ports into
 * BoardConfig and packs them into two mode bytes and two disconnect bytes (SetMode, SetDisc0,
 * SetDisc1). It then arms the pending mark and its tries. TransBoardSetting later hands those
 * stored bytes to the subclass's SendBoardSetting. FactorySetting and SetBoardConfig write
 * BoardConfig directly and report it through OnBoardConfig.
 */
#include "Boarddata.h"

#include <algorithm>

namespace {

constexpr int kModeShutDown = 0;
constexpr int kModeAuto = 1;
constexpr int kModeForce = 2;
constexpr int kWireAuto = 3;
constexpr int kWireForce = 1;
constexpr int kWireShutDown = 0;
constexpr int kErrorTextBytes = 80;

// Four ports' modes, the first in bits 0-1.
int PackModes(const int* modes) {
    int packed = 0;
    for (int k = 0; k < 4; ++k) {
        // Two bits per port, the first port lowest: modes {1,2,0,1} give codes 3,1,0,3, so 3 |
        // 1<<2 | 0<<4 | 3<<6 = 199.
        packed |= WireModeCode(modes[k]) << (2 * k);
    }
    return packed;
}

// Four ports' DC flags in bits 0-3 and AC flags in bits 4-7, the first port lowest.
int PackDisconnects(const int* ac, const int* dc) {
    int packed = 0;
    for (int k = 0; k < 4; ++k) {
        // Only bit 0 of each flag is used, so a flag of 2 packs as off: ac {1,0,0,1} and dc
        // {0,1,0,0} give 2 | 16 | 128 = 146.
        packed |= (dc[k] & 1) << k;
        packed |= (ac[k] & 1) << (4 + k);
    }
    return packed;
}

// Any other type counts as one of all 24 ports.
int FactoryPorts(int moduleType) {
    return PortsOfModuleType(IsModuleType(moduleType) ? moduleType : kModuleType24Ports);
}

}  // namespace

int WireModeCode(int portMode) {
    if (portMode == kModeAuto) {
        return kWireAuto;
    }
    // Any mode other than 1 or 2, including the page's -1, goes out as Shut Down.
    return portMode == kModeForce ? kWireForce : kWireShutDown;
}

int PortModeOfWireCode(int code) {
    if (code == kWireAuto) {
        return kModeAuto;
    }
    return code == kWireForce ? kModeForce : kModeShutDown;
}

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
    // The group is checked before anything is written, so a rejected call leaves BoardConfig and
    // the packed bytes as they were.
    if (group < 1 || group > kPorts / kGroupPorts) {
        Variant.ErrorLog(
            FormatText(kErrorTextBytes, "Error: BoardDataSetting(),Group= %d", group).c_str());
        return -1;
    }
    // Group 2 gives first = 8, so ports 9 to 16 (indices 8 to 15) are overwritten.
    const int first = kGroupPorts * (group - 1);
    SetGroup = group;
    std::copy(modes, modes + kGroupPorts, BoardConfig.PortMode + first);
    std::copy(ac, ac + kGroupPorts, BoardConfig.AcDisconnect + first);
    std::copy(dc, dc + kGroupPorts, BoardConfig.DcDisconnect + first);
    SetMode[0] = PackModes(modes);
    // The second byte packs the group's ports 5 to 8, which sit four entries on in the same
    // eight-entry arrays.
    SetMode[1] = PackModes(modes + 4);
    SetDisc0 = PackDisconnects(ac, dc);
    SetDisc1 = PackDisconnects(ac + 4, dc + 4);
    // The tries are loaded before the pending mark is set, so the poll timer never sees the mark
    // without a count.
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
    // The subclass sees the defaults before the request is marked pending.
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
    return SendBoardSetting(SetGroup, SetMode, SetDisc0, SetDisc1);
}
