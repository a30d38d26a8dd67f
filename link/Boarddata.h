// One station's board data: its board configuration, the display record that the port status
// page draws, the packed bytes of the last board setting, and the requests that wait for the
// poll timer with the sends each has left. It also holds the reply parser, which reads the
// station's receive ring and writes its results here.
//
// The link's subclass implements the five virtual operations; the base's hooks and ShowMsg do
// nothing. Texts handed to ShowMsg carry no station prefix.
#pragma once

#include "AnsiString.h"
#include "Generalfun.h"
#include "StationFacts.h"

class csRingBuffer;

// The board configuration of 24 ports; index i is port i + 1. Values are stored as handed in.
struct BOARDSETINFO {
    int PortMode[kPorts];      // 0 Shut Down, 1 Auto, 2 Force (-1: the page had nothing selected)
    int AcDisconnect[kPorts];  // 0 off, 1 on
    int DcDisconnect[kPorts];  // 0 off, 1 on
};

// The two-bit code of a port mode in the board setting command and the board configuration
// reply: Auto 3, Force 1, Shut Down (and anything else) 0. A code of 2 reads as Shut Down.
int WireModeCode(int portMode);
int PortModeOfWireCode(int code);

// What the port status page draws; index i of the port arrays is port i + 1.
struct PORTSCRINFO {
    // 0 module absent, 1 good, 2 fault. 0/1: module 1 48 V and fan, 2/3: module 2 48 V and
    // fan, 4: module 3 48 V, 5: module 3 second picture, 6: module 1 3.3 V, 7/8: modules 2 and
    // 3 3.3 V. Entries 5, 7 and 8 are always 0.
    int PowerLed[9];
    int SysPowerMode;        // 0 not set, 1 good, 2 fault
    int PortLed[kPorts];     // 0 grey, 1 green, 2 red, 3 orange
    int PortClass[kPorts];   // 0..15
    int PortDetect[kPorts];  // 0..15
};

class csBoardData {
  public:
    static constexpr int kDataBytes = 100;  // the largest Data area of a reply

    // Takes the tries and the error-log routine of `variant`.
    explicit csBoardData(csRingBuffer* ring, const LinkVariant& variant = LinkVariant{});
    virtual ~csBoardData() = default;

    // Virtual operations, in slot order: the order of the virtual table, which every subclass
    // and test double follows when it lists its overrides; nothing depends on it at run time.
    // After a port status reply, with this object's PortScrInfo. Does nothing here.
    virtual void OnPortStatus(PORTSCRINFO* info);
    // After a board configuration reply, FactorySetting and SetBoardConfig, with this object's
    // BoardConfig. Does nothing here.
    virtual void OnBoardConfig(BOARDSETINFO* config);
    // An operator message. Does nothing here.
    virtual void ShowMsg(const AnsiString& text);
    // Sends the packed board setting: `modes` points to SetMode[0], with SetMode[1] right
    // after it.
    virtual int SendBoardSetting(int group, const int* modes, int disc0, int disc1) = 0;
    virtual int SendFactorySetting() = 0;

    // Both records = 0; the board setting bytes, the marks and the tries keep their values.
    void ClearData();
    PORTSCRINFO* GetPortScrInfo() { return &PortScrInfo; }
    BOARDSETINFO* GetBoardConfig() { return &BoardConfig; }

    // Stores group 1..3 of eight ports (arrays of 8), packs the four setting bytes and marks
    // BOARD SETTING pending. -1 (and nothing changed, an ErrorLog text) for another group.
    int BoardDataSetting(int group, const int* modes, const int* ac, const int* dc);
    // Factory defaults (Auto, AC on, DC off) for the first 8 (type 1), 16 (type 2) or 24
    // ports; OnBoardConfig; marks FACTORY SETTING pending.
    void FactorySetting(int moduleType);
    // Copies three arrays of 24 into BoardConfig, then OnBoardConfig. Marks and sends nothing.
    void SetBoardConfig(const int* modes, const int* ac, const int* dc);
    // SendBoardSetting with SetGroup, SetMode (both mode bytes), SetDisc0 and SetDisc1.
    int TransBoardSetting();

    // The reply parser: accepts at most one frame from RxBuffer and applies it. Runs after
    // every append to the ring.
    void ReceiveData();
    // Class (high four bits) and detection (low four bits) codes of the 24 ports from 24 Data
    // bytes. Does nothing without Data.
    static void DecodePortInfo(const unsigned char* data, PORTSCRINFO* info);
    // Modes and AC/DC Disconnect flags of the 24 ports from 12 Data bytes. Does nothing
    // without Data.
    static void DecodeBoardConfig(const unsigned char* data, BOARDSETINFO* config);

    const LinkVariant Variant;
    csRingBuffer* RxBuffer;  // not owned
    BOARDSETINFO BoardConfig{};
    PORTSCRINFO PortScrInfo{};
    // The last packed board setting; only the lowest byte of each goes on the wire.
    int SetGroup = 0;
    // The mode bytes of the group's ports 1-4 (SetMode[0]) and 5-8 (SetMode[1]). One array,
    // so that the transmitter may read the second through a pointer to the first.
    int SetMode[2] = {};
    int SetDisc0 = 0;  // disconnect byte of the group's ports 1-4
    int SetDisc1 = 0;  // disconnect byte of ports 5-8
    // Requests waiting for the poll timer and the sends each has left; a reply clears both.
    bool GetBoardPending = false;
    bool FactoryPending = false;
    bool BoardSetPending = false;
    int GetBoardTries = 0;
    int FactoryTries = 0;
    int BoardSetTries = 0;
};
