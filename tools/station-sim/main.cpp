// station-sim: plays one PoE station per --port on 127.0.0.1 until SIGINT or SIGTERM,
// printing one line per connection event. The usage text below says what each option does.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "Misbehaviour.h"
#include "StationSim.h"

namespace {

using stationsim::kPortCount;
using stationsim::Misbehaviour;
using stationsim::MisbehaviourTurns;
using stationsim::StationSim;
using stationsim::StationState;
using Seconds = std::chrono::seconds;
using SteadyClock = std::chrono::steady_clock;

// Demo changes are spaced by this step; misbehaviours default to kDefaultMisbehaviourStep unless
// --every sets it.
constexpr Seconds kDemoStep{2};
constexpr Seconds kDefaultMisbehaviourStep{5};
// Upper bound for --every: one day in seconds (86400).
constexpr int kLongestStepSeconds = 24 * 60 * 60;
constexpr int kDemoPortsPerStep = 3;

// What the command line asks for. `state` starts as the default healthy station, and --leds,
// --classes and --detect overwrite only the ports they name.
struct Options {
    std::vector<std::uint16_t> ports;
    StationState state;
    bool demo = false;
    std::vector<Misbehaviour> misbehaviours;
    Seconds every = kDefaultMisbehaviourStep;
};

const char* const kUsage =
    "usage: station-sim --port N [--port N ...] [--leds DIGITS] [--classes HEX] [--detect HEX]\n"
    "                   [--demo] [--misbehave LIST [--every SECONDS]]\n"
    "\n"
    "Plays one PoE station per --port on 127.0.0.1 until interrupted, printing one line per\n"
    "connection event.\n"
    "\n"
    "  --leds DIGITS     LED codes of ports 1, 2, 3 ... one digit 0..3 each\n"
    "  --classes HEX     class codes of ports 1, 2, 3 ... one hexadecimal digit each\n"
    "  --detect HEX      detection codes of ports 1, 2, 3 ... one hexadecimal digit each\n"
    "                    (ports not named keep 0)\n"
    "  --demo            changes a few ports' LEDs, classes and detection codes every 2 s\n"
    "  --misbehave LIST  every station shows the misbehaviours of the comma-separated LIST\n"
    "                    in turn, one a step (the first after one step); the second station\n"
    "                    starts at the second item, and so on. \"all\" names every one:\n"
    "                      silent    answers no request until the next step\n"
    "                      refuse    closes the connection and refuses connections until\n"
    "                                the next step\n"
    "                      close     closes the connection in order\n"
    "                      reset     resets the connection\n"
    "                      garbage   sends 64 bytes that hold no frame header\n"
    "                      split     sends the next reply in three writes\n"
    "                      group     holds three replies back and sends them in one write\n"
    "                      checksum  the next reply's checksum is one too high\n"
    "                      endmark   the next reply's end mark is 0x54\n"
    "                      oversize  the next reply has Size2 103, more than a reply holds\n"
    "  --every SECONDS   the length of a step (default 5)\n"
    "\n"
    "example: station-sim --port 40001 --port 40002 --misbehave close,checksum --every 10\n";

// Digits of ports 1, 2, 3 ... into `codes`; false for a digit that is not one or over `max`.
bool ParseCodes(const std::string& text, int max, std::array<std::uint8_t, kPortCount>& codes) {
    // More digits than ports is an error; fewer leaves the remaining ports at their earlier
    // values.
    if (text.size() > codes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t used = 0;
        int value = -1;
        try {
            // Each character is parsed alone in base 16, so "12a" with max 15 gives ports 1..3 the
            // codes 1, 2 and 10; a character stoi cannot read throws and is rejected.
            value = std::stoi(text.substr(i, 1), &used, 16);
        } catch (const std::exception&) {
            return false;
        }
        // The `used` check rejects any single character that stoi consumed without it being a
        // digit; `max` rejects 'a'..'f' for LEDs (max 3).
        if (used != 1 || value > max) {
            return false;
        }
        codes[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}

// The whole text must be a number from 1 to 65535. "40001x" fails the `used` check, and a value
// too large for int makes stoi throw. Port 0 is refused here, even though StationSim accepts 0.
bool ParsePort(const std::string& text, std::vector<std::uint16_t>& ports) {
    try {
        std::size_t used = 0;
        const int port = std::stoi(text, &used);
        if (used != text.size() || port < 1 || port > 65535) {
            return false;
        }
        ports.push_back(static_cast<std::uint16_t>(port));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ParseStep(const std::string& text, Seconds& every) {
    try {
        std::size_t used = 0;
        const int seconds = std::stoi(text, &used);
        // Accepts 1 to 86400 seconds with nothing trailing the number.
        if (used != text.size() || seconds < 1 || seconds > kLongestStepSeconds) {
            return false;
        }
        every = Seconds(seconds);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// `misbehaviours` is replaced only on success, so a later --misbehave replaces an earlier one
// rather than adding to it.
bool ParseMisbehaviours(const std::string& text, std::vector<Misbehaviour>& misbehaviours) {
    const auto parsed = stationsim::ParseMisbehaviours(text);
    if (parsed) {
        misbehaviours = *parsed;
    }
    return parsed.has_value();
}

// Options are read left to right. One that needs a value but comes last fails the `hasValue` test
// and falls through to "bad argument". A repeated --port adds a station, while a repeated --leds
// overwrites only the ports it names.
std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--help") {
            std::cout << kUsage;
            // --help exits at once with status 0, whatever else was given.
            std::exit(0);
        }
        if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--port" && hasValue) {
            ok = ParsePort(argv[++i], options.ports);
        } else if (arg == "--leds" && hasValue) {
            ok = ParseCodes(argv[++i], 3, options.state.led);
        } else if (arg == "--classes" && hasValue) {
            ok = ParseCodes(argv[++i], 15, options.state.portClass);
        } else if (arg == "--detect" && hasValue) {
            ok = ParseCodes(argv[++i], 15, options.state.detection);
        } else if (arg == "--misbehave" && hasValue) {
            ok = ParseMisbehaviours(argv[++i], options.misbehaviours);
        } else if (arg == "--every" && hasValue) {
            ok = ParseStep(argv[++i], options.every);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "station-sim: bad argument " << arg << "\n" << kUsage;
            return std::nullopt;
        }
    }
    // Without any --port there is nothing to run, so only the usage text is printed.
    if (options.ports.empty()) {
        std::cerr << kUsage;
        return std::nullopt;
    }
    return options;
}

// One demo step on a few ports: a powered device (green, a class, "Detect Good"), an empty
// port (grey, open circuit), a fault (red, over current, short circuit) or a port still
// detecting (orange).
void DemoStep(StationSim& sim, std::minstd_rand& random) {
    // `look` picks the kind with weights: 0..4 (50%) powered, 5..7 (30%) empty, 8 (10%) fault, 9
    // (10%) detecting. The same port can be drawn twice in one step, and the later draw wins.
    std::uniform_int_distribution<int> port(1, kPortCount);
    std::uniform_int_distribution<int> look(0, 9);
    std::uniform_int_distribution<int> powerClass(1, 4);
    for (int i = 0; i < kDemoPortsPerStep; ++i) {
        const int p = port(random);
        const int kind = look(random);
        if (kind < 5) {
            sim.SetPortLed(p, 1);
            sim.SetPortClass(p, static_cast<std::uint8_t>(powerClass(random)), 4);
        } else if (kind < 8) {
            sim.SetPortLed(p, 0);
            sim.SetPortClass(p, 0, 6);
        } else if (kind < 9) {
            sim.SetPortLed(p, 2);
            sim.SetPortClass(p, 7, 1);
        } else {
            sim.SetPortLed(p, 3);
            sim.SetPortClass(p, 0, 5);
        }
    }
}

// Something done every `every`, first one `every` after the start.
struct Periodic {
    // `due` is advanced by `every` after each run, not reset from the current time, so steps do
    // not drift when a run is late.
    Seconds every;
    SteadyClock::time_point due;
    std::function<void()> run;
};

// How long sigtimedwait may wait for a stop signal: until the next periodic task is due, or
// without end when there is none.
std::optional<timespec> TimeToNext(const std::vector<Periodic>& tasks) {
    if (tasks.empty()) {
        return std::nullopt;
    }
    SteadyClock::time_point next = tasks.front().due;
    for (const Periodic& task : tasks) {
        next = std::min(next, task.due);
    }
    // An overdue task gives a zero wait rather than a negative one. The wait is split into whole
    // seconds and the remaining nanoseconds, e.g. 2.5 s becomes {2, 500000000}.
    const auto wait = std::max(std::chrono::nanoseconds(0), next - SteadyClock::now());
    const auto seconds = std::chrono::duration_cast<Seconds>(wait);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>((wait - seconds).count())};
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        // Status 2 for a bad command line, 1 when a station cannot bind its port.
        return 2;
    }
    // Blocked here, before any simulator thread starts, so that only sigtimedwait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Serialises output lines from all stations' threads, so lines from different stations never
    // interleave. It and `printers` are declared before `stations`, so the stations, and with them
    // their threads, are destroyed first.
    std::mutex printing;
    std::vector<std::function<void(const std::string&)>> printers;
    std::vector<std::unique_ptr<StationSim>> stations;
    try {
        for (const std::uint16_t port : options->ports) {
            auto print = [&printing, port](const std::string& line) {
                std::lock_guard lock(printing);
                std::printf("station %u: %s\n", static_cast<unsigned>(port), line.c_str());
                std::fflush(stdout);
            };
            // The station is already listening when it is constructed, so the command-line state
            // is applied just after it starts.
            stations.push_back(std::make_unique<StationSim>(port, print));
            stations.back()->SetState(options->state);
            printers.push_back(print);
            // Printed from the main thread through the same mutex as the stations' own events.
            print("listening");
        }
    } catch (const std::system_error& error) {
        std::cerr << "station-sim: " << error.what() << "\n";
        return 1;
    }

    std::vector<Periodic> tasks;
    const SteadyClock::time_point start = SteadyClock::now();
    // The generator is seeded with the first port, so the same port list replays the same demo
    // sequence.
    std::minstd_rand random(options->ports.front());
    if (options->demo) {
        tasks.push_back({kDemoStep, start + kDemoStep, [&] {
                             for (const auto& station : stations) {
                                 DemoStep(*station, random);
                             }
                         }});
    }
    std::vector<MisbehaviourTurns> turns;
    if (!options->misbehaviours.empty()) {
        for (std::size_t i = 0; i < stations.size(); ++i) {
            // Station i is given offset i, so, as the usage text says, the second station starts
            // at the second item of the list.
            turns.emplace_back(*stations[i], options->misbehaviours, i);
        }
        const std::vector<std::string> names = stationsim::MisbehaviourNames();
        // `names` is copied into the task, and each Misbehaviour is used as an index into it.
        // printers[i] and turns[i] both belong to stations[i], because all three were filled in
        // port order.
        tasks.push_back({options->every, start + options->every, [&, names] {
                             for (std::size_t i = 0; i < turns.size(); ++i) {
                                 const Misbehaviour kind = turns[i].Step();
                                 printers[i]("misbehaving: " +
                                             names[static_cast<std::size_t>(kind)]);
                             }
                         }});
    }
    for (;;) {
        const std::optional<timespec> wait = TimeToNext(tasks);
        // With no tasks, this waits without end for a stop signal. A timeout returns -1 and falls
        // through to running whatever is due.
        const int signal = sigtimedwait(&stopSignals, nullptr, wait ? &*wait : nullptr);
        if (signal == SIGINT || signal == SIGTERM) {
            break;
        }
        // Each task runs at most once per wake. A task several steps late is still due after its
        // `due` advances once, so the next wait is zero and it catches up. For example, with a 5 s
        // step and a wake at 12 s, it runs with due 5, then again with due 10, then waits for 15.
        for (Periodic& task : tasks) {
            if (SteadyClock::now() >= task.due) {
                task.run();
                task.due += task.every;
            }
        }
    }
    // Returning destroys the tasks and turns before the stations they refer to, then the stations,
    // which stops their threads and closes their sockets.
    return 0;
}
