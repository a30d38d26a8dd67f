/*
 * Tests the request senders of TTransMitter against a recording link: the exact bytes of each
 * frame, how each send uses up the try counter of its own request on the shared csBoardData and
 * posts a no-answer message on the last try, the refusal of board settings for groups outside 1 to
 * 3, and how the link's return value is passed on or turned into a confirmation.
 * RecordingTransmitter puts messages and frames into one event list in call order, so a test can
 * check that a message comes before its frame. Each fixture builds a fresh board and a transmitter
 * bound to it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "ProtocolDoubles.h"
#include "Transmit.h"

namespace {

// A transmitter whose link answers from a script (default: the frame's length) and that
// records frames and messages in one event list.
class RecordingTransmitter : public TTransMitter {
  public:
    using TTransMitter::TTransMitter;

    // The "msg " prefix lets tests tell messages from frames in the shared Events list.
    void ShowMsg(const AnsiString& text) override { Events.push_back("msg " + text); }
    int Transmit(const unsigned char* bytes, int count) override {
        Events.push_back("frame " + ToHex(bytes, count));
        // With no script the link reports the whole frame as sent. Each scripted value is used by
        // exactly one Transmit call, so Results.assign(4, x) covers the four sends of
        // SendersMapTheLinksResult.
        if (Results.empty()) {
            return count;
        }
        const int result = Results.front();
        Results.pop_front();
        return result;
    }

    // Keeps only frame events and strips the six-character "frame " prefix, so the text compares
    // directly with ToHex output.
    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        for (const auto& event : Events) {
            if (event.rfind("frame ", 0) == 0) {
                frames.push_back(event.substr(6));
            }
        }
        return frames;
    }

    std::deque<int> Results;
    std::vector<std::string> Events;
};

class Transmitter : public ::testing::Test {
  protected:
    // The transmitter is built with the board's address, and the declaration order constructs the
    // board first.
    RecordingBoard board;
    RecordingTransmitter transmitter{&board};
};

struct FrameCase {
    const char* name;
    std::function<int(TTransMitter&, csBoardData&)> send;
    const char* frame;
};

class TransmitterFrames : public Transmitter, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TransmitterFrames, SendsTheFrameByteForByte) {
    const FrameCase& c = GetParam();
    c.send(transmitter, board);
    // Hex followed by ToHex puts the expected text into the same spelling as the recorded frames,
    // and exactly one frame must have gone out.
    EXPECT_EQ(transmitter.Frames(), std::vector<std::string>{ToHex(Hex(c.frame))});
}

const int kShutModes[2] = {0x00, 0x00};
const int kWideModes[2] = {0x1FF, 0x355};  // only the lowest byte goes on the wire

INSTANTIATE_TEST_SUITE_P(
    Requests, TransmitterFrames,
    ::testing::Values(
        FrameCase{"GetPortStatus",
                  [](TTransMitter& sender, csBoardData&) { return sender.SendGetPortStatus(); },
                  "7F AA 5A 00 02 02 FF 01 55 00"},
        FrameCase{"FactorySetting",
                  [](TTransMitter& sender, csBoardData&) { return sender.SendFactorySetting(); },
                  "7F AA 5A 00 01 06 06 55 00"},
        FrameCase{"GetBoardStatus",
                  [](TTransMitter& sender, csBoardData&) { return sender.SendGetBoardStatus(); },
                  "7F AA 5A 00 01 07 07 55 00"},
        FrameCase{"GroupOneAllShutDown",
                  [](TTransMitter& sender, csBoardData&) {
                      return sender.SendBoardSetting(1, kShutModes, 0, 0);
                  },
                  "7F AA 5A 00 0A 04 00 00 00 FF 00 00 00 FF 00 02 55 00"},
        FrameCase{"SettingLowestBytesOnly",
                  [](TTransMitter& sender, csBoardData&) {
                      return sender.SendBoardSetting(3, kWideModes, 0x169, 0x2F0);
                  },
                  "7F AA 5A 00 0A 04 80 FF 69 FF 00 55 F0 FF 00 2F 55 00"},
        FrameCase{"GroupTwoFromTheBoardData",
                  [](TTransMitter& sender, csBoardData& b) {
                      const int modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
                      const int ac[8] = {1, 1, 1, 1, 1, 1, 1, 1};
                      const int dc[8] = {};
                      // BoardDataSetting fills SetGroup, SetMode, SetDisc0 and SetDisc1, and the
                      // next line sends those fields, so this case checks the filling and the
                      // framing together.
                      b.BoardDataSetting(2, modes, ac, dc);
                      return sender.SendBoardSetting(b.SetGroup, b.SetMode, b.SetDisc0, b.SetDisc1);
                  },
                  "7F AA 5A 00 0A 04 40 FF F0 FF 00 FF F0 FF 00 20 55 00"},
        FrameCase{"SettingMixedHalves",
                  [](TTransMitter& sender, csBoardData& b) {
                      const int modes[8] = {0, 1, 2, 1, 2, 2, 0, -1};
                      const int ac[8] = {0, 1, 1, 0, 0, 0, 0, 0};
                      const int dc[8] = {1, 0, 0, 1, 0, 0, 0, 0};
                      b.BoardDataSetting(1, modes, ac, dc);
                      return sender.SendBoardSetting(b.SetGroup, b.SetMode, b.SetDisc0, b.SetDisc1);
                  },
                  "7F AA 5A 00 0A 04 00 DC 69 FF 00 05 00 FF 00 4C 55 00"}),
    CaseName());

struct TryCase {
    const char* name;
    // A null pointer here stands for the board setting case, because SendBoardSetting takes
    // arguments and cannot be called through a pointer to a no-argument member; Send then uses
    // SendPackedBoardSetting.
    int (TTransMitter::*send)();
    bool csBoardData::*pending;
    int csBoardData::*tries;
    const char* noAnswer;
};

// Sends whatever Mark or BoardDataSetting left in the board's Set fields.
int SendPackedBoardSetting(TTransMitter& transmitter) {
    csBoardData& board = *transmitter.BoardData;
    return transmitter.SendBoardSetting(board.SetGroup, board.SetMode, board.SetDisc0,
                                        board.SetDisc1);
}

class TransmitterTries : public Transmitter, public ::testing::WithParamInterface<TryCase> {
  protected:
    int Send() {
        const TryCase& c = GetParam();
        return c.send != nullptr ? (transmitter.*c.send)() : SendPackedBoardSetting(transmitter);
    }
    // SetGroup is set to 1 so that the board setting case passes the 1 to 3 group check; only the
    // case's own pending flag and try counter are set.
    void Mark(int tries) {
        board.SetGroup = 1;
        board.*GetParam().pending = true;
        board.*GetParam().tries = tries;
    }
};

TEST_P(TransmitterTries, EachSendUsesATryAndTheLastSaysSo) {
    const TryCase& c = GetParam();
    Mark(5);
    // Trace from 5 tries: the four sends leave 4, 3, 2, 1 with the request still pending. The
    // fifth send brings the counter to 0, clears the flag and adds the no-answer message.
    for (int visit = 1; visit <= 4; ++visit) {
        Send();
        EXPECT_TRUE(board.*c.pending) << visit;
        EXPECT_EQ(board.*c.tries, 5 - visit);
    }
    EXPECT_EQ(transmitter.Frames().size(), 4u);
    EXPECT_EQ(transmitter.Events.size(), 4u);  // no message before the last try

    transmitter.Events.clear();
    Send();
    EXPECT_FALSE(board.*c.pending);
    EXPECT_EQ(board.*c.tries, 0);
    ASSERT_EQ(transmitter.Events.size(), 2u);
    EXPECT_EQ(transmitter.Events[0], std::string("msg ") + c.noAnswer);
    // The message comes first and a frame still follows, so the last try is sent as well.
    EXPECT_EQ(transmitter.Events[1].rfind("frame 7F AA 5A", 0), 0u);
}

TEST_P(TransmitterTries, NoTriesLeftClearsTheMarkAndSends) {
    const TryCase& c = GetParam();
    // A counter that is already 0 or negative still drops by one (0 to -1, -3 to -4). The same
    // send clears the mark, posts the message and sends the frame.
    for (int tries : {0, -3}) {
        transmitter.Events.clear();
        Mark(tries);
        Send();
        EXPECT_FALSE(board.*c.pending) << tries;
        EXPECT_EQ(board.*c.tries, tries - 1);
        ASSERT_EQ(transmitter.Events.size(), 2u) << tries;
        EXPECT_EQ(transmitter.Events[0], std::string("msg ") + c.noAnswer);
    }
}

TEST_P(TransmitterTries, OtherRequestsAreNotCounted) {
    const TryCase& c = GetParam();
    // All three counters start at 3. Only the case's own counter may drop to 2, and
    // SendGetPortStatus must leave it alone. SetGroup 2 lets the board setting case send.
    board.GetBoardTries = board.FactoryTries = board.BoardSetTries = 3;
    board.SetGroup = 2;
    Send();
    for (int csBoardData::*tries :
         {&csBoardData::GetBoardTries, &csBoardData::FactoryTries, &csBoardData::BoardSetTries}) {
        EXPECT_EQ(board.*tries, tries == c.tries ? 2 : 3);
    }
    transmitter.SendGetPortStatus();
    EXPECT_EQ(board.*c.tries, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TransmitterTries,
    ::testing::Values(TryCase{"FactorySetting", &TTransMitter::SendFactorySetting,
                              &csBoardData::FactoryPending, &csBoardData::FactoryTries,
                              "Factory setting is no response!!"},
                      TryCase{"BoardSetting", nullptr, &csBoardData::BoardSetPending,
                              &csBoardData::BoardSetTries, "BOARD setting is not response!!"},
                      TryCase{"GetBoardStatus", &TTransMitter::SendGetBoardStatus,
                              &csBoardData::GetBoardPending, &csBoardData::GetBoardTries,
                              "GET BOARD STATUS is not response!!"}),
    CaseName());

TEST_F(Transmitter, BoardSettingForAGroupOutsideOneToThreeCountsAndSendsNothing) {
    board.BoardSetPending = true;
    board.BoardSetTries = 1;
    for (int group : {0, 4, -1}) {
        // Groups 0, 4 and -1 each return -1. No message or frame is recorded, and the pending flag
        // and tries are left as they were.
        EXPECT_EQ(transmitter.SendBoardSetting(group, kShutModes, 0, 0), -1) << group;
    }
    EXPECT_TRUE(board.BoardSetPending);
    EXPECT_EQ(board.BoardSetTries, 1);
    EXPECT_TRUE(transmitter.Events.empty());
}

struct ResultCase {
    const char* name;
    int linkResult;
    int portStatus;    // SendGetPortStatus and SendBoardSetting pass it on
    int confirmed;     // SendFactorySetting and SendGetBoardStatus
    bool failureLine;  // their "Sent ... is fail" line
};

class TransmitterResults : public Transmitter, public ::testing::WithParamInterface<ResultCase> {};

// Only a link result of 0 counts as not sent for the factory and board status senders; -1 (the
// link was not connected or all attempts failed) counts as sent.
TEST_P(TransmitterResults, SendersMapTheLinksResult) {
    const ResultCase& c = GetParam();
    // Each of the four senders calls Transmit once, so four scripted results are needed.
    transmitter.Results.assign(4, c.linkResult);
    EXPECT_EQ(transmitter.SendGetPortStatus(), c.portStatus);
    EXPECT_EQ(transmitter.SendBoardSetting(2, kShutModes, 0, 0), c.portStatus);
    EXPECT_EQ(transmitter.SendFactorySetting(), c.confirmed);
    EXPECT_EQ(transmitter.SendGetBoardStatus(), c.confirmed);

    std::vector<std::string> messages;
    for (const auto& event : transmitter.Events) {
        // Messages containing "response" are no-answer lines and are dropped, leaving only the
        // "Sent ... is fail" lines.
        if (event.rfind("msg ", 0) == 0 && event.find("response") == std::string::npos) {
            messages.push_back(event);
        }
    }
    if (c.failureLine) {
        EXPECT_EQ(messages,
                  (std::vector<std::string>{"msg Sent Factory setting command is fail!!",
                                            "msg Sent GET BOARD STATUS command is fail!"}));
    } else {
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(transmitter.Frames().size(), 4u);  // one attempt each: retries are the link's
}

// Trace: a link result of 10 is passed on by the port status and board setting senders, and
// confirmed as 1 by the other two. A result of -1 is passed on as -1, still confirmed as 1, and
// adds no line. A result of 0 is passed on as 0, turns into -1 for the factory and board status
// senders, and adds their two failure lines.
INSTANTIATE_TEST_SUITE_P(Results, TransmitterResults,
                         ::testing::Values(ResultCase{"Sent", 10, 10, 1, false},
                                           ResultCase{"NotConnected", -1, -1, 1, false},
                                           ResultCase{"NoConnection", 0, 0, -1, true}),
                         CaseName());

}  // namespace
