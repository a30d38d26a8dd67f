// Figures of an operator's session against a bare window and against the bare work of its
// main thread, in real time. Each phase runs in a child process of its own (this program
// started again with --phase), so that each pays its own start-up and none's peak hides
// another's:
//   main: the main window, logged in and connected to eight simulated stations whose LEDs and
//     classes keep changing, with the "Port Status" page shown. The stations run in a process
//     of their own, forked before the Qt application exists, so that the phase's CPU time
//     and memory are the program's alone.
//   empty: an empty window of the same client size, shown as long (at most a minute).
//   floor: at the same time as the main window, for as long, what its main thread cannot do
//     without: one poll() over an eventfd and eight loopback connections, a request to the
//     next station in turn every poll interval and one recv per readable connection, against
//     a responder process that answers every request with a reply of a poll reply's size.
//     Its CPU time is what the kernel alone costs for that work on this machine.
//
// Reported per phase: the CPU time over the measured period and, for the two windows, the
// growth of the peak resident set (VmHWM) from the moment the Qt application exists to the
// end of the phase. Also the time from a port status reply of the shown station being written
// to the socket by its simulator to the end of the port page's Refresh, against the floor
// measured beside it in the same minutes: a frame of the same size written to a loopback
// connection of the parent process and read by a thread that waits for it in poll(), as the
// main thread waits in its event loop.
//
// The last line is one JSON object for scripts: reply_p99_us, floor_p99_us, p99_floor_ratio,
// pairs (reply and redraw pairs), cpu_share_of_core (the main window's phase, as a fraction of
// one core), cpu_floor_share_of_core (the floor phase, likewise), cpu_floor_ratio (the main
// window's share against the floor's) and peak_rss_ratio (peak resident set, main window
// against empty window).
//
// Usage: supervision_bench [--seconds N] [--empty-seconds N]
//   --seconds: the main window's and the floor's phase (default 60; the shown station answers
//   about once a poll round, 1.2 s, so several hundred pairs take 360 s or more)
//   --empty-seconds: the empty window's phase (default the same, at most 60)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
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
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "SessionSupport.h"
#include "StationsProcess.h"
#include "pictures/Pictures.h"

namespace {

using namespace benchsession;
using Results = std::map<std::string, double>;

constexpr int kDefaultSeconds = 60;
constexpr int kLongestSeconds = 24 * 60 * 60;
constexpr int kClientWidth = 903;
constexpr int kClientHeight = 609;
constexpr int kLongestEmptySeconds = 60;
constexpr std::size_t kFrameBytes = 119;  // a port status reply
constexpr auto kProbeEvery = std::chrono::milliseconds(100);
constexpr int kProbePollMs = 100;
constexpr auto kPollEvery = std::chrono::milliseconds(150);  // the program's poll interval
constexpr std::size_t kRequestBytes = 10;                    // a poll request
constexpr std::size_t kStatusReplyBytes = 43;                // a poll reply of every other station
constexpr std::size_t kReadBytes = 4096;                     // the buffer of one read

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

std::size_t ThreadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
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
// page, in the measured period. The simulator stamps a write only after its send() returns,
// and the program may have handled the reply by then, so the two are paired on their stamps
// once the period is over: each Refresh with the last reply written before it, each reply at
// most once. Replies of one station are a poll round (about 1.2 s) apart.
class ReplyTimes {
  public:
    void Start() {
        measuring_ = true;
        start_ = Clock::now();
    }
    void Stop() {
        measuring_ = false;
        end_ = Clock::now();
    }
    void Redrawn(Clock::time_point start, Clock::time_point done, double cpuMs) {
        if (!measuring_) {
            return;
        }
        redraws_.push_back(done);
        const double us = std::chrono::duration<double, std::micro>(done - start).count();
        refreshUs_.push_back(us);
        if (us > slowestRefreshUs_) {
            slowestRefreshUs_ = us;
            slowestRefreshCpuUs_ = cpuMs * 1e3;
        }
    }
    // Keeps those of `station`'s writes that fall in the measured period.
    void AddWrites(const std::vector<StationWrite>& writes, int station) {
        for (const StationWrite& write : writes) {
            const Clock::time_point sent{Clock::duration(write.ticks)};
            if (write.station == station && sent >= start_ && sent <= end_) {
                writes_.push_back(sent);
            }
        }
    }
    // The longest Refresh and how much of it the main thread spent on the CPU: much less
    // means the thread was kept waiting, not working.
    std::pair<double, double> SlowestRefreshUs() const {
        return {slowestRefreshUs_, slowestRefreshCpuUs_};
    }
    std::size_t Replies() const { return writes_.size(); }
    std::size_t Redraws() const { return redraws_.size(); }
    // How long each Refresh itself took.
    const std::vector<double>& RefreshUs() const { return refreshUs_; }
    std::vector<double> SamplesUs() const {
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
    bool measuring_ = false;
    Clock::time_point start_;
    Clock::time_point end_;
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

// --- The floors.

// A TCP connection over loopback within this process: the connecting end and the accepted
// one. Neither is inherited by a program this process starts.
std::pair<int, int> LoopbackConnection() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::system_error(errno, std::generic_category(), "no loopback connection");
    }
    const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    return {client, accepted};
}

// A loopback connection in this process: a writer thread sends one frame every kProbeEvery,
// a reader thread waits for it in poll() and reads it; each sample is the time from the start
// of the send to the end of the read that completed the frame.
class FloorProbe {
  public:
    FloorProbe() {
        std::tie(sender_, receiver_) = LoopbackConnection();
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

// --- The phases, each in its own process. Each prints "key=value" lines.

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
// and runs the period. The stations' writes are fetched only once the figures of the period
// are taken, so that nothing in the event loop wakes up for them.
void MeasureSession(TFormLanMain& window, StationsProcess& stations,
                    std::chrono::milliseconds period, Results& results) {
    window.BitBtnPortStatus->Click();
    TFmComm* shown = window.ShownLink();
    ReplyTimes times;
    TimedPortView timed(*shown->PortScr, times);
    PortStatusView* page = shown->PortScr;
    shown->PortScr = &timed;
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    const double cpuStart = ProcessCpuMs();
    const double mainStart = ThreadCpuMs();
    const auto [userStart, systemStart] = ThreadUserSystemMs();
    times.Start();
    RunEventsFor(period);
    times.Stop();
    results["cpu_ms"] = ProcessCpuMs() - cpuStart;
    results["main_thread_cpu_ms"] = ThreadCpuMs() - mainStart;
    const auto [userEnd, systemEnd] = ThreadUserSystemMs();
    results["main_user_ms"] = userEnd - userStart;
    results["main_system_ms"] = systemEnd - systemStart;
    AddMemory("end_", results);
    results["still_shown"] =
        window.ShownLink() == shown && window.Page1->ActivePage() == window.pgPortScr ? 1 : 0;

    shown->PortScr = page;
    times.AddWrites(stations.Writes(), window.SelectedStation());
    AddLatencies(times, results);
}

int MainPhase(std::chrono::milliseconds period) {
    StationsProcess stations;
    if (stations.Ports().empty()) {
        std::fprintf(stderr, "the stations' process did not start\n");
        return 1;
    }
    TestSeams::UseScriptedModals();
    Application->Initialize({.Icon = DrawProgramIcon});  // the windows' icon, as the programs
    Results results;
    AddMemory("start_", results);
    bool measured = false;
    {
        WorkFolder folder{"corvane-supervision", stations.Ports()};
        auto window = std::make_unique<TFormLanMain>(nullptr);
        if (LogInAndConnect(*window)) {
            // Beyond the main thread; the bench starts none here. Still alive: an idle pool
            // thread lives on for half a minute.
            results["program_threads"] = static_cast<double>(ThreadCount() - 1);
            MeasureSession(*window, stations, period, results);
            measured = true;
        }
    }
    Application->Shutdown();
    Print(results);
    return measured ? 0 : 1;
}

// The floor's stations: loopback connections whose accepted ends a responder process of
// their own serves, answering every request with a fixed reply of a poll reply's size, a
// port status reply on the first connection, until the floor closes them.
class FloorStations {
  public:
    FloorStations() {
        std::vector<int> served;
        for (int i = 0; i < kStations; ++i) {
            const auto [client, accepted] = LoopbackConnection();
            clients_.push_back(client);
            served.push_back(accepted);
        }
        responder_ = ::fork();
        if (responder_ == 0) {
            CloseAll(clients_);
            Respond(served);
        }
        CloseAll(served);
    }
    ~FloorStations() {
        CloseAll(clients_);
        if (responder_ > 0) {
            int status = 0;
            ::waitpid(responder_, &status, 0);
        }
    }
    FloorStations(const FloorStations&) = delete;
    FloorStations& operator=(const FloorStations&) = delete;

    const std::vector<int>& Connections() const { return clients_; }

  private:
    static void CloseAll(const std::vector<int>& fds) {
        for (const int fd : fds) {
            ::close(fd);
        }
    }
    [[noreturn]] static void Respond(const std::vector<int>& served) {
        const std::vector<char> portStatus(kFrameBytes, '\x55');
        const std::vector<char> status(kStatusReplyBytes, '\x55');
        std::vector<pollfd> ready;
        for (const int fd : served) {
            ready.push_back({fd, POLLIN, 0});
        }
        std::vector<std::size_t> pending(served.size(), 0);
        char buffer[kReadBytes];
        while (::poll(ready.data(), ready.size(), -1) >= 0 || errno == EINTR) {
            for (std::size_t i = 0; i < ready.size(); ++i) {
                if (ready[i].revents == 0) {
                    continue;
                }
                const ssize_t n = ::recv(ready[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    ::_exit(0);
                }
                const std::vector<char>& reply = i == 0 ? portStatus : status;
                for (pending[i] += static_cast<std::size_t>(n); pending[i] >= kRequestBytes;
                     pending[i] -= kRequestBytes) {
                    (void)::send(ready[i].fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
            }
        }
        ::_exit(1);
    }

    std::vector<int> clients_;
    pid_t responder_ = -1;
};

// The bare work of the main window's main thread: one poll() over an eventfd that is never
// written (the event loop's wake-up) and the eight connections, a request to the next
// station in turn, one recv for each readable connection.
class FloorThread {
  public:
    explicit FloorThread(const std::vector<int>& connections)
        : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        ready_.push_back({wake_, POLLIN, 0});
        for (const int fd : connections) {
            ready_.push_back({fd, POLLIN, 0});
        }
    }
    ~FloorThread() { ::close(wake_); }
    FloorThread(const FloorThread&) = delete;
    FloorThread& operator=(const FloorThread&) = delete;

    void Request() {
        const pollfd& station = ready_[1 + requests_ % kStations];
        (void)::send(station.fd, request_.data(), request_.size(), MSG_NOSIGNAL);
        ++requests_;
    }
    // Waits for replies until `deadline` at the latest and reads what came; false when a
    // connection ended.
    bool Wait(Clock::time_point deadline) {
        const auto limit = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (::poll(ready_.data(), ready_.size(), static_cast<int>(limit.count())) <= 0) {
            return true;
        }
        for (const pollfd& entry : ready_) {
            if (entry.revents != 0) {
                if (::recv(entry.fd, buffer_, sizeof buffer_, 0) <= 0) {
                    return false;
                }
                ++reads_;
            }
        }
        return true;
    }
    void AddCounts(Results& results) const {
        results["requests"] = static_cast<double>(requests_);
        results["reads"] = static_cast<double>(reads_);
    }

  private:
    int wake_;
    std::vector<pollfd> ready_;
    const std::vector<char> request_ = std::vector<char>(kRequestBytes, '\x55');
    char buffer_[kReadBytes] = {};
    std::size_t requests_ = 0;
    std::size_t reads_ = 0;
};

// A request every poll interval, as the program sends them, for the period.
int FloorPhase(std::chrono::milliseconds period) {
    FloorStations stations;
    FloorThread thread(stations.Connections());
    bool connected = true;
    const double cpuStart = ProcessCpuMs();
    const Clock::time_point end = Clock::now() + period;
    Clock::time_point due = Clock::now();
    while (connected && Clock::now() < end) {
        if (Clock::now() >= due) {
            thread.Request();
            due += kPollEvery;
        }
        connected = thread.Wait(std::min(due, end));
    }
    Results results;
    results["cpu_ms"] = ProcessCpuMs() - cpuStart;
    thread.AddCounts(results);
    Print(results);
    return connected ? 0 : 1;
}

// --- The parent: runs the phases and reports.

struct Child {
    pid_t pid = -1;
    int out = -1;  // the read end of the child's standard output
};

Child StartChild(const char* phase, int seconds) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const std::string secondsText = std::to_string(seconds);
        execl("/proc/self/exe", "supervision_bench", "--phase", phase, "--seconds",
              secondsText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    return {pid, out[0]};
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Reads the child's "key=value" lines until it ends; false when it failed.
bool FinishChild(const Child& child, Results& results) {
    if (child.pid < 0) {
        return false;
    }
    std::istringstream lines(ReadToEnd(child.out));
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            results[line.substr(0, equals)] = std::strtod(line.c_str() + equals + 1, nullptr);
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunChild(const char* phase, int seconds, Results& results) {
    return FinishChild(StartChild(phase, seconds), results);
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

void Report(int seconds, int emptySeconds, Results& empty, Results& session, Results& cpuFloor,
            const std::vector<double>& floorUs) {
    std::printf(
        "Measured period: %d s main window, %d s empty window, real time, offscreen, %ld cores"
        " online\n\n",
        seconds, emptySeconds, sysconf(_SC_NPROCESSORS_ONLN));
    const double mainShare = session["cpu_ms"] / (seconds * 1e3);
    const double emptyShare = empty["cpu_ms"] / (emptySeconds * 1e3);
    const double floorShare = cpuFloor["cpu_ms"] / (seconds * 1e3);
    std::printf(
        "CPU share of one core               empty %9.4f %%  main %9.4f %%   (aim <= 0.1 %%)\n"
        "                                    floor %9.4f %%  main against the floor %.2f x\n",
        emptyShare * 100, mainShare * 100, floorShare * 100, Ratio(mainShare, floorShare));
    std::printf(
        "  main: the process %.1f ms (the stations run in a process of their own); of it the\n"
        "  main thread %.1f (user %.0f, kernel %.0f); threads the program started: %.0f\n",
        session["cpu_ms"], session["main_thread_cpu_ms"], session["main_user_ms"],
        session["main_system_ms"], session["program_threads"]);
    std::printf(
        "  floor: the main thread's bare work in a process of its own, in the same minutes:\n"
        "  one poll() over an eventfd and eight loopback connections, %.0f requests of %zu\n"
        "  bytes %lld ms apart, %.0f reads of the %zu- and %zu-byte replies; %.1f ms\n",
        cpuFloor["requests"], kRequestBytes, static_cast<long long>(kPollEvery.count()),
        cpuFloor["reads"], kStatusReplyBytes, kFrameBytes, cpuFloor["cpu_ms"]);
    Row("Peak RSS of the process (kB)", empty["end_hwm_kb"], session["end_hwm_kb"],
        "   (aim <= 1.3)");
    Row("  growth over the phase (kB)", Growth(empty, "hwm_kb"), Growth(session, "hwm_kb"), "");
    Row("  RSS growth, anonymous (kB)", Growth(empty, "anon_kb"), Growth(session, "anon_kb"), "");
    Row("  RSS growth, file-backed (kB)", Growth(empty, "file_kb"), Growth(session, "file_kb"), "");
    std::printf("  growth is from the Qt application's creation to the end of the phase\n\n");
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
        "Latency floor, a %zu-byte frame over loopback to a thread waiting in poll(), in the same\n"
        "minutes: %zu frames, p50 %.1f us   p99 %.1f us\n"
        "  reply to redraw p99 against the floor p99: %.2f x   (aim <= 2)\n\n",
        kFrameBytes, floorUs.size(), Percentile(floorUs, 0.50), floorP99, ratio);
    std::printf(
        "{\"reply_p99_us\": %.1f, \"floor_p99_us\": %.1f, \"p99_floor_ratio\": %.3f, "
        "\"pairs\": %.0f, \"cpu_share_of_core\": %.6f, \"cpu_floor_share_of_core\": %.6f, "
        "\"cpu_floor_ratio\": %.3f, \"peak_rss_ratio\": %.3f}\n",
        session["p99_us"], floorP99, ratio, session["samples"], mainShare, floorShare,
        Ratio(mainShare, floorShare), Ratio(session["end_hwm_kb"], empty["end_hwm_kb"]));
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
    if (phase == "floor") {
        return FloorPhase(period);
    }
    if (emptySeconds == 0) {
        emptySeconds = std::min(seconds, kLongestEmptySeconds);
    }
    Results empty;
    Results session;
    Results cpuFloor;
    const bool emptyDone = RunChild("empty", emptySeconds, empty);
    std::vector<double> floorUs;
    bool mainDone = false;
    bool floorDone = false;
    {
        FloorProbe probe;
        const Child floorChild = StartChild("floor", seconds);
        mainDone = RunChild("main", seconds, session);
        floorDone = FinishChild(floorChild, cpuFloor);
        floorUs = probe.SamplesUs();
    }
    if (!emptyDone || !mainDone || !floorDone) {
        std::fprintf(stderr, "a phase failed: empty %s, main %s, floor %s\n",
                     emptyDone ? "ok" : "failed", mainDone ? "ok" : "failed",
                     floorDone ? "ok" : "failed");
        return 1;
    }
    Report(seconds, emptySeconds, empty, session, cpuFloor, floorUs);
    return 0;
}
