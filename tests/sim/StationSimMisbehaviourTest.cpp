// The misbehaviours a test can order from the simulated station, seen from a plain client.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cerrno>

#include "SimFixture.h"

namespace {

using namespace simtest;
using stationsim::ReplyFault;
using stationsim::StationSim;

const std::string kFactory = "7F AA 5A 00 01 06 06 55 00";
const std::string kFactoryReply = "7F AA 5A 00 01 A6 " + kDefaultTrailer + " A6 55";
const std::string kGetPortStatus = "7F AA 5A 00 02 02 FF 01 55 00";
// 5 header bytes + 26 + 10 trailer bytes + 2 end bytes.
constexpr std::size_t kPortStatusReplyBytes = 43;

using ConnectionFaults = SimFixture;

TEST_F(ConnectionFaults, CloseEndsTheConnectionInOrder) {
    sim.CloseConnection();
    EXPECT_EQ(client->WaitForClose(), 0);
    EXPECT_FALSE(sim.Connected());
}

TEST_F(ConnectionFaults, ResetEndsTheConnectionWithRst) {
    sim.ResetConnection();
    // A reset makes the client's recv fail with ECONNRESET instead of returning 0.
    EXPECT_EQ(client->WaitForClose(), ECONNRESET);
    EXPECT_FALSE(sim.Connected());
}

TEST_F(ConnectionFaults, TheClientClosingIsSeen) {
    // Destroying the client closes its socket.
    client.reset();
    EXPECT_TRUE(sim.WaitForDisconnection(5000ms));
}

TEST_F(ConnectionFaults, ANewConnectionReplacesTheOldOne) {
    LoopbackClient second(sim.Port());
    ASSERT_TRUE(second.Connected());
    ASSERT_TRUE(sim.WaitForConnections(2, 5000ms));
    // The second connection makes the station close the first one in order.
    EXPECT_EQ(client->WaitForClose(), 0);

    second.Send(kFactory);
    EXPECT_EQ(ToHex(second.Read(18)), kFactoryReply);
    EXPECT_TRUE(sim.Connected());
    EXPECT_EQ(sim.ConnectionCount(), 2u);
}

TEST_F(ConnectionFaults, RefusedWhileNotListeningAndAcceptedAgainAfterListen) {
    sim.Refuse();
    EXPECT_FALSE(sim.Listening());
    LoopbackClient refused(sim.Port());
    EXPECT_FALSE(refused.Connected());
    EXPECT_EQ(refused.ConnectError(), ECONNREFUSED);
    // Refusing stops new connects only; the connection already open keeps being served.
    EXPECT_EQ(Ask(kFactory, 18), kFactoryReply) << "the connected client stays served";

    ASSERT_TRUE(sim.Listen());
    EXPECT_TRUE(sim.Listening());
    LoopbackClient accepted(sim.Port());
    ASSERT_TRUE(accepted.Connected());
    EXPECT_TRUE(sim.WaitForConnections(2, 5000ms));
}

using SentBytes = SimFixture;

TEST_F(SentBytes, GarbageHoldsNoHeaderByteAndLeavesTheConnectionUsable) {
    sim.SendGarbage(300);
    const Bytes garbage = client->Read(300);
    EXPECT_EQ(garbage.size(), 300u);
    // 0x7F is the header's first byte, so none of these bytes can start a frame on the receiving
    // side.
    EXPECT_EQ(std::count(garbage.begin(), garbage.end(), 0x7F), 0);
    EXPECT_EQ(Ask(kFactory, 18), kFactoryReply);
}

TEST_F(SentBytes, RawBytesGoOutAsGiven) {
    sim.SendRaw(Hex("7F AA 5A 00 01"));
    EXPECT_EQ(ToHex(client->Read(5)), "7F AA 5A 00 01");
}

struct UnaskedCase {
    const char* name;
    friend void PrintTo(const UnaskedCase& c, std::ostream* os) { *os << c.name; }
    std::uint8_t code;
    Bytes body;
    std::string frame;
};

class UnaskedReplies : public SimFixture, public ::testing::WithParamInterface<UnaskedCase> {};

TEST_P(UnaskedReplies, CarryTheCurrentTrailer) {
    sim.SendReply(GetParam().code, GetParam().body);
    // The checksum is the low byte of code plus body, so for UnlistedCode C0+12+34 = 0x106 gives
    // 06, and for I2cFailure B2+01 = B3.
    EXPECT_EQ(ToHex(client->Read(Hex(GetParam().frame).size())), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, UnaskedReplies,
    ::testing::Values(
        UnaskedCase{"PushButton", 0xA5, {}, "7F AA 5A 00 01 A5 " + kDefaultTrailer + " A5 55"},
        UnaskedCase{
            "SramSuccess", 0xB0, {0x00}, "7F AA 5A 00 02 B0 00 " + kDefaultTrailer + " B0 55"},
        UnaskedCase{"LedTest", 0xB1, {}, "7F AA 5A 00 01 B1 " + kDefaultTrailer + " B1 55"},
        UnaskedCase{
            "I2cFailure", 0xB2, {0x01}, "7F AA 5A 00 02 B2 01 " + kDefaultTrailer + " B3 55"},
        UnaskedCase{"UnlistedCode",
                    0xC0,
                    {0x12, 0x34},
                    "7F AA 5A 00 03 C0 12 34 " + kDefaultTrailer + " 06 55"}),
    CaseName());

struct FaultCase {
    const char* name;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
    ReplyFault fault;
    std::string frame;
};

// Length 0x67 is the code plus 102 zero bytes; the zeros leave the checksum at A6.
std::string OversizeFactoryReply() {
    std::string frame = "7F AA 5A 00 67 A6";
    for (int i = 0; i < 102; ++i) {
        frame += " 00";
    }
    return frame + " " + kDefaultTrailer + " A6 55";
}

class FaultyReplies : public SimFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultyReplies, SpoilOnlyTheNextReply) {
    sim.FaultNextReply(GetParam().fault);
    const std::string& expected = GetParam().frame;
    EXPECT_EQ(Ask(kFactory, Hex(expected).size()), expected);
    // The same request again gets the normal reply, so the fault touched only one reply.
    EXPECT_EQ(Ask(kFactory, 18), kFactoryReply);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyReplies,
    ::testing::Values(FaultCase{"BadChecksum", ReplyFault::BadChecksum,
                                "7F AA 5A 00 01 A6 " + kDefaultTrailer + " A7 55"},
                      FaultCase{"BadEndMark", ReplyFault::BadEndMark,
                                "7F AA 5A 00 01 A6 " + kDefaultTrailer + " A6 54"},
                      FaultCase{"Oversize", ReplyFault::Oversize, OversizeFactoryReply()}),
    CaseName());

using WriteShaping = SimFixture;

// 43 bytes in three parts: 14, 14 and 15. The pause is long enough that the first read can
// only see the first part; a request sent meanwhile is answered behind the whole reply.
TEST_F(WriteShaping, SplitReplyArrivesInPartsAndKeepsItsPlace) {
    sim.SplitNextReply(3, 300ms);
    client->Send(kGetPortStatus);
    // With a 300 ms pause between parts, this single read sees only the first 14 bytes.
    const Bytes first = client->ReadOnce();
    EXPECT_EQ(first.size(), 14u);

    client->Send(kGetBoardStatus);
    ASSERT_TRUE(sim.WaitForRequests(2, 5000ms));
    Bytes all = first;
    // The 29 bytes left of the split reply followed by the 31-byte board status reply.
    const Bytes rest = client->Read(kPortStatusReplyBytes - first.size() + 31);
    all.insert(all.end(), rest.begin(), rest.end());
    client->Send(kGetPortStatus);
    // An unsplit reply to the same request, to show that splitting changed the timing and not the
    // bytes.
    const Bytes unsplit = client->Read(kPortStatusReplyBytes);

    EXPECT_EQ(ToHex(Bytes(all.begin(), all.begin() + kPortStatusReplyBytes)), ToHex(unsplit));
    EXPECT_EQ(ToHex(Bytes(all.begin() + kPortStatusReplyBytes, all.end())), kBoardStatusReply);
}

TEST_F(WriteShaping, GroupedRepliesGoOutInOneWrite) {
    sim.GroupNextReplies(2);
    client->Send(kFactory);
    // The first request is logged before the second is sent, so the two arrive apart and the
    // joined write comes from the grouping.
    ASSERT_TRUE(sim.WaitForRequests(1, 5000ms));
    client->Send(kGetBoardStatus);
    EXPECT_EQ(ToHex(client->ReadOnce()), kFactoryReply + " " + kBoardStatusReply);

    EXPECT_EQ(Ask(kFactory, 18), kFactoryReply) << "the next reply goes alone";
}

TEST(StationSimWaits, EndAtTheirLimitWhenNothingHappens) {
    StationSim sim;
    EXPECT_FALSE(sim.WaitForConnection(20ms));
    EXPECT_FALSE(sim.WaitForRequests(1, 20ms));
    // With no client ever connected there is nothing to wait for, so the disconnection wait
    // succeeds at once.
    EXPECT_TRUE(sim.WaitForDisconnection(20ms));
    EXPECT_EQ(sim.ConnectionCount(), 0u);
}

}  // namespace
