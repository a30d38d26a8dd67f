// The receive ring with the reply parser behind it, as a station link has them: arbitrary
// bytes, appended in chunks whose sizes the input gives. After every append the ring's
// positions are in range, the waiting bytes are the newest bytes appended, the overflow and
// data hooks ran as documented, and every field the parser decoded is in its range. After an
// overflow the station is still heard: a reply appended alone is accepted within two appends.
//
// Input: a chunk header byte, then the chunk's bytes, again and again. Header values below
// 250 are the chunk size; 250..254 stand for the sizes 599, 600, 601 (refused), 0 and 300;
// 255 resets the ring as a new connection does. A chunk takes at most what is left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Boarddata.h"
#include "FuzzSupport.h"
#include "Ringbuf.h"

namespace {

constexpr int kRing = 600;
constexpr std::uint8_t kResetHeader = 255;
constexpr int kLargeSizes[] = {599, 600, 601, 0, 300};
constexpr std::uint8_t kFirstLargeHeader = 250;

// Pending requests and tries start set, so that the replies that clear them are seen doing it.
constexpr int kTriesAtStart = 5;

// A board data that checks what the parser hands it and counts the frames it accepted.
class CheckingBoard : public csBoardData {
  public:
    explicit CheckingBoard(csRingBuffer* ring) : csBoardData(ring) {
        GetBoardPending = FactoryPending = BoardSetPending = true;
        GetBoardTries = FactoryTries = BoardSetTries = kTriesAtStart;
    }

    void OnPortStatus(PORTSCRINFO* info) override {
        FUZZ_CHECK(info == &PortScrInfo, "OnPortStatus gets the board's own record");
        ++Accepted;
    }
    void OnBoardConfig(BOARDSETINFO* config) override {
        FUZZ_CHECK(config == &BoardConfig, "OnBoardConfig gets the board's own record");
        FUZZ_CHECK(!GetBoardPending && GetBoardTries == 0, "0xA7 clears its request first");
        ++Accepted;
        configLoaded_ = true;
    }
    void ShowMsg(const AnsiString& text) override {
        if (IsPositionLine(text, "ReadPoint= ")) {
            FUZZ_CHECK(positionLines_ == 0, "ReadPoint= comes first");
            positionLines_ = 1;
            return;
        }
        if (IsPositionLine(text, "WritePoint= ")) {
            FUZZ_CHECK(positionLines_ == 1, "WritePoint= follows ReadPoint=");
            positionLines_ = 2;
            return;
        }
        const bool positionsBefore = positionLines_ == 2;
        positionLines_ = 0;
        if (text.rfind(kErrorPrefix, 0) == 0) {
            const std::string number = text.substr(sizeof kErrorPrefix - 1);
            FUZZ_CHECK(kErrorNumbers.count(number) == 1, text.c_str());
            FUZZ_CHECK(positionsBefore == (number == "10"), "the positions precede error 10 only");
            return;
        }
        FUZZ_CHECK(!positionsBefore, "the positions precede error 10 only");
        if (text == "Read configuration parameter done!!") {
            FUZZ_CHECK(configLoaded_, "the 0xA7 text follows OnBoardConfig");
            configLoaded_ = false;
            return;
        }

        FUZZ_CHECK(kReplyTexts.count(text) == 1, text.c_str());
        ++Accepted;
    }
    int SendBoardSetting(int, const int*, int, int) override {
        FUZZ_CHECK(false, "the parser sends nothing");
        return 0;
    }
    int SendFactorySetting() override {
        FUZZ_CHECK(false, "the parser sends nothing");
        return 0;
    }

    int Accepted = 0;

  private:
    static constexpr char kErrorPrefix[] = "Receive Data Error No.: ";
    // The parser takes a frame only once it has come whole, so the only short take is that of
    // a frame with Size2 0 (error 9); then a bad end mark, a bad checksum, Size2 over 102.
    static inline const std::set<std::string> kErrorNumbers = {"9", "10", "11", "14"};
    static inline const std::set<std::string> kReplyTexts = {
        "Set configuration done!!", "set pushbutton done!!", "Factory setting restored!!",
        "TEST SRAM SUCCESS!!",      "TEST SRAM FAILURE!!",   "TEST LED COMMAND RESPOND!!",
        "TEST I2C SUCCESS!!",       "TEST I2C FAILURE!!",    "NO I2C DEVICE EXIST!!"};

    static bool IsPositionLine(const AnsiString& text, const std::string& prefix) {
        if (text.rfind(prefix, 0) != 0) {
            return false;
        }
        const std::string number = text.substr(prefix.size());
        FUZZ_CHECK(!number.empty() && number.size() <= 3 &&
                       number.find_first_not_of("0123456789") == std::string::npos &&
                       std::stoi(number) < kRing,
                   text.c_str());
        return true;
    }

    bool configLoaded_ = false;
    int positionLines_ = 0;  // of the two that precede error 10, seen so far
};

// The link's ring: every append runs the parser once; the hooks are counted.
class CheckingRing : public csRingBuffer {
  public:
    void OnOverflow(int code) override {
        FUZZ_CHECK(code == -2, "the overflow code");
        ++Overflows;
    }
    void OnDataIn(int count) override {
        DataIns.push_back(count);
        WaitingAtParse = DataCount();
        if (Board != nullptr) {
            const int before = Board->Accepted;
            Board->ReceiveData();
            FUZZ_CHECK(Board->Accepted - before <= 1, "one frame at most a call");
        }
    }

    CheckingBoard* Board = nullptr;
    int Overflows = 0;
    std::vector<int> DataIns;
    int WaitingAtParse = 0;
};

bool InRange(const int* values, int count, int low, int high) {
    return std::all_of(values, values + count, [&](int v) { return v >= low && v <= high; });
}

void CheckRecords(const CheckingBoard& board) {
    const PORTSCRINFO& info = board.PortScrInfo;
    FUZZ_CHECK(InRange(info.PowerLed, 9, 0, 2), "power codes 0..2");
    FUZZ_CHECK(info.PowerLed[5] == 0 && info.PowerLed[7] == 0 && info.PowerLed[8] == 0,
               "power codes 5, 7 and 8 stay 0");
    FUZZ_CHECK(info.SysPowerMode == 0, "the parser leaves the system power mode alone");
    FUZZ_CHECK(InRange(info.PortLed, 24, 0, 3), "LED codes 0..3");
    FUZZ_CHECK(InRange(info.PortClass, 24, 0, 15), "class codes 0..15");
    FUZZ_CHECK(InRange(info.PortDetect, 24, 0, 15), "detection codes 0..15");
    const BOARDSETINFO& config = board.BoardConfig;
    FUZZ_CHECK(InRange(config.PortMode, 24, 0, 2), "port modes 0..2");
    FUZZ_CHECK(InRange(config.AcDisconnect, 24, 0, 1), "AC Disconnect 0 or 1");
    FUZZ_CHECK(InRange(config.DcDisconnect, 24, 0, 1), "DC Disconnect 0 or 1");
    // A reply clears its request's mark and tries together; nothing sets them again.
    FUZZ_CHECK(board.GetBoardPending == (board.GetBoardTries == kTriesAtStart), "board status");
    FUZZ_CHECK(board.FactoryPending == (board.FactoryTries == kTriesAtStart), "factory");
    FUZZ_CHECK(board.BoardSetPending == (board.BoardSetTries == kTriesAtStart), "board setting");
}

// The waiting bytes, taken from a copy so that the ring itself keeps them.
std::string Waiting(const csRingBuffer& ring) {
    csRingBuffer copy = ring;
    std::string bytes(kRing, '\0');
    const int taken = copy.Read(reinterpret_cast<unsigned char*>(bytes.data()), kRing);
    bytes.resize(static_cast<std::size_t>(std::max(taken, 0)));
    return bytes;
}

// The largest reply the parser reads whole (Size2 102), with no 0x7F behind its header. Being
// as long as any frame, it completes whatever frame was waiting for more bytes: if that frame
// swallows its head, the next one is taken whole.
std::vector<std::uint8_t> LargestReply() {
    std::vector<std::uint8_t> frame = {0x7F, 0xAA, 0x5A, 0x00, 102, 0xA2};
    frame.resize(frame.size() + 101 + 10, 0x00);  // PortNum, Data, Status1..Status10
    frame.push_back(0xA2);                        // the checksum of A2 and zeros
    frame.push_back(0x55);
    return frame;
}

// Whether a station is still heard: on a copy of the ring and its board, a reply appended
// alone is accepted (this one, or another frame that waited before it) by the second append
// at the latest. Every accepted frame, whatever its code, writes power code 5, which starts at
// a value no reply gives it.
bool HeardWithinTwoAppends(const CheckingRing& ring, const CheckingBoard& board) {
    static const std::vector<std::uint8_t> reply = LargestReply();
    CheckingRing ringCopy = ring;
    CheckingBoard boardCopy = board;
    ringCopy.Board = &boardCopy;
    boardCopy.RxBuffer = &ringCopy;
    for (int append = 0; append < 2; ++append) {
        boardCopy.PortScrInfo.PowerLed[5] = -1;
        ringCopy.Write(reply.data(), static_cast<int>(reply.size()));
        if (boardCopy.PortScrInfo.PowerLed[5] != -1) {
            return true;
        }
    }
    return false;
}

void CheckPositions(const CheckingRing& ring) {
    const int read = ring.GetReadPoint();
    const int write = ring.GetWritePoint();
    FUZZ_CHECK(read >= 0 && read < kRing && write >= 0 && write < kRing, "positions 0..599");
    FUZZ_CHECK(ring.DataCount() == (write - read + kRing) % kRing, "the count of the positions");
}

// One append of `size` bytes and every check that follows it. `stream` holds what was
// appended since the last reset.
void Append(CheckingRing& ring, const CheckingBoard& board, const std::uint8_t* bytes, int size,
            std::string& stream) {
    const int before = ring.DataCount();
    const int readBefore = ring.GetReadPoint();
    const int writeBefore = ring.GetWritePoint();
    ring.Overflows = 0;
    ring.DataIns.clear();
    const int result = ring.Write(bytes, size);
    if (size > kRing) {
        FUZZ_CHECK(result == -1, "an append over 600 bytes is refused");
        FUZZ_CHECK(ring.DataIns.empty() && ring.Overflows == 0, "a refused append runs no hook");
        FUZZ_CHECK(ring.GetReadPoint() == readBefore && ring.GetWritePoint() == writeBefore,
                   "a refused append moves nothing");
        return;
    }
    stream.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    FUZZ_CHECK(result == size, "an append returns its count");
    FUZZ_CHECK(ring.DataIns == std::vector<int>{size}, "one data hook with the count");
    const bool overflows = before + size >= kRing;
    FUZZ_CHECK(ring.Overflows == (overflows ? 1 : 0), "one overflow hook exactly on overflow");
    CheckPositions(ring);
    if (overflows) {
        FUZZ_CHECK(HeardWithinTwoAppends(ring, board),
                   "after an overflow a reply appended alone is accepted within two appends");
    }
    const int waiting = ring.DataCount();
    FUZZ_CHECK(ring.WaitingAtParse == std::min(before + size, kRing - 1),
               "the parse sees every byte appended, at most the newest 599");
    FUZZ_CHECK(waiting <= ring.WaitingAtParse, "the parser only takes bytes");
    FUZZ_CHECK(Waiting(ring) == stream.substr(stream.size() - static_cast<std::size_t>(waiting)),
               "the waiting bytes are the newest ones appended");
    if (stream.size() > 4 * kRing) {
        stream.erase(0, stream.size() - kRing);  // only the newest 599 can still wait
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingRing ring;
    CheckingBoard board(&ring);
    ring.Board = &board;
    std::string stream;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t header = data[at++];
        if (header == kResetHeader) {
            ring.Reset();
            stream.clear();
            FUZZ_CHECK(ring.DataCount() == 0 && ring.GetReadPoint() == 0, "reset empties");
            continue;
        }
        const std::size_t wanted =
            header < kFirstLargeHeader
                ? header
                : static_cast<std::size_t>(kLargeSizes[header - kFirstLargeHeader]);
        const std::size_t chunk = std::min(wanted, size - at);
        Append(ring, board, data + at, static_cast<int>(chunk), stream);
        CheckRecords(board);
        at += chunk;
    }
    return 0;
}
