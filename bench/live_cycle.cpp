// Requests per second of a running live cycle, as the user runs it: the main window on the display, its own timers
// and event loop, the Sensors tab and its Read button clicked, against an adapter on a pseudo-terminal that keeps the
// wire time of 38400 baud. Each reply reaches the program (request bytes + ECU latency + reply bytes) after the request
// has gone out, the bytes at 10 bits each; it comes in one piece at the end of that time rather than byte by byte,
// which the program cannot tell apart, since it acts on the prompt. The figure is set beside the one-request limit,
// 1 / (latency + wire time of request and reply), which no program that waits for each reply can pass.
//
// Left out: the connection. The ECU is registered as the scan would register it (six one-byte PIDs of service 01),
// the adapter is told "ATDPN" and "ATH1" directly and the session log is opened as the connection opens it, so that
// only the cycle is measured.
//
// Run on a display: DISPLAY=:N build/app/quenvar_bench live (main.cpp uses the offscreen platform only without one).
#include "core/scheduler.h"
#include "core/session_log.h"
#include "link/obd_link.h"
#include "ui/main_controls.h"
#include "vehicle/ecu_registry.h"
#include "wire_adapter.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t Baud = 38400;
constexpr std::uint16_t Engine = 0x7E8;

using Clock = std::chrono::steady_clock;

// AT commands, and "01xx" with a one-byte value, headers on and spaces off, as the program sets the adapter.
std::string Reply(const std::string& command) {
    if (command.starts_with("AT"))
        return command == "ATDPN" ? "A6" : "OK";
    return "7E80341" + command.substr(2, 2) + "20";
}

void Report(const char* what, double value, const char* unit, const std::string& note = "") {
    std::printf("%-48s %10.3f %-5s %s\n", what, value, unit, note.c_str());
}

// As the user picks a tab: by its place on the tab bar.
void ClickTab(TMainForm& form, MainTab tab) {
    form.PageControl1->tabBar()->setCurrentIndex(tab);
    BENCH_RunEventLoop(100);
}

} // namespace

void MeasureLiveCycle(TMainForm& form) {
    constexpr int Seconds = 9;
    const int adapter = posix_openpt(O_RDWR | O_NOCTTY);
    if (adapter < 0 || unlockpt(adapter) != 0 || !qputenv("QUENVAR_COM1", ptsname(adapter)))
        return;
    const int keepOpen = open(ptsname(adapter), O_RDWR | O_NOCTTY); // the terminal lives between the runs
    std::printf("live cycle on the \"%s\" platform, %u baud\n", qPrintable(QGuiApplication::platformName()), Baud);

    for (const int latencyMs : {0, 25}) {
        WireAdapter answering(adapter, Baud, latencyMs, Reply);
        if (OBD_OpenCom(1, Baud) != 0)
            break;
        OBD_SetTransportState(TransportState::Idle);
        OBD_SendCmdWithCallback(CMD_ATDPN, {});
        BENCH_RunEventLoop(100);
        OBD_SendCmd(CMD_ATH1);
        BENCH_RunEventLoop(100);

        // The session log of the connection, which records every line and event as it would.
        if (LOG_Open(false))
            LOG_Start();
        ECU_ResetAll();
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0, "18660000"); // 04 05 0A 0B 0E 0F, one byte each
        ECU_SelectByHeader(Engine);
        ClickTab(form, TAB_Connection);
        ClickTab(form, TAB_Sensors);
        form.BBReadMode1->click();
        BENCH_RunEventLoop(500);

        // One-second windows: on a shared machine another process's burst spoils a window, not the figure.
        answering.turnaroundUs = 0;
        answering.turnarounds = 0;
        std::vector<double> rates;
        for (int window = 0; window < Seconds; ++window) {
            const int before = answering.answered;
            const auto start = Clock::now();
            BENCH_RunEventLoop(1000);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            rates.push_back((answering.answered - before) / seconds);
        }
        std::ranges::sort(rates);
        const double perSecond = rates[rates.size() / 2];

        const std::size_t bytes = std::string("0104\r").size() + Reply("0104").size() + std::string("\r\r>").size();
        const double wireMs = 1000.0 * std::chrono::duration<double>(WireAdapter::WireTime(bytes, Baud)).count();
        const double limit = 1000.0 / (latencyMs + wireMs);
        char note[240];
        std::snprintf(note, sizeof note,
                      "limit %.1f/s (%d ms + %.2f ms on the wire): %.1f %% (target %d %%; windows %.1f to %.1f %%)",
                      limit, latencyMs, wireMs, 100.0 * perSecond / limit, latencyMs == 0 ? 90 : 95,
                      100.0 * rates.front() / limit, 100.0 * rates.back() / limit);
        Report(latencyMs == 0 ? "live requests per second, ECU answers at once, median"
                              : "live requests per second, ECU answers in 25 ms, median",
               perSecond, "1/s", note);

        const double turnaroundMs =
            answering.turnarounds > 0 ? answering.turnaroundUs / 1000.0 / answering.turnarounds : 0;
        Report("  from each prompt to the next request", turnaroundMs, "ms");

        form.BBReadMode1->click();
        BENCH_RunEventLoop(300);
        OBD_SetTransportState(TransportState::Closed);
        OBD_CloseLink();
        LOG_Close();
        LOG_Reset();
        ClickTab(form, TAB_Connection);
    }
    ECU_ResetAll();
    close(keepOpen);
    close(adapter);
    qunsetenv("QUENVAR_COM1");
}
