// The transmitter of one station: wraps a payload into a request frame and offers one sender
// per command. The senders of the requests that wait for an answer count one try of the board
// data's pending request per send; the send that uses the last try still goes out, clears the
// mark and reports that the station did not answer.
#pragma once

#include "AnsiString.h"

class csBoardData;

class TTransMitter {
  public:
    // The frame buffer's size: a payload holds 1 to kMaxPayload bytes.
    static constexpr int kFrameBytes = 32;
    static constexpr int kMaxPayload = kFrameBytes - 8;

    explicit TTransMitter(csBoardData* boardData) : BoardData(boardData) {}
    virtual ~TTransMitter() = default;

    // Virtual operations, in slot order, as in csBoardData: the order of the virtual table,
    // kept by every subclass and test double; nothing depends on it at run time.
    // An operator message of the senders. Does nothing here.
    virtual void ShowMsg(const AnsiString& text);
    // Hands one whole frame to the link; returns the link's result.
    virtual int Transmit(const unsigned char* bytes, int count) = 0;

    // GET PORT STATUS; no tries, no messages. Returns the send result.
    int SendGetPortStatus();
    // FACTORY SETTING: -1 when the link's send gave 0, else 1.
    int SendFactorySetting();
    // BOARD SETTING of group 1..3; `modes` points to the first of two integers, the mode
    // bytes of ports 1-4 and 5-8 (the board data's SetMode). -1 for another group, nothing
    // counted or sent; else the send result.
    int SendBoardSetting(int group, const int* modes, int disc0, int disc1);
    // GET BOARD STATUS: -1 when the link's send gave 0, else 1.
    int SendGetBoardStatus();

    csBoardData* BoardData;  // not owned

  protected:
    // Builds the frame around `count` payload bytes and returns what Transmit returns; -1
    // without sending for a payload outside 1..kMaxPayload.
    int SendFrame(const unsigned char* payload, int count);

  private:
    // A one-byte command whose answer clears a pending request: counts a try of it, sends,
    // and gives -1 with `notSentText` when the link's send gave 0, else 1.
    int SendConfirmedCommand(unsigned char command, bool& pending, int& tries,
                             const char* noAnswerText, const char* notSentText);
};
