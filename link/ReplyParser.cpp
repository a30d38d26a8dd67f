// The reply parser of a station: cuts the bytes waiting in the receive ring into reply frames,
// checks them and applies the first good one to the board data.
//
// A reply: 7F AA 5A, Size1, Size2 (N), CommandType, PortNum (N >= 2), N - 2 Data bytes,
// Status1..Status10, CheckSum (of the N bytes from CommandType on), EndMark 0x55.
#include <algorithm>
#include <iterator>

#include "Boarddata.h"
#include "Ringbuf.h"
#include "StationFacts.h"

namespace {

constexpr int kPeekBytes = kFrameHeaderBytes + 2;  // the header, Size1 and Size2
// Header, two size bytes, ten status bytes, CheckSum and EndMark around the N counted bytes.
constexpr int kFrameOverhead = 17;
// CommandType and PortNum ahead of the Data area.
constexpr int kMaxSize2 = csBoardData::kDataBytes + 2;
constexpr int kStatusBytes = 10;
constexpr int kPortDataBytes = kPorts;  // one byte a port
constexpr int kConfigDataBytes = 12;

// Why an attempt failed, as the status log reports it. A short take can only happen for a
// frame whose Size2 is 0, which is taken one byte further than awaited.
enum FrameError {
    kNoError = 0,
    kShortSizes = 1,
    kShortData = 2,
    kShortPortLeds = 3,
    kShortPower = 4,
    kShortModules = 5,
    kShortStatus10 = 6,
    kShortCheckSum = 8,
    kShortEndMark = 9,
    kBadEndMark = 10,
    kBadCheckSum = 11,
    kShortPortNum = 12,
    kShortHeader = 13,
    // Size2 over 102: more Data than the Data area holds. The header is taken and the search
    // goes on behind it.
    kOversized = 14,
};

enum ReplyCode : unsigned char {
    RSP_PORT_STATUS = 0xA2,
    RSP_SET_CONFIGURATION = 0xA4,
    RSP_SET_PUSHBUTTON = 0xA5,
    RSP_FACTORY_SETTING = 0xA6,
    RSP_READ_CONFIGURATION = 0xA7,
    RSP_TEST_SRAM = 0xB0,
    RSP_TEST_LED = 0xB1,
    RSP_TEST_I2C = 0xB2,
};

// The places of the fields in a frame, from the header on.
constexpr int kCommandTypeAt = 5;  // the first of the N counted bytes
constexpr int kPortNumAt = 6;
constexpr int kDataAt = 7;
// The largest frame taken: the header, the two size bytes, CommandType, PortNum, the whole
// Data area, the status bytes, CheckSum and EndMark.
constexpr int kMaxFrameBytes = kMaxSize2 + kFrameOverhead;

// One frame as taken from the ring, from the header on, its fields named by their places.
struct ReplyFrame {
    int Size2 = 0;
    unsigned char Bytes[kMaxFrameBytes];

    // CommandType is taken even when Size2 is 0, so the counted bytes always include it.
    int Counted() const { return Size2 == 0 ? 1 : Size2; }
    int Length() const { return Counted() + kFrameOverhead; }
    unsigned char CommandType() const { return Bytes[kCommandTypeAt]; }
    // PortNum, or -1 when the reply is too short to carry one.
    int Result() const { return Size2 >= 2 ? Bytes[kPortNumAt] : -1; }
    int DataBytes() const { return Size2 >= 3 ? Size2 - 2 : 0; }
    const unsigned char* Data() const { return Bytes + kDataAt; }
    const unsigned char* Status() const { return Bytes + kCommandTypeAt + Counted(); }
    unsigned char CheckSum() const { return Status()[kStatusBytes]; }
    unsigned char EndMark() const { return Status()[kStatusBytes + 1]; }
};

// The frame's fields in the order they are read, each with the error that reports it missing.
// Returns the error of the first field that `taken` bytes do not cover whole.
FrameError ShortTakeError(int size2, int taken) {
    struct Field {
        int bytes;
        FrameError error;
    };
    const Field fields[] = {
        {kFrameHeaderBytes, kShortHeader},
        {3, kShortSizes},  // Size1, Size2, CommandType
        {size2 >= 2 ? 1 : 0, kShortPortNum},
        {size2 >= 3 ? size2 - 2 : 0, kShortData},
        {6, kShortPortLeds},  // Status1..Status6
        {2, kShortPower},     // Status7, Status8
        {1, kShortModules},   // Status9
        {1, kShortStatus10},
        {1, kShortCheckSum},
        {1, kShortEndMark},
    };
    int end = 0;
    for (const Field& field : fields) {
        end += field.bytes;
        if (taken < end) {
            return field.error;
        }
    }
    return kNoError;
}

// Takes the frame from the header on. Only a frame whose Size2 is 0 can come short: its
// CommandType is taken although its 17 awaited bytes do not count it. What came stays taken.
FrameError TakeFrame(csRingBuffer& ring, ReplyFrame& frame) {
    const int taken = ring.Read(frame.Bytes, frame.Length());
    return taken < frame.Length() ? ShortTakeError(frame.Size2, taken) : kNoError;
}

// The sum modulo 256 of the counted bytes: CommandType, PortNum, then the Data bytes.
unsigned char CountedSum(const ReplyFrame& frame) {
    unsigned sum = 0;
    for (int i = 0; i < frame.Counted(); ++i) {
        sum += frame.Bytes[kCommandTypeAt + i];
    }
    return static_cast<unsigned char>(sum);
}

// The Data area as the decoders read it, 24 bytes, those that a short reply does not supply
// as 0.
const unsigned char* DecoderData(const ReplyFrame& frame, unsigned char (&padded)[kPortDataBytes]) {
    if (frame.DataBytes() >= kPortDataBytes) {
        return frame.Data();
    }
    std::fill(std::begin(padded), std::end(padded), 0);
    std::copy(frame.Data(), frame.Data() + frame.DataBytes(), padded);
    return padded;
}

int PowerCode(unsigned char bits, int bit) {
    return (bits >> bit) & 1 ? kPowerGood : kPowerFault;
}

// Status1..6: two LED bits a port; Status7/8: power bits; Status9: which modules are present.
void DecodeStatus(const unsigned char* status, PORTSCRINFO& info) {
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 4; ++k) {
            info.PortLed[4 * i + k] = (status[i] >> (2 * k)) & 3;
        }
    }
    const unsigned char power = status[7];
    const unsigned char modules = status[8];
    int* led = info.PowerLed;
    led[kPowerLedOf[0][kSupply3V3]] = PowerCode(status[6], 7);
    led[kPowerLedOf[0][kSupply48V]] = PowerCode(power, 6);
    led[kPowerLedOf[0][kSupplyFan]] = PowerCode(power, 7);
    led[kPowerLedOf[1][kSupply48V]] = modules >= 3 ? PowerCode(power, 0) : kPowerAbsent;
    led[kPowerLedOf[1][kSupplyFan]] = modules >= 3 ? PowerCode(power, 1) : kPowerAbsent;
    led[kPowerLedOf[1][kSupply3V3]] = kPowerAbsent;
    led[kPowerLedOf[2][kSupply48V]] = modules >= 5 ? PowerCode(power, 3) : kPowerAbsent;
    led[kPowerLedOf[2][kSupplyFan]] = kPowerAbsent;
    led[kPowerLedOf[2][kSupply3V3]] = kPowerAbsent;
}

const char* I2cText(int result) {
    if (result == 0) {
        return "TEST I2C SUCCESS!!";
    }
    return result == 1 ? "TEST I2C FAILURE!!" : "NO I2C DEVICE EXIST!!";
}

// What an accepted reply does beyond the status trailer. A test reply too short to carry a
// result (PortNum) counts as one with a result other than 0 and 1.
void ActOnReply(csBoardData& board, const ReplyFrame& frame) {
    unsigned char padded[kPortDataBytes];
    const int result = frame.Result();
    switch (frame.CommandType()) {
        case RSP_PORT_STATUS:
            csBoardData::DecodePortInfo(DecoderData(frame, padded), &board.PortScrInfo);
            board.OnPortStatus(&board.PortScrInfo);
            break;
        case RSP_SET_CONFIGURATION:
            board.BoardSetTries = 0;
            board.BoardSetPending = false;
            board.ShowMsg("Set configuration done!!");
            break;
        case RSP_SET_PUSHBUTTON:
            board.ShowMsg("set pushbutton done!!");
            break;
        case RSP_FACTORY_SETTING:
            board.FactoryTries = 0;
            board.FactoryPending = false;
            board.ShowMsg("Factory setting restored!!");
            break;
        case RSP_READ_CONFIGURATION:
            board.GetBoardPending = false;
            board.GetBoardTries = 0;
            csBoardData::DecodeBoardConfig(DecoderData(frame, padded), &board.BoardConfig);
            board.OnBoardConfig(&board.BoardConfig);
            board.ShowMsg("Read configuration parameter done!!");
            break;
        case RSP_TEST_SRAM:
            board.ShowMsg(result == 0 ? "TEST SRAM SUCCESS!!" : "TEST SRAM FAILURE!!");
            break;
        case RSP_TEST_LED:
            board.ShowMsg("TEST LED COMMAND RESPOND!!");
            break;
        case RSP_TEST_I2C:
            board.ShowMsg(I2cText(result));
            break;
        default:
            break;
    }
}

// Size2 of the frame whose header is next in the ring, or -1 when it has not arrived.
int PeekSize2(const csRingBuffer& ring) {
    unsigned char head[kPeekBytes];
    if (ring.Peek(head, kPeekBytes) < kPeekBytes) {
        return -1;
    }
    return head[kPeekBytes - 1];
}

}  // namespace

void csBoardData::DecodePortInfo(const unsigned char* data, PORTSCRINFO* info) {
    if (data == nullptr) {
        return;
    }
    for (int i = 0; i < kPortDataBytes; ++i) {
        info->PortClass[i] = data[i] >> 4;
        info->PortDetect[i] = data[i] & 0x0F;
    }
}

void csBoardData::DecodeBoardConfig(const unsigned char* data, BOARDSETINFO* config) {
    if (data == nullptr) {
        return;
    }
    for (int i = 0; i < kConfigDataBytes / 2; ++i) {
        const unsigned char modes = data[i];
        const unsigned char disconnects = data[kConfigDataBytes / 2 + i];
        for (int k = 0; k < 4; ++k) {
            config->PortMode[4 * i + k] = PortModeOfWireCode((modes >> (2 * k)) & 3);
            config->AcDisconnect[4 * i + k] = (disconnects >> (4 + k)) & 1;
            config->DcDisconnect[4 * i + k] = (disconnects >> k) & 1;
        }
    }
}

// Each turn of the loop tries one frame; a failed one is reported at the start of the next.
void csBoardData::ReceiveData() {
    csRingBuffer& ring = *RxBuffer;
    FrameError error = kNoError;
    for (;;) {
        if (error != kNoError) {
            ShowMsg("Receive Data Error No.: " + IntToStr(error));
            error = kNoError;
        }
        // Find the header; the bytes before it are dropped.
        if (ring.FindHeader(kFrameHeader, kFrameHeaderBytes) == 0) {
            return;
        }
        // Check Size2, and wait until the whole frame has come.
        const int size2 = PeekSize2(ring);
        if (size2 < 0) {
            return;
        }
        if (size2 > kMaxSize2) {
            unsigned char header[kFrameHeaderBytes];
            ring.Read(header, kFrameHeaderBytes);
            error = kOversized;
            continue;
        }
        if (ring.DataCount() < size2 + kFrameOverhead) {
            return;
        }
        // Take the frame.
        ReplyFrame frame;
        frame.Size2 = size2;
        error = TakeFrame(ring, frame);
        if (error != kNoError) {
            continue;
        }
        // Add the counted bytes; check the end mark, then the sum.
        const unsigned char sum = CountedSum(frame);
        if (frame.EndMark() != kFrameEndMark) {
            // To the status log on purpose: the release build's error log keeps nothing, and
            // the positions tell the operator where in the ring the frame went wrong.
            ShowMsg("ReadPoint= " + IntToStr(ring.GetReadPoint()));
            ShowMsg("WritePoint= " + IntToStr(ring.GetWritePoint()));
            error = kBadEndMark;
            continue;
        }
        if (sum != frame.CheckSum()) {
            error = kBadCheckSum;
            continue;
        }
        // Act on the code.
        DecodeStatus(frame.Status(), PortScrInfo);
        ActOnReply(*this, frame);
        return;
    }
}
