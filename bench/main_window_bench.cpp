// Figures of the main window: a whole poll cycle over eight connected simulated stations, their
// replies handled, and the handling of a link's state reports. The poll timer runs on the
// virtual clock, so a figure is the program's own work plus the loopback round trips.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "InstallSettings.h"
#include "LanMain.h"
#include "StationFacts.h"
#include "StationSim.h"
#include "Syslogin.h"
#include "TestSeams.h"

namespace {

constexpr unsigned kTickMs = 150;
constexpr const char* kPassword = "bench";

// A logged-in window in a folder of its own, with every station of the list connected.
class ConnectedWindow {
  public:
    explicit ConnectedWindow(int stations) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("corvane-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        start_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        InstallSettings::UseFile((folder_ / "no-settings.conf").string());
        std::string record(30, '\0');
        record.replace(0, 5, kPassword);
        std::ofstream("pasw.psw", std::ios::binary) << record;
        std::ofstream list("NetCfg.cfg", std::ios::binary);
        for (int i = 0; i < stations; ++i) {
            sims.push_back(std::make_unique<stationsim::StationSim>());
            list << "Station: " << i + 1 << "\r\nStName: S" << i + 1
                 << "\r\nAddress: 127.0.0.1\r\nPort: " << sims.back()->Port() << "\r\n";
        }
        list.close();
        window = std::make_unique<TFormLanMain>(nullptr);
        TestSeams::QueueModalAction([](TForm& form) {
            auto& login = dynamic_cast<TFormLogin&>(form);
            login.PSW->SetText(kPassword);
            login.Button1->Click();
        });
        window->Login1->Click();
        window->ConnectAll();
        HandleEventsUntil([&] {
            for (int i = 0; i < stations; ++i) {
                if (window->ReportedState(i) != 2) {
                    return false;
                }
            }
            return true;
        });
    }

    ~ConnectedWindow() {
        window.reset();
        sims.clear();
        std::filesystem::current_path(start_);
        std::filesystem::remove_all(folder_);
    }

    // Sleeps until the next event, the heartbeat's at the latest: the overload of
    // processEvents with a time limit never blocks and would spin.
    static void HandleEventsUntil(const std::function<bool()>& done) {
        QTimer heartbeat;
        heartbeat.start(1);
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    std::unique_ptr<TFormLanMain> window;
    std::vector<std::unique_ptr<stationsim::StationSim>> sims;

  private:
    std::filesystem::path folder_;
    std::filesystem::path start_;
};

// One full round of the poll timer: eight ticks, one request to each station, every reply in.
void BM_PollCycleEightStations(benchmark::State& state) {
    ConnectedWindow connected(kStations);
    TestSeams::AdvanceTime(1000);
    for (auto _ : state) {
        std::vector<std::size_t> expected;
        for (const auto& sim : connected.sims) {
            expected.push_back(sim->RequestCount() + 1);
        }
        TestSeams::AdvanceTime(kTickMs * kStations);
        ConnectedWindow::HandleEventsUntil([&] {
            for (std::size_t i = 0; i < expected.size(); ++i) {
                if (connected.sims[i]->RequestCount() < expected[i]) {
                    return false;
                }
            }
            return true;
        });
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}
BENCHMARK(BM_PollCycleEightStations)->Unit(benchmark::kMillisecond);

// A station that connects and drops again, as the window sees its reports: the functions
// unlock and lock, the pages are cleared.
void BM_StateReportsConnectAndDrop(benchmark::State& state) {
    ConnectedWindow connected(0);
    TFormLanMain& window = *connected.window;
    for (auto _ : state) {
        window.SetStationState(5, lsConnected);
        window.SetStationState(5, lsDisconnected);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_StateReportsConnectAndDrop);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSeams::UseVirtualTime();
    TestSeams::UseScriptedModals();
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->Shutdown();
    return 0;
}
