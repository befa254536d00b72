// How many values per second the chart gets from six parameters, asked for in one combined CAN request or one by one,
// and whether a wide trace costs samples. The program runs as a user runs it: the main window's own timers and event
// loop, the chart window on the display, a pseudo-terminal adapter that answers after the ECU's delay and takes the
// time its bytes need at the serial rate. Each figure stands beside the limit it is measured against: one request
// and its reply, back to back, at that rate and delay. Run by hand on a display: build/app/quenvar_bench chart
#include "core/event_queue.h"
#include "link/obd_link.h"
#include "livedata/FRM_Chart.h"
#include "livedata/FRM_ChartEnd.h"
#include "livedata/chart_task.h"
#include "ui/FRM_Main.h"
#include "vehicle/ecu_registry.h"
#include "wire_adapter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Steady = std::chrono::steady_clock;

constexpr const char* Keys[] = {"O-0C-0 ", "O-0D-0 ", "O-05-0 ", "O-04-0 ", "O-0F-0 ", "O-11-0 "};
constexpr const char* Combined = "010C0D05040F11";

void Print(const char* what, double value, const char* unit, const std::string& limit = "") {
    std::printf("%-52s %10.3f %-5s %s\n", what, value, unit, limit.c_str());
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Values that change on every reply, as a car that accelerates does: every curve moves, so each redraw strokes a
// new line.
struct Car {
    unsigned step = 0;
    std::string Data(const std::string& pid) const {
        const double phase = std::sin(step * 0.37) * 0.5 + 0.5;
        if (pid == "0C")
            return Hex(static_cast<unsigned>(3200 + 24000 * phase) & 0xFFFF, 4);
        return Hex(static_cast<unsigned>(20 + 200 * phase + pid[1]) & 0xFF, 2);
    }
};

// The reply as an ELM327 with headers on sends it.
std::string Reply(const std::string& command, bool can, Car& car) {
    if (command.starts_with("AT"))
        return command == "ATDPN" ? (can ? "A6" : "A5") : "OK";
    ++car.step;
    if (can && command == Combined) {
        std::string data = "410C" + car.Data("0C");
        for (const char* pid : {"0D", "05", "04", "0F", "11"})
            data += pid + car.Data(pid);
        // 0x41 and 6 PIDs with 7 data bytes: a first frame and two consecutive frames.
        std::string bytes = data;
        const auto frame = [&](std::size_t from, std::size_t count) {
            std::string line;
            for (std::size_t i = from; i < std::min(from + count, bytes.size()); i += 2)
                line += ' ' + bytes.substr(i, 2);
            return line;
        };
        std::string reply = "7E8 10 " + Hex(static_cast<unsigned>(bytes.size() / 2), 2) + frame(0, 12);
        for (std::size_t from = 12, index = 1; from < bytes.size(); from += 14, ++index)
            reply += "\r7E8 2" + std::to_string(index) + frame(from, 14);
        return reply;
    }
    const std::string pid = command.substr(2);
    const std::string data = car.Data(pid);
    if (can)
        return "7E8 0" + std::to_string(2 + data.size() / 2) + " 41 " + pid + ' ' + data;
    return "8" + std::to_string(2 + data.size() / 2) + "F11041" + pid + data + "CC";
}

std::size_t WireBytes(const std::string& request, bool can) {
    Car car;
    return request.size() + 1 + Reply(request, can, car).size() + 3;
}

void WaitUntilIdle() {
    for (int round = 0; round < 200 && OBD_TransportState() != TransportState::Idle; ++round)
        BENCH_RunEventLoop(10);
}

struct Setup {
    std::uint32_t baud = 38400;
    int delayMs = 25;
    bool can = true;
    int widthIndex = 1; // "Regular", the default
    int seconds = 8;
};

// Replies taken per second during a run of six parameters.
double ChartRun(int adapter, const Setup& setup) {
    if (OBD_OpenCom(1, setup.baud) != 0)
        return 0;
    OBD_SetTransportState(TransportState::Idle);
    Car car;
    const WireAdapter far(adapter, setup.baud, setup.delayMs,
                          [&](const std::string& command) { return Reply(command, setup.can, car); });
    for (const ElmCommand command : {CMD_ATDPN, CMD_ATH1}) {
        if (OBD_SendCmd(command) == SendResult::NotSendable)
            OBD_SendCmdWithCallback(command, {});
        WaitUntilIdle();
    }
    ECU_ResetAll();
    const std::uint16_t header = setup.can ? 0x7E8 : 0x10;
    ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0, "BE3FF811");
    ECU_SelectByHeader(header);

    CHT_ClearDisplay();
    EVQ_Post(EV_OpenChart);
    FChart->show();
    BENCH_RunEventLoop(200);
    for (int way = 0; way < 6; ++way)
        FChart->CBPids[way]->setCurrentIndex(FChart->CBPids[way]->findText(Keys[way], Qt::MatchStartsWith));
    FChart->CBLineWidth->setCurrentIndex(setup.widthIndex);

    FChart->BChartStart->click();
    BENCH_RunEventLoop(1000); // the run under way, its curves already long
    const std::uint32_t first = CHT_MeasureCount();
    const auto start = Steady::now();
    BENCH_RunEventLoop(setup.seconds * 1000);
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const std::uint32_t replies = CHT_MeasureCount() - first;
    // A picture of each trace for a person to look at, when QUENVAR_SHOTS names a folder.
    if (const QString folder = qEnvironmentVariable("QUENVAR_SHOTS"); !folder.isEmpty())
        FChart->grab().save(folder + QString("/chart-%1-trace-%2.png").arg(setup.baud).arg(setup.widthIndex));

    FChart->BChartStop->click();
    BENCH_RunEventLoop(300);
    // The result window holds the task until it is closed, as a user closes it.
    if (FChartInfo && FChartInfo->isVisible())
        FChartInfo->BBClose->click();
    BENCH_RunEventLoop(300);
    FChart->hide();
    BENCH_RunEventLoop(100);
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    return replies / seconds;
}

std::string Limit(double limit, double measured, const char* unit) {
    char text[96];
    std::snprintf(text, sizeof text, "limit %.2f %s: %.0f %%", limit, unit, 100 * measured / limit);
    return text;
}

} // namespace

void BENCH_Chart(TMainForm&) {
    const int adapter = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (adapter < 0 || grantpt(adapter) != 0 || unlockpt(adapter) != 0 || !qputenv("QUENVAR_COM1", ptsname(adapter)))
        return;

    // One request and its reply at a time: the ECU's delay and the bytes both ways at the serial rate.
    const auto limit = [](const Setup& setup, const std::string& request) {
        const double wire = 10.0 * static_cast<double>(WireBytes(request, setup.can)) / setup.baud;
        return 1.0 / (setup.delayMs / 1000.0 + wire);
    };
    for (const int delay : {25, 0}) {
        const Setup combined{38400, delay, true};
        const double rate = ChartRun(adapter, combined);
        const std::string title = "six PIDs combined, CAN, 38400 baud, ECU " + std::to_string(delay) + " ms";
        Print(("chart values/s, " + title).c_str(), 6 * rate, "/s",
              Limit(6 * limit(combined, Combined), 6 * rate, "/s") + (delay == 25 ? " (at least 95 %)" : ""));
        if (delay != 25)
            continue;
        const Setup single{38400, delay, false};
        const double one = ChartRun(adapter, single);
        Print("chart values/s, six PIDs one by one, K-line, 38400, 25 ms", one, "/s",
              Limit(limit(single, "010C"), one, "/s"));
        Print("combined / one by one", 6 * rate / std::max(one, 1e-9), "x", "(at least 3)");
    }

    // Fast-changing values, an ECU answering at once at 115200 baud: about one sample each 10 ms. The wide traces
    // must keep the thin trace's rate.
    double thin = 0;
    for (const int width : {0, 1, 2, 3}) {
        const Setup fast{115200, 0, true, width};
        const double rate = ChartRun(adapter, fast);
        if (width == 0)
            thin = rate;
        const std::string name = FChart->CBLineWidth->itemText(width).toStdString();
        Print(("chart samples/s, trace \"" + name + "\", 115200, 0 ms").c_str(), rate, "/s",
              width == 0 ? Limit(limit(fast, Combined), rate, "/s")
                         : Limit(thin, rate, "/s of \"Thin\"") + " (at least 80 %)");
    }
    close(adapter);
}
