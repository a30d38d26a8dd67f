// Figures of an operator's session against a bare window, in real time: the main window,
// logged in and connected to eight simulated stations whose LEDs and classes keep changing,
// with the "Port Status" page shown; and an empty window of the same client size shown as
// long. Each phase runs in a child process of its own (this program started again with
// --phase), so that each pays its own start-up and neither's peak hides the other's.
//
// Reported per phase: the CPU time over the measured period and the growth of the peak
// resident set (VmHWM) from the moment the Qt application exists to the end of the phase. For
// the main window the simulators' and the state changer's threads run in the same process; their
// CPU time is taken out. Also the time from a port status reply of the shown station being
// written to the socket by its simulator to the end of the port page's Refresh, against the
// floor measured beside it in the same minutes: a frame of the same size written to a loopback
// connection of the parent process and read by a thread that waits for it in poll(), as the
// main thread waits in its event loop.
//
// The last line is one JSON object for scripts: reply_p99_us, floor_p99_us, p99_floor_ratio,
// pairs (reply and redraw pairs), cpu_share_of_core (the main window's phase, as a fraction of
// one core) and peak_rss_ratio (peak resident set, main window against empty window).
//
// Usage: supervision_bench [--seconds N] [--empty-seconds N]
//   --seconds: the main window's phase (default 60; the shown station answers about once a
//   poll round, 1.2 s, so several hundred pairs take 360 s or more)
//   --empty-seconds: the empty window's phase (default the same, at most 60)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "SessionSupport.h"
#include "StationSim.h"

namespace {

using namespace benchsession;
using stationsim::Clock;
using Results = std::map<std::string, double>;
using Sims = std::vector<std::unique_ptr<stationsim::StationSim>>;

constexpr int kDefaultSeconds = 60;
constexpr int kLongestSeconds = 24 * 60 * 60;
constexpr int kClientWidth = 903;
constexpr int kClientHeight = 609;
constexpr std::uint8_t kPortStatusReply = 0xA2;
constexpr std::size_t kReplyCodeOffset = 5;
constexpr auto kChangeEvery = std::chrono::milliseconds(500);
constexpr int kLongestEmptySeconds = 60;
constexpr std::size_t kFrameBytes = 119;  // a port status reply
constexpr auto kProbeEvery = std::chrono::milliseconds(100);
constexpr int kProbePollMs = 100;

// --- Process figures.

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// The calling thread's CPU time in user mode and in the kernel.
std::pair<double, double> ThreadUserSystemMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {Ms(usage.ru_utime), Ms(usage.ru_stime)};
}

// The peak and the present resident set, the latter split into anonymous and file-backed
// pages (heap and stacks; libraries and fonts), under `prefix`.
void AddMemory(const std::string& prefix, Results& results) {
    results[prefix + "hwm_kb"] = StatusKb("VmHWM");
    results[prefix + "anon_kb"] = StatusKb("RssAnon");
    results[prefix + "file_kb"] = StatusKb("RssFile");
}

std::set<int> ThreadIds() {
    std::set<int> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(std::stoi(entry.path().filename().string()));
    }
    return ids;
}

// CPU time a thread of this process has run, from the scheduler's account; 0 once it is gone.
double TaskCpuMs(int tid) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    double runNs = 0;
    file >> runNs;
    return runNs / 1e6;
}

double TasksCpuMs(const std::set<int>& tids) {
    double sum = 0;
    for (int tid : tids) {
        sum += TaskCpuMs(tid);
    }
    return sum;
}

// Nearest rank.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// --- Reply to redraw.

// The port status replies written by the shown station's simulator and the Refreshes of the
// page. The simulator reports a write only after its send() returns, and the program may have
// handled the reply by then, so the two are paired on their stamps once the period is over:
// each Refresh with the last reply written before it, each reply at most once. Replies of one
// station are a poll round (about 1.2 s) apart.
class ReplyTimes {
  public:
    void Written(const stationsim::Bytes& bytes, Clock::time_point sent) {
        if (bytes.size() <= kReplyCodeOffset || bytes[kReplyCodeOffset] != kPortStatusReply) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (measuring_) {
            writes_.push_back(sent);
        }
    }
    void Redrawn(Clock::time_point start, Clock::time_point done, double cpuMs) {
        std::lock_guard lock(mutex_);
        if (measuring_) {
            redraws_.push_back(done);
            const double us = std::chrono::duration<double, std::micro>(done - start).count();
            refreshUs_.push_back(us);
            if (us > slowestRefreshUs_) {
                slowestRefreshUs_ = us;
                slowestRefreshCpuUs_ = cpuMs * 1e3;
            }
        }
    }
    // The longest Refresh and how much of it the main thread spent on the CPU: much less
    // means the thread was kept waiting, not working.
    std::pair<double, double> SlowestRefreshUs() const {
        std::lock_guard lock(mutex_);
        return {slowestRefreshUs_, slowestRefreshCpuUs_};
    }
    void Measure(bool on) {
        std::lock_guard lock(mutex_);
        measuring_ = on;
    }
    std::size_t Replies() const {
        std::lock_guard lock(mutex_);
        return writes_.size();
    }
    std::size_t Redraws() const {
        std::lock_guard lock(mutex_);
        return redraws_.size();
    }
    // How long each Refresh itself took.
    std::vector<double> RefreshUs() const {
        std::lock_guard lock(mutex_);
        return refreshUs_;
    }
    std::vector<double> SamplesUs() const {
        std::lock_guard lock(mutex_);
        std::vector<Clock::time_point> writes = writes_;
        std::sort(writes.begin(), writes.end());
        std::vector<double> samples;
        std::ptrdiff_t lastPaired = -1;
        for (const Clock::time_point done : redraws_) {
            const auto next = std::upper_bound(writes.begin(), writes.end(), done);
            const std::ptrdiff_t reply = (next - writes.begin()) - 1;
            if (reply > lastPaired) {
                const auto index = static_cast<std::size_t>(reply);
                samples.push_back(
                    std::chrono::duration<double, std::micro>(done - writes[index]).count());
                lastPaired = reply;
            }
        }
        return samples;
    }

  private:
    mutable std::mutex mutex_;
    bool measuring_ = false;
    std::vector<Clock::time_point> writes_;
    std::vector<Clock::time_point> redraws_;
    std::vector<double> refreshUs_;
    double slowestRefreshUs_ = 0;
    double slowestRefreshCpuUs_ = 0;
};

// Stands in for the port page towards the shown station's link: forwards every call and
// stamps the moment the page's Refresh has returned.
class TimedPortView : public PortStatusView {
  public:
    TimedPortView(PortStatusView& page, ReplyTimes& times) : page_(page), times_(times) {}
    void ClearDisplay() override { page_.ClearDisplay(); }
    void SetBoardData(csBoardData* boardData) override { page_.SetBoardData(boardData); }
    void SetModuleType(int moduleType) override { page_.SetModuleType(moduleType); }
    void Refresh() override {
        const double cpuStart = ThreadCpuMs();
        const Clock::time_point start = Clock::now();
        page_.Refresh();
        times_.Redrawn(start, Clock::now(), ThreadCpuMs() - cpuStart);
    }

  private:
    PortStatusView& page_;
    ReplyTimes& times_;
};

// --- The floor.

// A loopback connection in this process: a writer thread sends one frame every kProbeEvery,
// a reader thread waits for it in poll() and reads it; each sample is the time from the start
// of the send to the end of the read that completed the frame.
class FloorProbe {
  public:
    FloorProbe() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        sender_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(sender_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::system_error(errno, std::generic_category(), "no loopback connection");
        }
        receiver_ = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        reader_ = std::thread([this] { Read(); });
        writer_ = std::thread([this] { Write(); });
    }
    ~FloorProbe() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        writer_.join();
        reader_.join();
        ::close(sender_);
        ::close(receiver_);
    }
    FloorProbe(const FloorProbe&) = delete;
    FloorProbe& operator=(const FloorProbe&) = delete;

    std::vector<double> SamplesUs() const {
        std::lock_guard lock(mutex_);
        return samplesUs_;
    }

  private:
    bool Stopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }
    void Write() {
        const std::vector<char> frame(kFrameBytes, '\x55');
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kProbeEvery, [this] { return stopping_; })) {
            lock.unlock();
            sent_.store(Clock::now().time_since_epoch().count());
            (void)::send(sender_, frame.data(), frame.size(), MSG_NOSIGNAL);
            lock.lock();
        }
    }
    void Read() {
        char buffer[4096];
        std::size_t got = 0;
        while (!Stopping()) {
            pollfd ready{receiver_, POLLIN, 0};
            if (::poll(&ready, 1, kProbePollMs) != 1) {
                continue;
            }
            const ssize_t n = ::recv(receiver_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            got += static_cast<std::size_t>(n);
            if (got >= kFrameBytes) {
                const auto done = Clock::now().time_since_epoch().count();
                got -= kFrameBytes;
                std::lock_guard lock(mutex_);
                samplesUs_.push_back(
                    std::chrono::duration<double, std::micro>(Clock::duration(done - sent_.load()))
                        .count());
            }
        }
    }

    int sender_ = -1;
    int receiver_ = -1;
    std::atomic<Clock::rep> sent_{0};  // the last send's start, in clock ticks
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<double> samplesUs_;
    std::thread reader_;
    std::thread writer_;
};

// --- The stations.

// A thread that now and then gives one port of every station a new LED, class and detection.
class StateChanger {
  public:
    explicit StateChanger(Sims& sims) : sims_(sims), thread_([this] { Run(); }) {}
    ~StateChanger() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

  private:
    void Run() {
        std::mt19937 random(24);
        std::uniform_int_distribution<int> port(1, stationsim::kPortCount);
        std::uniform_int_distribution<int> led(0, 3);
        std::uniform_int_distribution<int> nibble(0, 15);
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kChangeEvery, [this] { return stopping_; })) {
            for (auto& sim : sims_) {
                const int p = port(random);
                sim->SetPortLed(p, static_cast<std::uint8_t>(led(random)));
                sim->SetPortClass(p, static_cast<std::uint8_t>(nibble(random)),
                                  static_cast<std::uint8_t>(nibble(random)));
            }
        }
    }

    Sims& sims_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// --- The phases, each in its own process. Both print "key=value" lines.

void Print(const Results& results) {
    for (const auto& [key, value] : results) {
        std::printf("%s=%.6f\n", key.c_str(), value);
    }
    std::fflush(stdout);
}

int EmptyPhase(std::chrono::milliseconds period) {
    Application->Initialize();
    Results results;
    AddMemory("start_", results);
    {
        TForm form(nullptr);
        form.SetClientSize(kClientWidth, kClientHeight);
        form.Show();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double cpuStart = ProcessCpuMs();
        RunEventsFor(period);
        results["cpu_ms"] = ProcessCpuMs() - cpuStart;
        AddMemory("end_", results);
    }
    Application->Shutdown();
    Print(results);
    return 0;
}

Sims MakeSims() {
    Sims sims;
    for (int i = 0; i < kStations; ++i) {
        sims.push_back(std::make_unique<stationsim::StationSim>());
    }
    return sims;
}

std::vector<std::uint16_t> PortsOf(const Sims& sims) {
    std::vector<std::uint16_t> ports;
    for (const auto& sim : sims) {
        ports.push_back(sim->Port());
    }
    return ports;
}

std::set<int> ThreadsSince(const std::set<int>& before) {
    std::set<int> added;
    for (int tid : ThreadIds()) {
        if (before.count(tid) == 0) {
            added.insert(tid);
        }
    }
    return added;
}

// What the main phase runs beside the window: the simulators, the working folder and the
// state changer, and the threads they added to the process.
struct Stations {
    std::set<int> before = ThreadIds();
    Sims sims = MakeSims();
    WorkFolder folder{"corvane-supervision", PortsOf(sims)};
    StateChanger changer{sims};
    std::set<int> harness = ThreadsSince(before);
};

bool LogInAndConnect(TFormLanMain& window) {
    if (!LogIn(window)) {
        std::fprintf(stderr, "the login was not accepted\n");
        return false;
    }
    window.ConnectAll();
    if (!HandleEventsUntil([&] { return AllConnected(window) && window.ShownLink() != nullptr; })) {
        std::fprintf(stderr, "not every station connected\n");
        return false;
    }
    return true;
}

void AddLatencies(const ReplyTimes& times, Results& results) {
    const std::vector<double> samples = times.SamplesUs();
    results["replies"] = static_cast<double>(times.Replies());
    results["redraws"] = static_cast<double>(times.Redraws());
    results["samples"] = static_cast<double>(samples.size());
    results["p50_us"] = Percentile(samples, 0.50);
    results["p99_us"] = Percentile(samples, 0.99);
    results["max_us"] = Percentile(samples, 1.0);
    results["refresh_p50_us"] = Percentile(times.RefreshUs(), 0.50);
    results["refresh_p99_us"] = Percentile(times.RefreshUs(), 0.99);
    const auto [slowest, slowestCpu] = times.SlowestRefreshUs();
    results["refresh_max_us"] = slowest;
    results["refresh_max_cpu_us"] = slowestCpu;
}

// Shows the port page, puts the timed view between the shown station's link and the page,
// and runs the period.
void MeasureSession(TFormLanMain& window, Stations& stations, std::chrono::milliseconds period,
                    Results& results) {
    window.BitBtnPortStatus->Click();
    TFmComm* shown = window.ShownLink();
    stationsim::StationSim& sim =
        *stations.sims[static_cast<std::size_t>(window.SelectedStation())];
    ReplyTimes times;
    TimedPortView timed(*shown->PortScr, times);
    PortStatusView* page = shown->PortScr;
    shown->PortScr = &timed;
    sim.SetWriteListener([&times](const stationsim::Bytes& bytes, Clock::time_point sent) {
        times.Written(bytes, sent);
    });
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    const double cpuStart = ProcessCpuMs();
    const double mainStart = ThreadCpuMs();
    const auto [userStart, systemStart] = ThreadUserSystemMs();
    const double harnessStart = TasksCpuMs(stations.harness);
    times.Measure(true);
    RunEventsFor(period);
    times.Measure(false);
    const double harnessCpu = TasksCpuMs(stations.harness) - harnessStart;
    const double processCpu = ProcessCpuMs() - cpuStart;
    results["main_thread_cpu_ms"] = ThreadCpuMs() - mainStart;
    const auto [userEnd, systemEnd] = ThreadUserSystemMs();
    results["main_user_ms"] = userEnd - userStart;
    results["main_system_ms"] = systemEnd - systemStart;
    results["process_cpu_ms"] = processCpu;
    results["harness_cpu_ms"] = harnessCpu;
    results["cpu_ms"] = processCpu - harnessCpu;
    AddMemory("end_", results);
    results["still_shown"] =
        window.ShownLink() == shown && window.Page1->ActivePage() == window.pgPortScr ? 1 : 0;

    sim.SetWriteListener({});
    shown->PortScr = page;
    AddLatencies(times, results);
}

int MainPhase(std::chrono::milliseconds period) {
    TestSeams::UseScriptedModals();
    Application->Initialize();
    Results results;
    AddMemory("start_", results);
    bool measured = false;
    {
        Stations stations;
        auto window = std::make_unique<TFormLanMain>(nullptr);
        if (LogInAndConnect(*window)) {
            // Still alive: an idle pool thread lives on for half a minute.
            results["program_threads"] =
                static_cast<double>(ThreadsSince(stations.before).size() - stations.harness.size());
            MeasureSession(*window, stations, period, results);
            measured = true;
        }
    }
    Application->Shutdown();
    Print(results);
    return measured ? 0 : 1;
}

// --- The parent: runs both phases and reports.

bool RunChild(const char* phase, int seconds, Results& results) {
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string secondsText = std::to_string(seconds);
        execl("/proc/self/exe", "supervision_bench", "--phase", phase, "--seconds",
              secondsText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            results[line.substr(0, equals)] = std::strtod(line.c_str() + equals + 1, nullptr);
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

double Growth(Results& results, const std::string& figure) {
    return results["end_" + figure] - results["start_" + figure];
}

void Row(const char* what, double empty, double session, const char* aim) {
    std::printf("%-34s empty %10.1f   main %10.1f   ratio %7.2f%s\n", what, empty, session,
                Ratio(session, empty), aim);
}

void Report(int seconds, int emptySeconds, Results& empty, Results& session,
            const std::vector<double>& floorUs) {
    std::printf(
        "Measured period: %d s main window, %d s empty window, real time, offscreen, %ld cores"
        " online\n\n",
        seconds, emptySeconds, sysconf(_SC_NPROCESSORS_ONLN));
    const double mainShare = session["cpu_ms"] / (seconds * 1e3);
    const double emptyShare = empty["cpu_ms"] / (emptySeconds * 1e3);
    std::printf(
        "CPU share of one core               empty %9.4f %%  main %9.4f %%   (aim <= 0.1 %%)\n",
        emptyShare * 100, mainShare * 100);
    std::printf(
        "  main: process %.1f ms less simulators and state changer %.1f; of it the main\n"
        "  thread %.1f (user %.0f, kernel %.0f); threads the program started: %.0f\n",
        session["process_cpu_ms"], session["harness_cpu_ms"], session["main_thread_cpu_ms"],
        session["main_user_ms"], session["main_system_ms"], session["program_threads"]);
    Row("Peak RSS of the process (kB)", empty["end_hwm_kb"], session["end_hwm_kb"],
        "   (aim <= 1.3)");
    Row("  growth over the phase (kB)", Growth(empty, "hwm_kb"), Growth(session, "hwm_kb"), "");
    Row("  RSS growth, anonymous (kB)", Growth(empty, "anon_kb"), Growth(session, "anon_kb"), "");
    Row("  RSS growth, file-backed (kB)", Growth(empty, "file_kb"), Growth(session, "file_kb"), "");
    std::printf(
        "  growth is from the Qt application's creation to the end of the phase; the main\n"
        "  phase's includes its eight in-process simulators\n\n");
    std::printf(
        "Reply to redraw, shown station: %.0f pairs of %.0f port status replies and %.0f"
        " Refreshes%s\n",
        session["samples"], session["replies"], session["redraws"],
        session["still_shown"] == 1 ? "" : " (the shown station or page changed!)");
    std::printf("  p50 %.1f us   p99 %.1f us   max %.1f us\n", session["p50_us"], session["p99_us"],
                session["max_us"]);
    if (session["samples"] < 100) {
        std::printf("  (fewer than 100 pairs: the p99 is the largest one)\n");
    }
    std::printf(
        "  Refresh alone: p50 %.1f us   p99 %.1f us   max %.1f us, of it on the CPU %.1f us\n",
        session["refresh_p50_us"], session["refresh_p99_us"], session["refresh_max_us"],
        session["refresh_max_cpu_us"]);
    std::printf(
        "  from the moment the simulator began the send() that put the reply's last byte\n"
        "  on the loopback socket to the return of the port page's Refresh: the kernel's\n"
        "  delivery, the event loop's wake-up on the socket, the read, the ring, the frame\n"
        "  parse and the page's update of its changed LEDs and texts. Qt's later paint of\n"
        "  the window is not in it.\n");
    const double floorP99 = Percentile(floorUs, 0.99);
    const double ratio = Ratio(session["p99_us"], floorP99);
    std::printf(
        "Floor, a %zu-byte frame over loopback to a thread waiting in poll(), in the same\n"
        "minutes: %zu frames, p50 %.1f us   p99 %.1f us\n"
        "  reply to redraw p99 against the floor p99: %.2f x   (aim <= 2)\n\n",
        kFrameBytes, floorUs.size(), Percentile(floorUs, 0.50), floorP99, ratio);
    std::printf(
        "{\"reply_p99_us\": %.1f, \"floor_p99_us\": %.1f, \"p99_floor_ratio\": %.3f, "
        "\"pairs\": %.0f, \"cpu_share_of_core\": %.6f, \"peak_rss_ratio\": %.3f}\n",
        session["p99_us"], floorP99, ratio, session["samples"], mainShare,
        Ratio(session["end_hwm_kb"], empty["end_hwm_kb"]));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int seconds = kDefaultSeconds;
    int emptySeconds = 0;
    std::string phase;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::clamp(std::atoi(argv[i + 1]), 1, kLongestSeconds);
        } else if (std::strcmp(argv[i], "--empty-seconds") == 0) {
            emptySeconds = std::clamp(std::atoi(argv[i + 1]), 1, kLongestSeconds);
        } else if (std::strcmp(argv[i], "--phase") == 0) {
            phase = argv[i + 1];
        }
    }
    const std::chrono::milliseconds period(seconds * 1000);
    if (phase == "empty") {
        return EmptyPhase(period);
    }
    if (phase == "main") {
        return MainPhase(period);
    }
    if (emptySeconds == 0) {
        emptySeconds = std::min(seconds, kLongestEmptySeconds);
    }
    Results empty;
    Results session;
    const bool emptyDone = RunChild("empty", emptySeconds, empty);
    std::vector<double> floorUs;
    bool mainDone = false;
    {
        FloorProbe probe;
        mainDone = RunChild("main", seconds, session);
        floorUs = probe.SamplesUs();
    }
    if (!emptyDone || !mainDone) {
        std::fprintf(stderr, "a phase failed: empty %s, main %s\n", emptyDone ? "ok" : "failed",
                     mainDone ? "ok" : "failed");
        return 1;
    }
    Report(seconds, emptySeconds, empty, session, floorUs);
    return 0;
}
