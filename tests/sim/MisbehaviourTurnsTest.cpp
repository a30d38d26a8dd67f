// The misbehaviours a simulated station shows in turn, as its command line names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Misbehaviour.h"
#include "SimFixture.h"

namespace {

using namespace simtest;
using stationsim::Misbehaviour;
using stationsim::MisbehaviourTurns;
using Kinds = std::vector<Misbehaviour>;

// Factory setting request; its reply on the next line is 18 bytes long.
const std::string kFactory = "7F AA 5A 00 01 06 06 55 00";
const std::string kFactoryReply = "7F AA 5A 00 01 A6 " + kDefaultTrailer + " A6 55";

// A kinds of nullopt means the list must be rejected as a whole.
struct ListCase {
    const char* name;
    const char* list;
    std::optional<Kinds> kinds;
};

class MisbehaviourList : public ::testing::TestWithParam<ListCase> {};

TEST_P(MisbehaviourList, ParsesAsNamed) {
    // Comparing the optionals checks rejection and the exact order, with repeats, of an accepted
    // list.
    EXPECT_EQ(stationsim::ParseMisbehaviours(GetParam().list), GetParam().kinds);
}

// The cases show that order and duplicates are kept, that empty items, a trailing comma and
// unknown names are rejected, that names are case-sensitive, and that "all" is accepted only on
// its own.
INSTANTIATE_TEST_SUITE_P(
    Lists, MisbehaviourList,
    ::testing::Values(
        ListCase{"One", "silent", Kinds{Misbehaviour::Silent}},
        ListCase{"InTheGivenOrder", "oversize,close,checksum",
                 Kinds{Misbehaviour::Oversize, Misbehaviour::Close, Misbehaviour::BadChecksum}},
        ListCase{"Repeated", "reset,reset", Kinds{Misbehaviour::Reset, Misbehaviour::Reset}},
        ListCase{"Empty", "", std::nullopt}, ListCase{"EmptyItem", "close,,reset", std::nullopt},
        ListCase{"TrailingComma", "close,", std::nullopt},
        ListCase{"Unknown", "close,closed", std::nullopt},
        ListCase{"CaseMatters", "Silent", std::nullopt},
        ListCase{"AllAmongOthers", "close,all", std::nullopt}),
    CaseName());

TEST(MisbehaviourNames, AllNamesEveryMisbehaviourInOrderAndEachNameParsesToItsOwn) {
    const std::vector<std::string> names = stationsim::MisbehaviourNames();
    const std::optional<Kinds> all = stationsim::ParseMisbehaviours("all");
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), names.size());
    EXPECT_EQ(all->back(), Misbehaviour::Oversize);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The enumerator values run from 0 upward in the same order as the names, and "all"
        // expands in that order.
        EXPECT_EQ(static_cast<std::size_t>((*all)[i]), i) << names[i];
        EXPECT_EQ(stationsim::ParseMisbehaviours(names[i]), Kinds{(*all)[i]}) << names[i];
    }
}

using MisbehaviourTurnsOnAStation = SimFixture;

TEST_F(MisbehaviourTurnsOnAStation, TurnsGoRoundFromTheFirstGiven) {
    // With these arguments the first Step gives Group, and after Garbage the turns wrap back to
    // Split.
    MisbehaviourTurns turns(sim, {Misbehaviour::Split, Misbehaviour::Group, Misbehaviour::Garbage},
                            4);
    EXPECT_EQ(turns.Step(), Misbehaviour::Group);
    EXPECT_EQ(turns.Step(), Misbehaviour::Garbage);
    EXPECT_EQ(turns.Step(), Misbehaviour::Split);
}

TEST_F(MisbehaviourTurnsOnAStation, RefusingLastsUntilTheNextTurn) {
    MisbehaviourTurns turns(sim, {Misbehaviour::Refuse, Misbehaviour::BadChecksum});
    turns.Step();
    // A refusing turn ends the open connection in order (0) and stops listening.
    EXPECT_EQ(client->WaitForClose(), 0);
    EXPECT_FALSE(sim.Listening());
    // A temporary client whose connect must fail while the station refuses.
    EXPECT_FALSE(LoopbackClient(sim.Port()).Connected());

    // Moving on to the next turn makes the station listen again without any other call.
    turns.Step();
    EXPECT_TRUE(sim.Listening());
    LoopbackClient again(sim.Port());
    EXPECT_TRUE(again.Connected());
}

TEST_F(MisbehaviourTurnsOnAStation, SilenceLastsUntilTheNextTurn) {
    MisbehaviourTurns turns(sim, {Misbehaviour::Silent, Misbehaviour::Garbage});
    turns.Step();
    client->Send(kFactory);
    // The request is logged even though the silent turn sends nothing back.
    ASSERT_TRUE(sim.WaitForRequests(1, 5000ms));

    turns.Step();
    const Bytes garbage = client->Read(64);
    EXPECT_EQ(garbage.size(), 64u);
    // A reply frame would start with 0x7F, and garbage never contains that byte. A 0x7F here would
    // therefore mean a late answer to the silent turn's request.
    EXPECT_EQ(std::count(garbage.begin(), garbage.end(), 0x7F), 0)
        << "the request of the silent turn was answered";
    // After the garbage the connection still answers normally with the full 18-byte reply.
    EXPECT_EQ(Ask(kFactory, 18), kFactoryReply);
}

TEST_F(MisbehaviourTurnsOnAStation, EndLetsARefusingStationListenAgain) {
    MisbehaviourTurns turns(sim, {Misbehaviour::Refuse});
    turns.Step();
    turns.End();
    EXPECT_TRUE(sim.Listening());
}

}  // namespace
