// What the station side and the operator side both know of the stations: how many there are,
// the states of a station link, the power codes of the board status, and which power supplies
// count for each module type. Defined here once; the operator side includes this header.
#pragma once

#include <span>

// The program supervises up to kStations stations; station numbers run 1..kStations, indexes
// 0..kStations - 1.
constexpr int kStations = 8;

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

// The PORTSCRINFO::PowerLed entries of the supplies that a module type (1..3) has: module 1's
// 48 V, fan and 3.3 V, then module 2's 48 V and fan, then module 3's 48 V. They are the ones
// that the system power mode counts and that the port status page draws. None for another type.
std::span<const int> CountedPowerLeds(int moduleType);
