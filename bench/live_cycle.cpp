// Values per second of a running live cycle under the window's real timers, against an adapter on a pseudo-terminal
// that answers every request after a fixed delay, compared with what one request at a time allows at all.
#include "core/scheduler.h"
#include "link/obd_link.h"
#include "ui/main_controls.h"
#include "vehicle/ecu_registry.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint32_t Baud = 38400;
constexpr int BitsPerByte = 10; // 8N1
constexpr std::uint16_t Engine = 0x7E8;

// Answers AT commands at once and "01xx" after the delay, with a one-byte value.
class DelayedAdapter {
public:
    DelayedAdapter(int fd, int delayMs) : fd(fd), delay(delayMs), thread([this] { Run(); }) {}
    ~DelayedAdapter() {
        stop = true;
        thread.join();
    }
    std::atomic<int> answered = 0;
    static std::string Reply(const std::string& command) {
        if (command.starts_with("AT"))
            return command == "ATDPN" ? "A6\r\r>" : "OK\r\r>";
        return "7E80341" + command.substr(2, 2) + "20\r\r>";
    }

private:
    void Run() {
        std::string line;
        while (!stop) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0)
                continue;
            char bytes[64];
            const ssize_t count = read(fd, bytes, sizeof bytes);
            for (ssize_t i = 0; i < count; ++i) {
                if (bytes[i] != '\r') {
                    line += bytes[i];
                    continue;
                }
                if (!line.starts_with("AT")) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                    ++answered;
                }
                const std::string reply = Reply(line);
                if (write(fd, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
                    return;
                line.clear();
            }
        }
    }

    int fd;
    int delay;
    std::atomic<bool> stop = false;
    std::thread thread;
};

void RunEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void Report(const char* what, double value, const char* unit, const std::string& note = "") {
    std::printf("%-48s %10.3f %-5s %s\n", what, value, unit, note.c_str());
}

} // namespace

void MeasureLiveCycle(TMainForm& form) {
    constexpr int Seconds = 4;
    const int adapter = posix_openpt(O_RDWR | O_NOCTTY);
    if (adapter < 0 || unlockpt(adapter) != 0 || !qputenv("QUENVAR_COM1", ptsname(adapter)))
        return;
    const int keepOpen = open(ptsname(adapter), O_RDWR | O_NOCTTY); // the terminal lives between the runs

    for (const int delayMs : {0, 25}) {
        DelayedAdapter answering(adapter, delayMs);
        if (OBD_OpenCom(1, Baud) != 0)
            break;
        OBD_SetTransportState(TransportState::Idle);
        SCH_EnableFastPoll();
        OBD_SendCmdWithCallback(CMD_ATDPN, {});
        RunEventLoop(100);
        OBD_SendCmd(CMD_ATH1);
        RunEventLoop(100);

        ECU_ResetAll();
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0, "18660000"); // 04 05 0A 0B 0E 0F, one byte each
        ECU_SelectByHeader(Engine);
        form.PageControl1->setCurrentIndex(TAB_Connection);
        form.PageControl1->setCurrentIndex(TAB_Sensors);
        RunEventLoop(100);
        form.BBReadMode1Click();
        RunEventLoop(500);

        const int before = answering.answered;
        const auto start = std::chrono::steady_clock::now();
        RunEventLoop(Seconds * 1000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double perSecond = (answering.answered - before) / seconds;

        const std::string request = "0104\r";
        const std::string reply = DelayedAdapter::Reply("0104");
        const double wireMs = 1000.0 * BitsPerByte * static_cast<double>(request.size() + reply.size()) / Baud;
        const double limit = 1000.0 / (delayMs + wireMs);
        char note[160];
        std::snprintf(note, sizeof note, "(limit %.1f/s at %u baud: %.0f %%; link poll by %s)", limit, Baud,
                      100.0 * perSecond / limit,
                      form.findChild<QTimer*>("TmrLinkPoll") ? "the 1 ms timer" : "the descriptor");
        Report(delayMs == 0 ? "live values per second, adapter answers at once"
                            : "live values per second, adapter answers after 25 ms",
               perSecond, "1/s", note);

        form.BBReadMode1Click();
        RunEventLoop(300);
        OBD_SetTransportState(TransportState::Closed);
        OBD_CloseLink();
        form.PageControl1->setCurrentIndex(TAB_Connection);
        RunEventLoop(50);
    }
    ECU_ResetAll();
    close(keepOpen);
    close(adapter);
    qunsetenv("QUENVAR_COM1");
}
