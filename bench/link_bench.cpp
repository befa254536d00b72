// What the link costs while connected and idle, and how soon a reply is taken after its prompt. Run by hand:
// build/app/quenvar_bench link
#include "core/scheduler.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "ui/FRM_Main.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

void Print(const char* what, double value, const char* unit, const char* target = "") {
    std::printf("%-48s %10.3f %-5s %s\n", what, value, unit, target);
}

// Of one core, under the real timers.
double ProcessorPercentOver(int seconds) {
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit); // what is still to be painted does not count
    loop.exec();
    const std::clock_t start = std::clock();
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / seconds;
}

// The adapter's end of a pseudo-terminal that is COM 1.
int OpenAdapterEnd() {
    const int adapter = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (adapter < 0 || grantpt(adapter) != 0 || unlockpt(adapter) != 0 || !qputenv("QUENVAR_COM1", ptsname(adapter)))
        return -1;
    return adapter;
}

void MeasureIdle(TMainForm& form, int adapter) {
    constexpr int Seconds = 30;
    const double noLink = ProcessorPercentOver(Seconds);
    Print("processor, idle without a link, 30 s", noLink, "%", "(under 1)");

    form.TmrPolling->stop();
    form.Tmr100ms->stop();
    QTimer bare;
    bare.setTimerType(Qt::PreciseTimer);
    QObject::connect(&bare, &QTimer::timeout, [] {});
    bare.start(10);
    Print("processor, a bare 10 ms Qt timer, 30 s", ProcessorPercentOver(Seconds), "%");
    bare.stop();
    form.TmrPolling->start();
    form.Tmr100ms->start();

    if (adapter < 0 || OBD_OpenCom(1, 38400) != 0) {
        std::printf("no pseudo-terminal for the link\n");
        return;
    }
    OBD_SetTransportState(TransportState::Idle);
    const double connected = ProcessorPercentOver(Seconds);
    Print("processor, connected and idle (silent adapter), 30 s", connected, "%");
    Print("  connected / without a link", connected / noLink, "x", "(at most 1.5)");
}

// From the moment the adapter writes its reply, prompt included, to the moment the transport has ended the command and
// posted its event; the adapter answers at a random moment within the tick.
void MeasurePromptDelay(int adapter, const char* what) {
    constexpr int Requests = 1000;
    std::atomic<std::int64_t> promptNs{0};
    std::thread far([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pauseUs(0, 10'000);
        for (int request = 0; request < Requests; ++request) {
            for (char byte = 0; byte != '\r';) {
                pollfd readable{adapter, POLLIN, 0};
                if (poll(&readable, 1, 2000) != 1 || read(adapter, &byte, 1) < 0)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
            promptNs = Steady::now().time_since_epoch().count();
            if (write(adapter, "OK\r\r>", 5) != 5)
                return;
        }
    });
    std::vector<double> delaysUs;
    for (int request = 0; request < Requests; ++request) {
        promptNs = 0;
        if (OBD_SendCmd(CMD_ATH1) != SendResult::Sent)
            break;
        const auto giveUp = Steady::now() + std::chrono::seconds(2);
        while (OBD_TransportState() != TransportState::Idle && Steady::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const std::int64_t now = Steady::now().time_since_epoch().count();
        if (promptNs != 0 && OBD_TransportState() == TransportState::Idle)
            delaysUs.push_back(static_cast<double>(now - promptNs) / 1000);
    }
    far.join();
    if (delaysUs.size() < Requests / 2) {
        std::printf("%s: too few replies (%zu)\n", what, delaysUs.size());
        return;
    }
    std::ranges::sort(delaysUs);
    const std::string median = std::string("prompt to link event, median, ") + what;
    const std::string p99 = std::string("prompt to link event, 99 %, ") + what;
    Print(median.c_str(), delaysUs[delaysUs.size() / 2] / 1000, "ms", "(under 1)");
    Print(p99.c_str(), delaysUs[delaysUs.size() * 99 / 100] / 1000, "ms");
}

} // namespace

void BENCH_Link(TMainForm& form) {
    const int adapter = OpenAdapterEnd();
    MeasureIdle(form, adapter);
    if (adapter >= 0 && OBD_IsLinkOpen()) {
        // Bytes that crossed the terminal before the measurement would be taken for a reply.
        for (char byte; read(adapter, &byte, 1) == 1;) {
        }
        PREFS_SetThread1ms(true);
        MeasurePromptDelay(adapter, "port wake-up");
        PREFS_SetThread1ms(false);
        MeasurePromptDelay(adapter, "tick alone");
        PREFS_SetThread1ms(true);
    }
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    if (adapter >= 0)
        close(adapter);
}
