/*
 * Wraps command payloads into frames and passes them to the subclass's Transmit. SendFrame lays
 * out the header, a zero byte, the payload length, the payload, an 8-bit sum of the payload, the
 * end mark and a closing zero. The confirmed senders call CountTry before each send, which spends
 * one try of the board data's pending counter. CountTry clears the pending flag and shows a
 * message once no tries are left, but the frame is still sent.
 */
#include "Transmit.h"

#include <cstring>

#include "Boarddata.h"
#include "StationFacts.h"

namespace {

// The header, then Size1, always 0.
constexpr int kHeadBytes = kFrameHeaderBytes + 1;

constexpr unsigned char CMD_GET_PORT_STATUS = 0x02;
constexpr unsigned char CMD_BOARD_SETTING = 0x04;
constexpr unsigned char CMD_FACTORY_SETTING = 0x06;
constexpr unsigned char CMD_GET_BOARD_STATUS = 0x07;
constexpr unsigned char PORTNUM_ALL = 0xFF;

// Uses one try of a pending request; the send that uses the last one clears the mark and
// reports the silence, and still goes out.
void CountTry(TTransMitter& transmitter, bool& pending, int& tries, const char* noAnswerText) {
    // The count goes down before the check, so a pending request started with 3 tries loses its
    // mark on the third send. A count already at 0 or below also clears the mark at once.
    --tries;
    if (tries <= 0) {
        pending = false;
        transmitter.ShowMsg(noAnswerText);
    }
}

// Keeps the low 8 bits, so 0x1234 gives 0x34 and -1 gives 0xFF.
unsigned char LowByte(int value) {
    return static_cast<unsigned char>(value & 0xFF);
}

}  // namespace

// Subclasses that show operator messages override this; the base class drops the text.
void TTransMitter::ShowMsg(const AnsiString&) {}

int TTransMitter::SendFrame(const unsigned char* payload, int count) {
    if (count < 1 || count > kMaxPayload) {
        return -1;
    }
    unsigned char frame[kFrameBytes];
    std::memcpy(frame, kFrameHeader, kFrameHeaderBytes);
    frame[kFrameHeaderBytes] = 0x00;
    // The payload length sits in the byte after the zero that follows the header.
    frame[kHeadBytes] = static_cast<unsigned char>(count);
    unsigned char sum = 0;
    for (int i = 0; i < count; ++i) {
        frame[kHeadBytes + 1 + i] = payload[i];
        // The sum wraps at 8 bits: the payload {0x02, 0xFF} of SendGetPortStatus sums to 0x101,
        // which is stored as 0x01.
        sum = static_cast<unsigned char>(sum + payload[i]);
    }
    frame[kHeadBytes + 1 + count] = sum;
    frame[kHeadBytes + 2 + count] = kFrameEndMark;
    frame[kHeadBytes + 3 + count] = 0x00;
    // count + 8 is the whole frame: the header and the five bytes around the payload.
    return Transmit(frame, count + 8);
}

int TTransMitter::SendGetPortStatus() {
    const unsigned char payload[] = {CMD_GET_PORT_STATUS, PORTNUM_ALL};
    return SendFrame(payload, sizeof payload);
}

int TTransMitter::SendFactorySetting() {
    return SendConfirmedCommand(CMD_FACTORY_SETTING, BoardData->FactoryPending,
                                BoardData->FactoryTries, "Factory setting is no response!!",
                                "Sent Factory setting command is fail!!");
}

int TTransMitter::SendBoardSetting(int group, const int* modes, int disc0, int disc1) {
    // A group outside the range is rejected before CountTry, so it spends no try.
    if (group < 1 || group > kPorts / kGroupPorts) {
        return -1;
    }
    CountTry(*this, BoardData->BoardSetPending, BoardData->BoardSetTries,
             "BOARD setting is not response!!");
    // The group number goes in the top two bits of the selector: group 1 gives 0x00, group 2 gives
    // 0x40 and group 3 gives 0x80.
    const unsigned char selector = static_cast<unsigned char>((group - 1) << 6);
    const unsigned char payload[] = {CMD_BOARD_SETTING,
                                     selector,
                                     LowByte(modes[0]),
                                     LowByte(disc0),
                                     0xFF,
                                     0x00,
                                     LowByte(modes[1]),
                                     LowByte(disc1),
                                     0xFF,
                                     0x00};
    return SendFrame(payload, sizeof payload);
}

int TTransMitter::SendGetBoardStatus() {
    return SendConfirmedCommand(CMD_GET_BOARD_STATUS, BoardData->GetBoardPending,
                                BoardData->GetBoardTries, "GET BOARD STATUS is not response!!",
                                "Sent GET BOARD STATUS command is fail!");
}

int TTransMitter::SendConfirmedCommand(unsigned char command, bool& pending, int& tries,
                                       const char* noAnswerText, const char* notSentText) {
    CountTry(*this, pending, tries, noAnswerText);
    // A one-byte payload always passes SendFrame's length check, so this tests only the link's own
    // result. Only 0 counts as a failure; any other result gives 1.
    if (SendFrame(&command, 1) == 0) {
        ShowMsg(notSentText);
        return -1;
    }
    return 1;
}
