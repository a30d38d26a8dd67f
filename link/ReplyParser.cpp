// The reply parser of a station: cuts the bytes waiting in the receive ring into reply frames,
// checks them and applies the first good one to the board data.
//
// A reply: 7F AA 5A, Size1, Size2 (N), CommandType, PortNum (N >= 2), N - 2 Data bytes,
// Status1..Status10, CheckSum (of the N bytes from CommandType on), EndMark 0x55.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "Boarddata.h"
#include "Ringbuf.h"

namespace {

constexpr unsigned char kHeader[] = {0x7F, 0xAA, 0x5A};
constexpr int kHeaderBytes = 3;
constexpr int kPeekBytes = 5;  // the header and the two size bytes
// Header, two size bytes, ten status bytes, CheckSum and EndMark around the N counted bytes.
constexpr int kFrameOverhead = 17;
// CommandType and PortNum ahead of the Data area.
constexpr int kMaxSize2 = csBoardData::kDataBytes + 2;
constexpr unsigned char kEndMark = 0x55;
constexpr int kStatusBytes = 10;
constexpr int kPortDataBytes = 24;
constexpr int kConfigDataBytes = 12;
constexpr int kVectorPorts = 16;  // the ports of one 16-byte vector of Data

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

// The largest frame read in full: the header, the two size bytes, CommandType, PortNum, the
// whole Data area, the status bytes, CheckSum and EndMark.
constexpr int kMaxFrameBytes = kMaxSize2 + kFrameOverhead;
constexpr int kCountedAt = 5;  // CommandType, the first byte under the checksum
constexpr int kPortNumAt = 6;
constexpr int kDataAt = 7;

// One frame as taken from the ring, from the header on. Its bytes are read where they lie in
// the ring, or in Spill where the frame runs across the end of the array; they stay valid
// until the next append, so everything is read from them before a hook or ShowMsg runs.
struct ReplyFrame {
    int Size2 = 0;
    const unsigned char* Bytes = nullptr;
    unsigned char Spill[kMaxFrameBytes];

    // CommandType is taken even when Size2 is 0, so the checksum always covers at least it.
    int Counted() const { return Size2 == 0 ? 1 : Size2; }
    int Length() const { return Counted() + kFrameOverhead; }
    unsigned char CommandType() const { return Bytes[kCountedAt]; }
    // PortNum, or -1 when the reply is too short to carry one.
    int Result() const { return Size2 >= 2 ? Bytes[kPortNumAt] : -1; }
    int DataBytes() const { return Size2 >= 3 ? Size2 - 2 : 0; }
    const unsigned char* Data() const { return Bytes + kDataAt; }
    const unsigned char* Status() const { return Bytes + kCountedAt + Counted(); }
    unsigned char CheckSum() const { return Status()[kStatusBytes]; }
    unsigned char EndMark() const { return Status()[kStatusBytes + 1]; }
};

// The frame's fields in the order they are taken, each with the error its short take reports.
// Returns the error of the first field that `taken` bytes do not cover.
FrameError ShortTakeError(int size2, int taken) {
    struct Field {
        int bytes;
        FrameError error;
    };
    const Field fields[] = {
        {kHeaderBytes, kShortHeader},
        {3, kShortSizes},
        {size2 >= 2 ? 1 : 0, kShortPortNum},
        {size2 >= 3 ? size2 - 2 : 0, kShortData},
        {6, kShortPortLeds},
        {2, kShortPower},
        {1, kShortModules},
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

// Takes one whole frame from the header on at once. A short take (only a frame whose Size2
// is 0 can be one byte short) leaves what came taken, as field-by-field takes would, and
// names the first field that did not come.
FrameError TakeFrame(csRingBuffer& ring, ReplyFrame& frame) {
    const int length = frame.Length();
    if (ring.DataCount() < length) {
        return ShortTakeError(frame.Size2, ring.Read(frame.Spill, length));
    }
    frame.Bytes = ring.TakeInPlace(length, frame.Spill);
    return kNoError;
}

// The sum modulo 256 of the counted bytes, added a word of eight at a time in four 16-bit
// lanes (at most 13 words of 2 x 255 a lane: no lane overflows). The last word is read whole
// and the bytes past the counted ones masked off; they lie in the frame's trailer, which
// follows with 12 bytes.
unsigned char CountedSum(const ReplyFrame& frame) {
    static_assert(std::endian::native == std::endian::little, "the mask keeps the first bytes");
    static_assert(kStatusBytes + 2 >= sizeof(std::uint64_t) - 1, "a last word stays in the frame");
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
    constexpr std::uint64_t kAddLanes = 0x0001000100010001;  // all four lanes into the top one
    constexpr int kWordBytes = sizeof(std::uint64_t);
    const unsigned char* counted = frame.Bytes + kCountedAt;
    const int count = frame.Counted();
    std::uint64_t lanes = 0;
    for (int at = 0; at < count; at += kWordBytes) {
        std::uint64_t word;
        std::memcpy(&word, counted + at, sizeof word);
        const int left = count - at;
        if (left < kWordBytes) {
            word &= ~std::uint64_t{0} >> (8 * (kWordBytes - left));
        }
        lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
    }
    return static_cast<unsigned char>((lanes * kAddLanes) >> 48);
}

int PowerCode(unsigned char bits, int bit) {
    return (bits >> bit) & 1 ? 1 : 2;
}

// Status1..6: two LED bits a port; Status7/8: power bits; Status9: which modules are present.
void DecodeStatus(const unsigned char* status, PORTSCRINFO& info) {
    for (int i = 0; i < 6; ++i) {
        const unsigned char leds = status[i];
        int* port = info.PortLed + 4 * i;
        port[0] = leds & 3;
        port[1] = (leds >> 2) & 3;
        port[2] = (leds >> 4) & 3;
        port[3] = leds >> 6;
    }
    const unsigned char power = status[7];
    const unsigned char modules = status[8];
    info.PowerLed[6] = PowerCode(status[6], 7);
    info.PowerLed[0] = PowerCode(power, 6);
    info.PowerLed[1] = PowerCode(power, 7);
    info.PowerLed[2] = modules >= 3 ? PowerCode(power, 0) : 0;
    info.PowerLed[3] = modules >= 3 ? PowerCode(power, 1) : 0;
    info.PowerLed[7] = 0;
    info.PowerLed[4] = modules >= 5 ? PowerCode(power, 3) : 0;
    info.PowerLed[5] = 0;
    info.PowerLed[8] = 0;
}

// The Data area as the decoders read it, 24 bytes, those that a short reply does not supply
// as 0. A reply that supplies them all is read where it lies; only a short one is copied.
const unsigned char* DecoderData(const ReplyFrame& frame, unsigned char (&padded)[kPortDataBytes]) {
    if (frame.DataBytes() >= kPortDataBytes) {
        return frame.Data();
    }
    std::fill(std::begin(padded), std::end(padded), 0);
    std::copy(frame.Data(), frame.Data() + frame.DataBytes(), padded);
    return padded;
}

// The class (high four bits) and detection (low four bits) codes of kVectorPorts ports. The
// three areas must not overlap, which lets the compiler work on whole vectors.
void SplitCodes(const unsigned char* __restrict data, int* __restrict classes,
                int* __restrict detects) {
    for (int i = 0; i < kVectorPorts; ++i) {
        classes[i] = data[i] >> 4;
        detects[i] = data[i] & 0x0F;
    }
}

const char* I2cText(int result) {
    if (result == 0) {
        return "TEST I2C SUCCESS!!";
    }
    return result == 1 ? "TEST I2C FAILURE!!" : "NO I2C DEVICE EXIST!!";
}

// What an accepted reply does beyond the status trailer. A test reply too short to carry a
// result (PortNum) does not report success.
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

}  // namespace

void csBoardData::DecodePortInfo(const unsigned char* data, PORTSCRINFO* info) {
    if (data == nullptr) {
        return;
    }
    // Ports 1-16 and 9-24: two runs of whole vectors; ports 9-16 get the same codes twice.
    SplitCodes(data, info->PortClass, info->PortDetect);
    SplitCodes(data + kPortDataBytes - kVectorPorts,
               info->PortClass + kPortDataBytes - kVectorPorts,
               info->PortDetect + kPortDataBytes - kVectorPorts);
}

void csBoardData::DecodeBoardConfig(const unsigned char* data, BOARDSETINFO* config) {
    if (data == nullptr) {
        return;
    }
    constexpr int kModeOf[4] = {0, 2, 0, 1};  // two-bit code 0/2 Shut Down, 1 Force, 3 Auto
    for (int i = 0; i < kConfigDataBytes / 2; ++i) {
        const unsigned char modes = data[i];
        const unsigned char disconnects = data[kConfigDataBytes / 2 + i];
        for (int k = 0; k < 4; ++k) {
            config->PortMode[4 * i + k] = kModeOf[(modes >> (2 * k)) & 3];
            config->AcDisconnect[4 * i + k] = (disconnects >> (4 + k)) & 1;
            config->DcDisconnect[4 * i + k] = (disconnects >> k) & 1;
        }
    }
}

void csBoardData::ReceiveData() {
    csRingBuffer& ring = *RxBuffer;
    FrameError error = kNoError;
    for (;;) {
        if (error != kNoError) {
            ShowMsg("Receive Data Error No.: " + IntToStr(error));
            error = kNoError;
        }
        if (ring.FindHeader(kHeader, kHeaderBytes) == 0) {
            return;
        }
        unsigned char head[kPeekBytes];
        if (ring.Peek(head, kPeekBytes) < kPeekBytes) {
            return;
        }
        const int size2 = head[4];
        if (size2 > kMaxSize2) {
            unsigned char header[kHeaderBytes];
            ring.Read(header, kHeaderBytes);
            error = kOversized;
            continue;
        }
        if (ring.DataCount() < size2 + kFrameOverhead) {
            return;
        }
        ReplyFrame frame;
        frame.Size2 = size2;
        error = TakeFrame(ring, frame);
        if (error != kNoError) {
            continue;
        }
        if (frame.EndMark() != kEndMark) {
            ShowMsg("ReadPoint= " + IntToStr(ring.GetReadPoint()));
            ShowMsg("WritePoint= " + IntToStr(ring.GetWritePoint()));
            error = kBadEndMark;
            continue;
        }
        if (CountedSum(frame) != frame.CheckSum()) {
            error = kBadCheckSum;
            continue;
        }
        DecodeStatus(frame.Status(), PortScrInfo);
        ActOnReply(*this, frame);
        return;
    }
}
