/*
 * Names the station misbehaviours and shows them one after another on a StationSim.
 * ParseMisbehaviours turns a command-line list into kinds through the kNames table.
 * MisbehaviourTurns keeps a cursor into that list. Each Step first undoes the lasting effect of
 * the turn in force through End, then starts the next kind through Begin, which calls the matching
 * StationSim method.
 */
#include "Misbehaviour.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "StationSim.h"

namespace stationsim {

namespace {

constexpr std::size_t kGarbageBytes = 64;
constexpr int kSplitParts = 3;
constexpr int kGroupedReplies = 3;

// The table follows the order of the enumeration, so "all" and MisbehaviourNames list the kinds in
// that order. Named matches a name only exactly, case included.
constexpr std::array<std::pair<Misbehaviour, const char*>, 10> kNames{{
    {Misbehaviour::Silent, "silent"},
    {Misbehaviour::Refuse, "refuse"},
    {Misbehaviour::Close, "close"},
    {Misbehaviour::Reset, "reset"},
    {Misbehaviour::Garbage, "garbage"},
    {Misbehaviour::Split, "split"},
    {Misbehaviour::Group, "group"},
    {Misbehaviour::BadChecksum, "checksum"},
    {Misbehaviour::BadEndMark, "endmark"},
    {Misbehaviour::Oversize, "oversize"},
}};

std::optional<Misbehaviour> Named(const std::string& name) {
    for (const auto& [kind, text] : kNames) {
        if (name == text) {
            return kind;
        }
    }
    return std::nullopt;
}

// Only Silent and Refuse leave state behind that End must undo; every other case arms or performs
// a single action.
void Begin(StationSim& sim, Misbehaviour kind) {
    switch (kind) {
        case Misbehaviour::Silent:
            sim.SetSilent(true);
            break;
        case Misbehaviour::Refuse:
            sim.Refuse();
            sim.CloseConnection();
            break;
        case Misbehaviour::Close:
            sim.CloseConnection();
            break;
        case Misbehaviour::Reset:
            sim.ResetConnection();
            break;
        case Misbehaviour::Garbage:
            sim.SendGarbage(kGarbageBytes);
            break;
        case Misbehaviour::Split:
            sim.SplitNextReply(kSplitParts);
            break;
        case Misbehaviour::Group:
            sim.GroupNextReplies(kGroupedReplies);
            break;
        case Misbehaviour::BadChecksum:
            sim.FaultNextReply(ReplyFault::BadChecksum);
            break;
        case Misbehaviour::BadEndMark:
            sim.FaultNextReply(ReplyFault::BadEndMark);
            break;
        case Misbehaviour::Oversize:
            sim.FaultNextReply(ReplyFault::Oversize);
            break;
    }
}

}  // namespace

std::vector<std::string> MisbehaviourNames() {
    std::vector<std::string> names;
    for (const auto& entry : kNames) {
        names.emplace_back(entry.second);
    }
    return names;
}

std::optional<std::vector<Misbehaviour>> ParseMisbehaviours(const std::string& list) {
    std::vector<Misbehaviour> kinds;
    if (list == "all") {
        for (const auto& entry : kNames) {
            kinds.push_back(entry.first);
        }
        return kinds;
    }
    // The appended comma turns a trailing comma or an empty list into a final empty item, which
    // Named rejects. "silent," reads as "silent" and "", and "" reads as one empty item, so both
    // give nothing.
    std::istringstream items(list + ",");
    for (std::string item; std::getline(items, item, ',');) {
        const std::optional<Misbehaviour> kind = Named(item);
        if (!kind) {
            return std::nullopt;
        }
        kinds.push_back(*kind);
    }
    if (kinds.empty()) {
        return std::nullopt;
    }
    return kinds;
}

// The guard in next_'s initializer avoids a modulo by zero before the body throws for an empty
// list. The guard works because turns_ is declared, and so filled, before next_. first wraps
// around: with three turns, first 7 starts at index 1.
MisbehaviourTurns::MisbehaviourTurns(StationSim& sim, std::vector<Misbehaviour> turns,
                                     std::size_t first)
    : sim_(sim), turns_(std::move(turns)), next_(turns_.empty() ? 0 : first % turns_.size()) {
    if (turns_.empty()) {
        throw std::invalid_argument("no misbehaviour to take turns with");
    }
}

// Ending before beginning means a one-entry list such as "silent" switches silence off and
// straight back on at each Step.
Misbehaviour MisbehaviourTurns::Step() {
    End();
    const Misbehaviour kind = turns_[next_];
    next_ = (next_ + 1) % turns_.size();
    Begin(sim_, kind);
    current_ = kind;
    return kind;
}

void MisbehaviourTurns::End() {
    // For kinds other than Silent and Refuse, and when no turn is in force, End only clears
    // current_.
    if (current_ == Misbehaviour::Silent) {
        sim_.SetSilent(false);
    } else if (current_ == Misbehaviour::Refuse) {
        sim_.Listen();
    }
    current_.reset();
}

}  // namespace stationsim
