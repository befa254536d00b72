// How many values per second the chart gets from six parameters, asked for in one combined CAN request or one by one,
// from an adapter that answers 25 ms after each request and sends its bytes at the serial rate; and what a tick costs
// while the curves are drawn. Run by hand: build/app/quenvar_bench chart
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "link/obd_link.h"
#include "livedata/FRM_Chart.h"
#include "livedata/chart_plot.h"
#include "livedata/chart_task.h"
#include "ui/FRM_Main.h"
#include "vehicle/ecu_registry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

constexpr const char* Keys[] = {"O-0C-0 ", "O-0D-0 ", "O-05-0 ", "O-04-0 ", "O-0F-0 ", "O-11-0 "};
constexpr int AnswerDelayMs = 25;
constexpr int RunSeconds = 6;

void Print(const char* what, double value, const char* unit, const char* target = "") {
    std::printf("%-48s %10.3f %-5s %s\n", what, value, unit, target);
}

// The reply of one PID's data bytes, as an ELM327 with headers on sends it.
std::string Reply(const std::string& command, bool can) {
    if (command.starts_with("AT"))
        return command == "ATDPN" ? (can ? "A6" : "A5") : "OK";
    if (can && command == "010C0D05040F11")
        return "7E8 10 0E 41 0C 1A F8 0D 32\r7E8 21 05 5A 04 80 0F 40 11\r7E8 22 33 00 00 00 00 00 00";
    const std::string pid = command.substr(2);
    const std::string data = pid == "0C" ? "1AF8" : "40";
    if (can)
        return "7E8 0" + std::to_string(2 + data.size() / 2) + " 41 " + pid + ' ' + data;
    return "8" + std::to_string(2 + data.size() / 2) + "F11041" + pid + data + "CC";
}

// The far end of the pseudo-terminal: answers each line after the adapter's delay and the time its bytes take.
class SlowAdapter {
public:
    SlowAdapter(int fd, std::uint32_t baud, bool can) : fd(fd), baud(baud), can(can), far([this] { Run(); }) {}
    ~SlowAdapter() {
        stop = true;
        far.join();
    }

private:
    void Run() {
        std::string line;
        while (!stop) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 5) <= 0)
                continue;
            for (char byte; read(fd, &byte, 1) == 1;) {
                if (byte != '\r') {
                    line += byte;
                    continue;
                }
                const std::string answer = Reply(line, can) + "\r\r>";
                const auto bits = 10 * (line.size() + 1 + answer.size());
                std::this_thread::sleep_for(std::chrono::milliseconds(line.starts_with("AT") ? 1 : AnswerDelayMs) +
                                            std::chrono::microseconds(bits * 1'000'000 / baud));
                if (write(fd, answer.data(), answer.size()) < 0)
                    return;
                line.clear();
            }
        }
    }

    int fd;
    std::uint32_t baud;
    bool can;
    std::atomic<bool> stop = false;
    std::thread far;
};

void WaitUntilIdle() {
    const auto end = Steady::now() + std::chrono::seconds(2);
    while (OBD_TransportState() != TransportState::Idle && Steady::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Run {
    double valuesPerSecond = 0;
    std::vector<double> tickUs;
    std::vector<double> replotUs;
};

Run ChartRun(TMainForm& form, int adapter, std::uint32_t baud, bool can) {
    Run result;
    if (OBD_OpenCom(1, baud) != 0)
        return result;
    OBD_SetTransportState(TransportState::Idle);
    const SlowAdapter far(adapter, baud, can);
    for (const ElmCommand command : {CMD_ATDPN, CMD_ATH1}) {
        if (OBD_SendCmd(command) == SendResult::NotSendable)
            OBD_SendCmdWithCallback(command, {});
        WaitUntilIdle();
    }
    ECU_ResetAll();
    const std::uint16_t header = can ? 0x7E8 : 0x10;
    ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0, "BE3FF811");
    ECU_SelectByHeader(header);

    CHT_ClearDisplay();
    EVQ_Post(EV_OpenChart);
    FChart->show();
    form.TmrPolling->stop();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    bool measuring = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto start = Steady::now();
        form.TB();
        if (measuring)
            result.tickUs.push_back(std::chrono::duration<double, std::micro>(Steady::now() - start).count());
        if (FChart->Chart->ReplotQueued()) {
            const auto drawing = Steady::now();
            FChart->Chart->Replot();
            if (measuring)
                result.replotUs.push_back(std::chrono::duration<double, std::micro>(Steady::now() - drawing).count());
        }
    });
    tick.start(10);
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    for (int way = 0; way < 6; ++way)
        FChart->CBPids[way]->setCurrentIndex(FChart->CBPids[way]->findText(Keys[way], Qt::MatchStartsWith));

    FChart->BChartStart->click();
    QTimer::singleShot(500, &loop, &QEventLoop::quit); // the run under way
    loop.exec();
    measuring = true;
    const std::uint32_t first = CHT_MeasureCount();
    const auto start = Steady::now();
    QTimer::singleShot(RunSeconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const std::uint32_t replies = CHT_MeasureCount() - first;
    measuring = false;
    // A combined reply carries every slot's value, a single one one slot's.
    result.valuesPerSecond = replies * (can ? 6.0 : 1.0) / seconds;

    FChart->BChartStop->click();
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    FChart->hide();
    form.TmrPolling->start();
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    return result;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

} // namespace

void BENCH_Chart(TMainForm& form) {
    const int adapter = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (adapter < 0 || grantpt(adapter) != 0 || unlockpt(adapter) != 0 || !qputenv("QUENVAR_COM1", ptsname(adapter)))
        return;
    for (const std::uint32_t baud : {38400u, 115200u}) {
        const Run combined = ChartRun(form, adapter, baud, true);
        const Run single = ChartRun(form, adapter, baud, false);
        const std::string rate = std::to_string(baud);
        Print(("chart values/s, six PIDs combined, " + rate).c_str(), combined.valuesPerSecond, "/s");
        Print(("chart values/s, six PIDs one by one, " + rate).c_str(), single.valuesPerSecond, "/s");
        Print(("combined / one by one, " + rate).c_str(),
              combined.valuesPerSecond / std::max(single.valuesPerSecond, 1e-9), "x",
              baud == 38400 ? "(at least 3)" : "");
        if (baud == 38400) {
            Print("chart tick while drawing, median", Percentile(combined.tickUs, 0.5), "us");
            Print("chart tick while drawing, 99 %", Percentile(combined.tickUs, 0.99), "us", "(far under 10000)");
            Print("chart redraw, median", Percentile(combined.replotUs, 0.5), "us");
            Print("chart redraw, 99 %", Percentile(combined.replotUs, 0.99), "us");
        }
    }
    close(adapter);
}
