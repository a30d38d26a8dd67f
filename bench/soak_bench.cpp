// A soak of the real main window in real time: logged in and supervising eight simulated
// stations that misbehave in turn (silent, refusing, closing, resetting, garbage, split and
// grouped replies, bad checksums and end marks, Size2 over 102) for a given number of minutes.
// The stations run in a child process of their own, so that every figure is the program's
// alone: resident memory, open descriptors and status log lines at the start (logged in, all
// eight connected), after the warm-up, every minute and at the end; the CPU time of the
// warm-up and of the rest; the connections each station accepted.
//
// Usage: soak_bench [--minutes N] [--warmup SECONDS] [--every SECONDS]
//   --minutes  the length of the run after the start (default 10)
//   --warmup   the first part of the run, not counted as growth (default 60, at most half)
//   --every    how long each misbehaviour lasts before the next (default 5)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Misbehaviour.h"
#include "SessionSupport.h"
#include "StationSim.h"

namespace {

using namespace benchsession;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kDefaultMinutes = 10;
constexpr int kLongestMinutes = 7 * 24 * 60;
constexpr int kDefaultWarmupSeconds = 60;
constexpr int kDefaultEverySeconds = 5;
constexpr char kGo = 'g';
constexpr char kStop = 's';

// --- Moving whole values through a pipe.

bool WriteAll(int fd, const void* data, std::size_t size) {
    return MoveAll(fd, static_cast<const char*>(data), size, ::write);
}

bool ReadAll(int fd, void* data, std::size_t size) {
    return MoveAll(fd, static_cast<char*>(data), size, ::read);
}

// --- The stations' process.

// Waits for the go, then lets every station take every misbehaviour in turn, station k
// starting at the k-th, until the stop or the end of the control pipe; then reports the
// connections each accepted.
[[noreturn]] void RunStations(int control, int reports, seconds every) {
    std::vector<std::unique_ptr<stationsim::StationSim>> sims;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < kStations; ++i) {
        sims.push_back(std::make_unique<stationsim::StationSim>());
        ports.push_back(sims.back()->Port());
    }
    WriteAll(reports, ports.data(), ports.size() * sizeof ports[0]);
    char command = 0;
    if (ReadAll(control, &command, 1) && command == kGo) {
        const auto all = *stationsim::ParseMisbehaviours("all");
        std::vector<stationsim::MisbehaviourTurns> turns;
        for (std::size_t i = 0; i < sims.size(); ++i) {
            turns.emplace_back(*sims[i], all, i);
        }
        pollfd stop{control, POLLIN, 0};
        const auto everyMs = static_cast<int>(milliseconds(every).count());
        for (int ready; (ready = poll(&stop, 1, everyMs)) <= 0;) {
            if (ready == 0) {
                for (auto& turn : turns) {
                    turn.Step();
                }
            } else if (errno != EINTR) {
                break;
            }
        }
        for (auto& turn : turns) {
            turn.End();
        }
    }
    std::vector<std::size_t> connections;
    for (const auto& sim : sims) {
        connections.push_back(sim->ConnectionCount());
    }
    WriteAll(reports, connections.data(), connections.size() * sizeof connections[0]);
    sims.clear();
    _exit(0);
}

// The child process with the eight simulated stations; made before Qt and before any thread.
class StationProcess {
  public:
    explicit StationProcess(seconds every) {
        int control[2];
        int reports[2];
        if (pipe(control) != 0 || pipe(reports) != 0) {
            throw std::system_error(errno, std::generic_category(), "no pipe");
        }
        child_ = fork();
        if (child_ == 0) {
            close(control[1]);
            close(reports[0]);
            RunStations(control[0], reports[1], every);
        }
        close(control[0]);
        close(reports[1]);
        control_ = control[1];
        reports_ = reports[0];
        ports_.resize(kStations);
        if (child_ < 0 || !ReadAll(reports_, ports_.data(), ports_.size() * sizeof ports_[0])) {
            throw std::runtime_error("the stations did not start");
        }
    }
    ~StationProcess() {
        close(control_);
        close(reports_);
        waitpid(child_, nullptr, 0);
    }
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;

    const std::vector<std::uint16_t>& Ports() const { return ports_; }
    void StartMisbehaving() { WriteAll(control_, &kGo, 1); }
    // Stops the misbehaviour; the connections each station accepted since its start.
    std::vector<std::size_t> Stop() {
        std::vector<std::size_t> connections(kStations);
        WriteAll(control_, &kStop, 1);
        if (!ReadAll(reports_, connections.data(), connections.size() * sizeof connections[0])) {
            connections.assign(kStations, 0);
        }
        return connections;
    }

  private:
    pid_t child_ = -1;
    int control_ = -1;
    int reports_ = -1;
    std::vector<std::uint16_t> ports_;
};

// --- Figures.

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count - 1;  // the iterator's own
}

struct Sample {
    double seconds = 0;
    double rssKb = 0;
    double anonKb = 0;
    int descriptors = 0;
    int logLines = 0;
};

Sample TakeSample(const TFormLanMain& window, double atSecond) {
    return {atSecond, StatusKb("VmRSS"), StatusKb("RssAnon"), OpenDescriptors(),
            window.MemoStatus->Lines.Count()};
}

void PrintSample(const char* what, const Sample& sample) {
    std::printf("%-22s %7.0f s %10.0f %10.0f %6d %10d\n", what, sample.seconds, sample.rssKb,
                sample.anonKb, sample.descriptors, sample.logLines);
    std::fflush(stdout);
}

double Share(double cpuMs, double wallSeconds) {
    return wallSeconds > 0 ? cpuMs / (wallSeconds * 10.0) : 0;
}

struct Settings {
    int minutes = kDefaultMinutes;
    int warmupSeconds = kDefaultWarmupSeconds;
    int everySeconds = kDefaultEverySeconds;
};

Settings ParseSettings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--minutes") == 0) {
            settings.minutes = std::clamp(value, 1, kLongestMinutes);
        } else if (std::strcmp(argv[i], "--warmup") == 0) {
            settings.warmupSeconds = std::max(value, 1);
        } else if (std::strcmp(argv[i], "--every") == 0) {
            settings.everySeconds = std::max(value, 1);
        }
    }
    settings.warmupSeconds = std::min(settings.warmupSeconds, settings.minutes * 30);
    return settings;
}

// Runs the soak on a connected window and prints the samples and the CPU figures.
void Soak(TFormLanMain& window, StationProcess& stations, const Settings& settings) {
    std::printf("%-22s %9s %10s %10s %6s %10s\n", "", "time", "RSS kB", "anon kB", "fds",
                "log lines");
    const Sample start = TakeSample(window, 0);
    PrintSample("start (connected)", start);
    stations.StartMisbehaving();
    const double cpuStart = ProcessCpuMs();
    RunEventsFor(seconds(settings.warmupSeconds));
    const double cpuWarm = ProcessCpuMs();
    const Sample warm = TakeSample(window, settings.warmupSeconds);
    PrintSample("after warm-up", warm);
    const int total = settings.minutes * 60;
    int elapsed = settings.warmupSeconds;
    while (elapsed < total) {
        const int step = std::min(60 - elapsed % 60, total - elapsed);
        RunEventsFor(seconds(step));
        elapsed += step;
        if (elapsed < total) {
            PrintSample("", TakeSample(window, elapsed));
        }
    }
    const double cpuEnd = ProcessCpuMs();
    const Sample end = TakeSample(window, total);
    PrintSample("end", end);

    std::printf("\nAfter warm-up to end: RSS %+.0f kB, anonymous %+.0f kB, descriptors %+d\n",
                end.rssKb - warm.rssKb, end.anonKb - warm.anonKb,
                end.descriptors - warm.descriptors);
    std::printf("Start to end:         RSS %+.0f kB, anonymous %+.0f kB, descriptors %+d\n",
                end.rssKb - start.rssKb, end.anonKb - start.anonKb,
                end.descriptors - start.descriptors);
    const double restSeconds = total - settings.warmupSeconds;
    std::printf(
        "CPU: warm-up %.0f ms (%.2f %% of one core), after warm-up %.0f ms (%.2f %%), "
        "whole run %.0f ms (%.2f %%)\n",
        cpuWarm - cpuStart, Share(cpuWarm - cpuStart, settings.warmupSeconds), cpuEnd - cpuWarm,
        Share(cpuEnd - cpuWarm, restSeconds), cpuEnd - cpuStart, Share(cpuEnd - cpuStart, total));
    std::printf("Peak RSS of the process: %.0f kB\n", StatusKb("VmHWM"));
}

void PrintConnections(const std::vector<std::size_t>& connections) {
    std::printf("Connections accepted per station (the first one included):");
    for (std::size_t i = 0; i < connections.size(); ++i) {
        std::printf(" S%zu %zu", i + 1, connections[i]);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = ParseSettings(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StationProcess stations{seconds(settings.everySeconds)};
    std::printf(
        "Soak: %d min in real time, offscreen; every station takes the ten misbehaviours of\n"
        "station-sim --misbehave all in turn, %d s each, station k starting at the k-th;\n"
        "warm-up %d s\n\n",
        settings.minutes, settings.everySeconds, settings.warmupSeconds);
    TestSeams::UseScriptedModals();
    Application->Initialize();
    bool soaked = false;
    {
        WorkFolder folder("corvane-soak", stations.Ports());
        auto window = std::make_unique<TFormLanMain>(nullptr);
        if (!LogIn(*window)) {
            std::fprintf(stderr, "the login was not accepted\n");
        } else {
            window->ConnectAll();
            if (!HandleEventsUntil([&] { return AllConnected(*window); })) {
                std::fprintf(stderr, "not every station connected\n");
            } else {
                Soak(*window, stations, settings);
                soaked = true;
            }
        }
    }
    PrintConnections(stations.Stop());
    Application->Shutdown();
    return soaked ? 0 : 1;
}
