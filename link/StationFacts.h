// What the station side and the operator side both know of the stations: how many there are,
// their ports and module types, the frame marks, the states of a station link, the power codes
// of the board status and where each supply's code lies, and which power supplies count for
// each module type. Defined here once; the operator side includes this header.
#pragma once

#include <span>

// The program supervises up to kStations stations; station numbers run 1..kStations, indexes
// 0..kStations - 1.
constexpr int kStations = 8;

// A station has kPorts PoE ports; index i is port i + 1. Its board settings go out one group of
// kGroupPorts ports at a time, groups 1..kPorts / kGroupPorts.
constexpr int kPorts = 24;
constexpr int kGroupPorts = 8;

// Module types 1..3: a station of type t carries t groups of ports, so type 3 has all 24.
constexpr int kMinModuleType = 1;
constexpr int kMaxModuleType = 3;
constexpr int kModuleType24Ports = kMaxModuleType;
constexpr bool IsModuleType(int moduleType) {
    return moduleType >= kMinModuleType && moduleType <= kMaxModuleType;
}
constexpr int PortsOfModuleType(int moduleType) {
    return kGroupPorts * moduleType;
}

// Every frame, request or reply, begins with these bytes and ends with the end mark.
inline constexpr unsigned char kFrameHeader[] = {0x7F, 0xAA, 0x5A};
constexpr int kFrameHeaderBytes = 3;
constexpr unsigned char kFrameEndMark = 0x55;

// The states of a station link (TFmComm::LanState); its socket client reports its events with
// the same numbers. lsDropLink is only an event (drop the connection) and is never stored.
enum LinkState : int {
    lsDropLink = -2,
    lsFailed = -1,
    lsDisconnected = 0,
    lsConnecting = 1,
    lsConnected = 2,
};

// A power code of PORTSCRINFO::PowerLed and PORTSCRINFO::SysPowerMode. The port status page
// draws each with the LED picture of the same index (grey, green, red).
constexpr int kPowerAbsent = 0;  // no such module, or the mode not yet worked out
constexpr int kPowerGood = 1;
constexpr int kPowerFault = 2;

// The PORTSCRINFO::PowerLed entry of each power supply: [module 1..3 - 1][supply].
enum PowerSupply : int { kSupply48V = 0, kSupplyFan = 1, kSupply3V3 = 2 };
inline constexpr int kPowerLedOf[3][3] = {{0, 1, 6}, {2, 3, 7}, {4, 5, 8}};

// The PORTSCRINFO::PowerLed entries of the supplies that a module type (1..3) has: module 1's
// 48 V, fan and 3.3 V, then module 2's 48 V and fan, then module 3's 48 V. They are the ones
// that the system power mode counts and that the port status page draws. None for another type.
std::span<const int> CountedPowerLeds(int moduleType);
