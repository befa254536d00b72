// Measures what the program's speed depends on. Run by hand: build/app/quenvar_bench, or with "link" for the link's
// idle cost and reply delay alone (link_bench.cpp), or with "chart" for the chart's sampling rate (chart_bench.cpp),
// or with "can" for the CAN monitor (can_monitor.cpp), or "replay" for opening and stepping a large chart record
// file (replay_bench.cpp), or "settings" for the program on large settings and history files (settings_bench.cpp).
#include "core/event_queue.h"
#include "core/scheduler.h"
#include "link/obd_link.h"
#include "platform/clock.h"
#include "ui/main_controls.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Lets a connection that takes 15 s run at once.
struct SteppedClock final : Clock {
    std::int64_t NowUs() override { return nowUs; }
    void SleepMs(std::uint32_t milliseconds) override { nowUs += milliseconds * 1000; }
    std::int64_t nowUs = 0;
};

// Says yes to everything.
struct Agreeable final : Presenter {
    void ShowModal(QDialog&) override {}
    bool ShowMessageBox(const MessageBox&) override { return true; }
};

double Microseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* what, double value, const char* unit, const char* target = "") {
    std::printf("%-48s %10.3f %-5s %s\n", what, value, unit, target);
}

// Sorted.
std::vector<double> TickTimes(SteppedClock& clock, int count) {
    std::vector<double> times;
    for (int tick = 0; tick < count; ++tick) {
        clock.SleepMs(10);
        times.push_back(Microseconds(SCH_Tick));
    }
    std::ranges::sort(times);
    return times;
}

void MeasureTicks(TMainForm& form) {
    SteppedClock clock;
    PLT_SetClock(&clock);
    Report("idle tick, median", TickTimes(clock, 60'000)[30'000], "us", "(under 50)");

    OBD_SetLinkMode(LinkMode::Simulated);
    form.BConnectClick();
    const std::vector<double> connecting = TickTimes(clock, 2000);
    Report("tick while connecting to the simulation, 99 %", connecting[1980], "us");
    Report("tick while connecting to the simulation, worst", connecting.back(), "us", "(far under 10000)");
    form.BBDisconnectClick();
    TickTimes(clock, 10);
    OBD_SetLinkMode(LinkMode::Real);
    PLT_SetClock(nullptr);
}

void MeasureEvents() {
    constexpr int Rounds = 1'000'000;
    const double time = Microseconds([] {
        for (int round = 0; round < Rounds; ++round) {
            EVQ_Post(EV_ReadDtc);
            EVQ_Fetch();
        }
    });
    Report("EVQ_Post and EVQ_Fetch", time / Rounds, "us");
}

// From the serial port through the transport to the records or the monitor's callback.
void MeasureParsing(int adapter) {
    const auto throughput = [&](const std::string& bytes, const std::function<void()>& request) {
        constexpr int Rounds = 2000;
        double time = 0;
        for (int round = 0; round < Rounds; ++round) {
            request();
            char command[64];
            while (read(adapter, command, sizeof command) > 0) {
            }
            if (write(adapter, bytes.data(), bytes.size()) != std::ssize(bytes))
                return 0.0;
            while (LINK_BytesAvailable() < bytes.size()) {
            }
            time += Microseconds(OBD_LinkPoll);
            EVQ_Fetch();
        }
        return static_cast<double>(bytes.size()) * Rounds / time;
    };
    throughput("6\r>", [] { OBD_SendCmdWithCallback(CMD_ATDPN, {}); });
    throughput("OK\r>", [] { OBD_SendCmd(CMD_ATH1); });

    const std::string vin = "7E81014490201314434\r7E82147503030523535\r7E82242313233343536\r\r>";
    Report("reply lines", throughput(vin, [] { OBD_Request(9, 2); }), "MB/s", "(500000 baud: 0.05)");
    std::string frames;
    for (int frame = 0; frame < 100; ++frame)
        frames += "7E8 8 01 02 03 04 05 06 07 08\r";
    OBD_StartMonitor([](const MonitorFrame&) {});
    Report("monitor lines", throughput(frames, [] {}), "MB/s", "(500000 baud: 0.05)");
}

// Under the real timers.
double ProcessorPercent() {
    constexpr int Seconds = 5;
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit); // what is still to be painted does not count
    loop.exec();
    const std::clock_t start = std::clock();
    QTimer::singleShot(Seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / Seconds;
}

} // namespace

void BENCH_Link(TMainForm& form);
void MeasureLiveCycle(TMainForm& form); // live_cycle.cpp
void BENCH_Chart(TMainForm& form);
void MeasureCanMonitor(TMainForm& form); // can_monitor.cpp
void BENCH_Replay(TMainForm& form);      // replay_bench.cpp
void BENCH_Settings();                   // settings_bench.cpp

int main(int argc, char** argv) {
    const QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    // On a display, as a user runs it: Qt paints what it would paint for them. Offscreen only without one.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    Agreeable presenter;
    PLT_SetPresenter(&presenter);

    // Its own start-ups, on the files it makes.
    if (argc > 1 && std::string_view(argv[1]) == "settings") {
        BENCH_Settings();
        return 0;
    }

    std::optional<TMainForm> form;
    Report("start-up", Microseconds([&] { form.emplace().show(); }) / 1000, "ms");
    SCH_Enable();
    if (argc > 1 && std::string_view(argv[1]) == "live") {
        MeasureLiveCycle(*form);
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "can") {
        MeasureCanMonitor(*form);
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "link") {
        BENCH_Link(*form);
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "replay") {
        BENCH_Replay(*form);
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "chart") {
        BENCH_Chart(*form);
        return 0;
    }
    MeasureEvents();
    Report("processor, idle without a link", ProcessorPercent(), "%", "(under 1)");
    MeasureTicks(*form);
    MeasureLiveCycle(*form);

    const int adapter = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (adapter < 0 || unlockpt(adapter) != 0 || !qputenv("QUENVAR_COM1", ptsname(adapter)) ||
        OBD_OpenCom(1, 500000) != 0)
        return EXIT_FAILURE;
    OBD_SetTransportState(TransportState::Idle);
    Report("processor, idle with a serial link", ProcessorPercent(), "%", "(under 1.5)");
    MeasureParsing(adapter);
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    BENCH_Link(*form);
    BENCH_Chart(*form);
    BENCH_Replay(*form);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Report("peak memory", static_cast<double>(usage.ru_maxrss) / 1024, "MB");
}
