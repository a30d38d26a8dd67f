// What the benchmarks that drive the real main window in real time share: process figures,
// running the event loop, a working folder of their own and the login.
#pragma once

#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "Communication.h"
#include "Forms.h"
#include "InstallSettings.h"
#include "LanMain.h"
#include "StationFacts.h"
#include "Syslogin.h"
#include "TestSeams.h"

namespace benchsession {

constexpr const char* kPassword = "pw24";  // the default first password of the settings file
constexpr auto kSetupLimit = std::chrono::seconds(20);
constexpr int kEventSliceMs = 5;

// Moves `size` bytes with `move` (read, write, send or recv), going on after short moves and
// interruptions; false when the other end is gone or the descriptor failed.
template <typename Byte, typename Move>
bool MoveAll(int fd, Byte* bytes, std::size_t size, Move move) {
    while (size > 0) {
        const ssize_t n = move(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A /proc/self/status field in kB.
inline double StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::strtod(line.c_str() + field.size() + 1, nullptr);
        }
    }
    return 0;
}

inline void RunEventsFor(std::chrono::milliseconds period) {
    QEventLoop loop;
    QTimer::singleShot(period, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, looking every few milliseconds; false when the
// set-up limit passed first.
inline bool HandleEventsUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kSetupLimit;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || std::chrono::steady_clock::now() > deadline) {
            loop.quit();
        }
    });
    check.start(kEventSliceMs);
    if (!done()) {
        loop.exec();
    }
    return done();
}

// A temporary working folder, made the current one, with the installation settings and a
// station list of 127.0.0.1 and the given ports; the login creates pasw.psw with the default
// first password. Removed again at the end.
class WorkFolder {
  public:
    WorkFolder(const char* name, const std::vector<std::uint16_t>& ports) {
        std::string path = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
        if (mkdtemp(path.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "no temporary folder");
        }
        folder_ = path;
        start_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        std::ofstream("install.conf")
            << InstallSettings::kDefaultPasswordKey << " = " << kPassword << "\n";
        InstallSettings::UseFile((folder_ / "install.conf").string());
        std::ofstream list("NetCfg.cfg", std::ios::binary);
        for (std::size_t i = 0; i < ports.size(); ++i) {
            list << "Station: " << i + 1 << "\r\nStName: S" << i + 1
                 << "\r\nAddress: 127.0.0.1\r\nPort: " << ports[i] << "\r\n";
        }
    }
    ~WorkFolder() {
        std::filesystem::current_path(start_);
        std::filesystem::remove_all(folder_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

  private:
    std::filesystem::path folder_;
    std::filesystem::path start_;
};

// Shows the window and logs in as its first activation would; the offscreen platform
// activates no window by itself. Needs TestSeams::UseScriptedModals.
inline bool LogIn(TFormLanMain& window) {
    window.Show();
    TestSeams::QueueModalAction([](TForm& form) {
        auto& login = dynamic_cast<TFormLogin&>(form);
        login.PSW->SetText(kPassword);
        login.Button1->Click();
    });
    window.Login1->Click();
    return window.gui1->Visible();
}

inline bool AllConnected(const TFormLanMain& window) {
    for (int i = 0; i < kStations; ++i) {
        if (window.ReportedState(i) != lsConnected) {
            return false;
        }
    }
    return true;
}

}  // namespace benchsession
