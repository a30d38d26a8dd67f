// station-sim: plays one PoE station per --port on 127.0.0.1 until SIGINT or SIGTERM,
// printing one line per connection event.
//
//   station-sim --port 40001 --port 40002 [--leds 0123...] [--classes 1234...]
//               [--detect 4466...] [--demo]
//
// --leds, --classes and --detect give the codes of ports 1, 2, 3 ... as one digit each (LED
// codes 0..3, class and detection codes as hexadecimal digits 0..f); ports not named keep 0.
// --demo changes a few ports' LEDs, classes and detection codes every two seconds.
#include <pthread.h>
#include <signal.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "StationSim.h"

namespace {

using stationsim::kPortCount;
using stationsim::StationSim;
using stationsim::StationState;

constexpr int kDemoStepSeconds = 2;
constexpr int kDemoPortsPerStep = 3;

struct Options {
    std::vector<std::uint16_t> ports;
    StationState state;
    bool demo = false;
};

const char* const kUsage =
    "usage: station-sim --port N [--port N ...] [--leds DIGITS] [--classes HEX] [--detect HEX] "
    "[--demo]\n";

// Digits of ports 1, 2, 3 ... into `codes`; false for a digit that is not one or over `max`.
bool ParseCodes(const std::string& text, int max, std::array<std::uint8_t, kPortCount>& codes) {
    if (text.size() > codes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t used = 0;
        int value = -1;
        try {
            value = std::stoi(text.substr(i, 1), &used, 16);
        } catch (const std::exception&) {
            return false;
        }
        if (used != 1 || value > max) {
            return false;
        }
        codes[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}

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

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--help") {
            std::cout << kUsage;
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
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "station-sim: bad argument " << arg << "\n" << kUsage;
            return std::nullopt;
        }
    }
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

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        return 2;
    }
    // Blocked here, before any simulator thread starts, so that only sigtimedwait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex printing;
    std::vector<std::unique_ptr<StationSim>> stations;
    try {
        for (const std::uint16_t port : options->ports) {
            auto print = [&printing, port](const std::string& line) {
                std::lock_guard lock(printing);
                std::printf("station %u: %s\n", static_cast<unsigned>(port), line.c_str());
                std::fflush(stdout);
            };
            stations.push_back(std::make_unique<StationSim>(port, print));
            stations.back()->SetState(options->state);
            print("listening");
        }
    } catch (const std::system_error& error) {
        std::cerr << "station-sim: " << error.what() << "\n";
        return 1;
    }

    std::minstd_rand random(options->ports.front());
    const timespec step{kDemoStepSeconds, 0};
    for (;;) {
        const int signal = sigtimedwait(&stopSignals, nullptr, options->demo ? &step : nullptr);
        if (signal == SIGINT || signal == SIGTERM) {
            break;
        }
        if (options->demo) {
            for (const auto& station : stations) {
                DemoStep(*station, random);
            }
        }
    }
    return 0;
}
