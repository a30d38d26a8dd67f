// Misbehaviours of a simulated station by name, shown one after another: what the simulator's
// command line and the soak benchmark use to try the program against a faulty station.
//
//   MisbehaviourTurns turns(sim, *ParseMisbehaviours("silent,close,checksum"));
//   turns.Step();  // silent until the next Step
//   turns.Step();  // answers again, then closes the connection
//
// A turn of "silent" or "refuse" lasts until the next Step (or End); the others act once when
// their turn begins.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace stationsim {

class StationSim;

enum class Misbehaviour {
    Silent,       // answers nothing
    Refuse,       // closes the connection and refuses new ones
    Close,        // closes the connection in order
    Reset,        // resets the connection
    Garbage,      // sends bytes without a frame header
    Split,        // the next reply goes out in three writes
    Group,        // the next three replies go out in one write
    BadChecksum,  // the next reply's checksum is one too high
    BadEndMark,   // the next reply's end mark is 0x54
    Oversize,     // the next reply has Size2 103
};

// The names, in the order of the enumeration, as the command line spells them.
std::vector<std::string> MisbehaviourNames();

// A comma-separated list of names, or "all" for every misbehaviour in the order of the
// enumeration. Nothing for an empty list, an empty item or an unknown name.
std::optional<std::vector<Misbehaviour>> ParseMisbehaviours(const std::string& list);

// Shows the misbehaviours of `turns` on `sim` in order, starting at `first`, round and round.
class MisbehaviourTurns {
  public:
    MisbehaviourTurns(StationSim& sim, std::vector<Misbehaviour> turns, std::size_t first = 0);
    // Ends the turn in force, then begins the next one; returns it.
    Misbehaviour Step();
    // Ends the turn in force: a silent station answers again, a refusing one listens again.
    void End();

  private:
    StationSim& sim_;
    std::vector<Misbehaviour> turns_;
    std::size_t next_;
    std::optional<Misbehaviour> current_;
};

}  // namespace stationsim
