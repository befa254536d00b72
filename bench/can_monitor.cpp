// The CAN monitor as a user runs it: the real analyser window and Qt's event loop on a display (run under X, e.g.
// Xvfb), the real serial port, transport and ticks, and a frame generator on a pseudo-terminal that answers the
// set-up commands as an adapter does and then sends monitor lines at a steady rate, as an adapter in monitor mode
// sends what the bus carries.
//
//     DISPLAY=:15 build/app/quenvar_bench can
//
// First run: 4,000 frames a second for 60 s, with a save of the list at 30 s and a 300 ms pause of the GUI thread at
// 45 s (the program busy: a dialog, a resize). Every frame must be counted, listed, shown and in order, and the save
// must hold every row the list had when it began. Second run: 2,500 frames a second for 20 s, the processor share of
// the program (its own threads, not the generator's and not the X server's).
//
// Each frame carries its number in data bytes 0 to 3, so the order can be checked row by row:
//     "123 8 00 01 2F 4A 05 06 07 08"
#include "can/FRM_CANalyser.h"
#include "can/can_frames.h"
#include "can/can_task.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "core/text_utils.h"
#include "link/obd_link.h"
#include "platform/presenter.h"
#include "ui/FRM_Main.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// CLOCK_THREAD_CPUTIME_ID or CLOCK_PROCESS_CPUTIME_ID.
double CpuClockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
    return CpuClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

std::string FrameLine(std::uint64_t number) {
    const std::string counter = HEX_FromU32(static_cast<std::uint32_t>(number), 8);
    return HEX_FromU32(0x100 + static_cast<std::uint32_t>(number % 50), 3) + " 8 " + counter.substr(0, 2) + " " +
           counter.substr(2, 2) + " " + counter.substr(4, 2) + " " + counter.substr(6, 2) + " 05 06 07 08\r";
}

// The adapter on the far end of the pseudo-terminal, on a thread of its own. Before "ATMA" it answers each command;
// in monitor mode it sends `rate` frames a second until `limit` frames are out, keeping its schedule: when the program
// does not read, the terminal fills and the generator waits, then catches up, as a bus does not wait.
class Generator {
public:
    explicit Generator(int terminal) : terminal(terminal), thread([this] { Run(); }) {}
    ~Generator() {
        quit = true;
        thread.join();
    }
    // From now on: `rate` frames a second, `count` frames in all.
    void Send(std::uint32_t frameRate, std::uint64_t count) {
        rate = frameRate;
        limit = written + count;
        restart = true;
    }
    bool Monitoring() const { return monitoring; }
    std::uint64_t Written() const { return written; }
    bool Done() const { return written >= limit; }
    double CpuSeconds() const { return cpuSeconds; }

private:
    void Run() {
        std::string line;
        std::string out;
        Clock::time_point start;
        std::uint64_t atStart = 0;
        while (!quit) {
            if (restart.exchange(false)) {
                start = Clock::now();
                atStart = written;
            }
            pollfd wait{terminal, POLLIN, 0};
            const bool sending = monitoring && written < limit;
            if (sending && out.empty()) {
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                const auto due = std::min<std::uint64_t>(limit, atStart + static_cast<std::uint64_t>(seconds * rate));
                for (std::uint64_t n = written + pending; n < due && pending < 64; ++n, ++pending)
                    out += FrameLine(n);
            }
            if (!out.empty())
                wait.events |= POLLOUT;
            poll(&wait, 1, out.empty() ? 1 : 50);
            if (wait.revents & POLLIN)
                ReadCommands(line);
            if ((wait.revents & POLLOUT) && !out.empty()) {
                const ssize_t sent = write(terminal, out.data(), out.size());
                if (sent > 0) {
                    // Whole lines only count as written.
                    const std::string_view done(out.data(), static_cast<std::size_t>(sent));
                    const auto lines = static_cast<std::uint64_t>(std::count(done.begin(), done.end(), '\r'));
                    out.erase(0, static_cast<std::size_t>(sent));
                    pending -= lines;
                    written += lines;
                }
            }
            cpuSeconds = CpuClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        }
    }

    void ReadCommands(std::string& line) {
        char bytes[256];
        const ssize_t count = read(terminal, bytes, sizeof bytes);
        for (ssize_t i = 0; i < count; ++i) {
            if (monitoring) {
                // Any byte ends monitor mode; the rest of its line is not a command.
                monitoring = false;
                discarding = true;
                Reply("STOPPED\r\r>");
                line.clear();
            }
            if (discarding) {
                discarding = bytes[i] != '\r';
                continue;
            }
            if (bytes[i] != '\r') {
                line += bytes[i];
                continue;
            }
            if (line == "ATMA")
                monitoring = true;
            else
                Reply(line == "ATDPN" ? "A6\r>" : "OK\r>");
            line.clear();
        }
    }

    void Reply(std::string_view text) const {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t sent = write(terminal, text.data() + done, text.size() - done);
            if (sent > 0)
                done += static_cast<std::size_t>(sent);
        }
    }

    int terminal;
    std::atomic<bool> quit{false};
    std::atomic<bool> restart{false};
    std::atomic<bool> monitoring{false};
    std::atomic<std::uint32_t> rate{0};
    std::atomic<std::uint64_t> limit{0};
    std::atomic<std::uint64_t> written{0};
    std::uint64_t pending = 0; // lines in `out`
    bool discarding = false;
    std::atomic<double> cpuSeconds{0};
    std::thread thread;
};

// Gives the save its file and counts the messages the program shows.
struct BenchPresenter final : Presenter {
    void ShowModal(QDialog& dialog) override { shown.push_back(dialog.objectName().toStdString()); }
    bool ShowMessageBox(const MessageBox& box) override {
        shown.push_back(box.text);
        return true;
    }
    std::optional<std::string> ChooseFile(const FileRequest&) override { return saveAs; }
    std::string saveAs;
    std::vector<std::string> shown;
};

// Runs the event loop until the condition holds or the time is up.
bool RunUntil(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void RunFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

std::uint64_t CounterOf(const std::vector<std::string>& bytes) {
    std::uint64_t value = 0;
    for (const std::string& byte : bytes)
        value = value * 256 + HEX_ToU32(byte, byte.size());
    return value;
}

// The first row whose number is not its position; `rows` when all are in order.
std::size_t FirstOutOfOrder(std::size_t rows) {
    for (std::size_t row = 0; row < rows; ++row) {
        if (CounterOf({CAN_CellText(row, 3), CAN_CellText(row, 4), CAN_CellText(row, 5), CAN_CellText(row, 6)}) != row)
            return row;
    }
    return rows;
}

// The same for the lines of the saved file ("12.345 123 8 00 01 2F 4A 05 06 07 08 ").
std::size_t SavedInOrder(const std::string& path, std::size_t& lines) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    lines = 0;
    std::size_t inOrder = 0;
    bool ordered = true;
    while (std::getline(file, line)) {
        const StringList fields = UTL_SplitToList(UTL_Trim(line), ' ');
        if (ordered && fields.size() >= 7 && CounterOf({fields[3], fields[4], fields[5], fields[6]}) == lines)
            ++inOrder;
        else
            ordered = false;
        ++lines;
    }
    return inOrder;
}

void Figure(const char* what, double value, const char* unit, const char* limit) {
    std::printf("%-52s %12.3f %-4s %s\n", what, value, unit, limit);
}

void Count(const char* what, std::uint64_t value, std::uint64_t expected) {
    std::printf("%-52s %12llu      (must be %llu: %s)\n", what, static_cast<unsigned long long>(value),
                static_cast<unsigned long long>(expected), value == expected ? "met" : "NOT MET");
}

} // namespace

void MeasureCanMonitor(TMainForm& form) {
    if (QGuiApplication::platformName() == "offscreen")
        std::printf("offscreen: nothing is painted; run it with a DISPLAY for the figures that count\n");
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (terminal < 0 || unlockpt(terminal) != 0 || !qputenv("QUENVAR_COM1", ptsname(terminal))) {
        std::printf("no pseudo-terminal for the adapter\n");
        return;
    }
    Generator adapter(terminal);
    const QTemporaryDir folder;
    BenchPresenter presenter;
    presenter.saveAs = folder.filePath("frames.txt").toStdString();
    PLT_SetPresenter(&presenter);

    if (OBD_OpenCom(1, 500000) != 0) {
        std::printf("the link did not open\n");
        return;
    }
    OBD_SetTransportState(TransportState::Idle);
    OBD_SendCmdWithCallback(CMD_ATDPN, {});
    if (!RunUntil([] { return OBD_IsCan(); }, 5000)) {
        std::printf("the adapter did not report CAN\n");
        return;
    }
    auto* window = new TFCANalyser(&form);
    window->resize(800, 600);
    window->show();
    if (!RunUntil([] { return CAN_IsIdle() && !EVQ_HasWaiting(); }, 5000))
        return;
    EVQ_Post(EV_CanStart);
    if (!RunUntil([&] { return CAN_State() == 9 && adapter.Monitoring(); }, 5000)) {
        std::printf("the monitoring did not start (state %u)\n", CAN_State());
        return;
    }

    // First run.
    constexpr std::uint32_t Rate1 = 4000;
    constexpr int Seconds1 = 60;
    std::printf("CAN monitor, %u frames/s for %d s, a save at 30 s and a 300 ms pause at 45 s, on %s\n", Rate1,
                Seconds1, qPrintable(QGuiApplication::platformName()));
    std::size_t rowsAtSave = 0;
    double saveMs = 0;
    double longestGapMs = 0;
    double longestGapInSaveMs = 0;
    bool saving = false;
    QElapsedTimer sinceTick;
    // How long the GUI thread left its 10 ms timers waiting: the program's own pauses.
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (sinceTick.isValid()) {
            const double gap = static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
            longestGapMs = std::max(longestGapMs, gap);
            if (saving)
                longestGapInSaveMs = std::max(longestGapInSaveMs, gap);
        }
        sinceTick.start();
    });
    watch.start(10);
    QTimer::singleShot(30'000, [&] {
        rowsAtSave = CAN_RowCount();
        QElapsedTimer save;
        save.start();
        saving = true;
        window->SaveWithTimeClick();
        saving = false;
        saveMs = static_cast<double>(save.nsecsElapsed()) / 1e6;
    });
    QTimer::singleShot(45'000, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    const double cpuStart1 = ProcessCpuSeconds() - adapter.CpuSeconds();
    adapter.Send(Rate1, std::uint64_t{Rate1} * Seconds1);
    RunUntil([&] { return adapter.Done(); }, (Seconds1 + 30) * 1000);
    const bool allTaken = RunUntil([&] { return CAN_FrameCount() >= adapter.Written(); }, 5000);
    RunFor(300); // the last repaint
    const double cpu1 = ProcessCpuSeconds() - adapter.CpuSeconds() - cpuStart1;
    watch.stop();
    const std::uint64_t written = adapter.Written();
    const std::size_t rows = CAN_RowCount();
    const auto shown = static_cast<std::uint64_t>(window->frames->rowCount());
    std::size_t savedLines = 0;
    const std::size_t savedInOrder = SavedInOrder(presenter.saveAs, savedLines);
    const std::size_t firstOutOfOrder = FirstOutOfOrder(rows);
    Count("frames sent by the adapter", written, std::uint64_t{Rate1} * Seconds1);
    Count("  counted", CAN_FrameCount(), written);
    Count("  in the time-ordered list", rows, written);
    Count("  shown in the window's list", shown, written);
    Count("  in order in the list", firstOutOfOrder, rows);
    Count("  in the file saved at 30 s", savedLines, rowsAtSave);
    Count("  in order in that file", savedInOrder, savedLines);
    Count("  monitoring still on (state 9)", CAN_State(), 9);
    Count("  messages shown (\"Error #102, CAN FIFO is full!\")", presenter.shown.size(), 0);
    if (!allTaken)
        std::printf("  the program had not taken every frame 5 s after the last\n");
    Figure("  the save of the list (rows at 30 s)", static_cast<double>(rowsAtSave), "rows", "");
    Figure("  the save, from start to end", saveMs, "ms", "(the ticks run on meanwhile)");
    Figure("  longest wait of a 10 ms timer during the save", longestGapInSaveMs, "ms",
           "(the save's longest piece; at most 20)");
    Figure("  longest wait of a 10 ms timer", longestGapMs, "ms", "(the 300 ms pause, and nothing longer)");
    Figure("  processor, one core = 100", 100.0 * cpu1 / (Seconds1 + 0.3), "%", "(no limit at this rate)");

    // Second run.
    constexpr std::uint32_t Rate2 = 2500;
    constexpr int Seconds2 = 20;
    std::printf("CAN monitor, %u frames/s for %d s\n", Rate2, Seconds2);
    const std::uint64_t before = adapter.Written();
    adapter.Send(Rate2, std::uint64_t{Rate2} * Seconds2);
    RunFor(2000);
    const double cpuStart2 = ProcessCpuSeconds() - adapter.CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor((Seconds2 - 4) * 1000);
    const double cpu2 = ProcessCpuSeconds() - adapter.CpuSeconds() - cpuStart2;
    const double seconds2 = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    RunUntil([&] { return adapter.Done() && CAN_FrameCount() >= adapter.Written(); }, 10'000);
    RunFor(300);
    Count("frames sent by the adapter", adapter.Written() - before, std::uint64_t{Rate2} * Seconds2);
    Count("  counted, both parts", CAN_FrameCount(), adapter.Written());
    Count("  shown in the window's list, both parts", static_cast<std::uint64_t>(window->frames->rowCount()),
          adapter.Written());
    Figure("  processor, one core = 100", 100.0 * cpu2 / seconds2, "%",
           "(at most 25; the X server's own share is not counted)");

    EVQ_Post(EV_CanStop);
    RunUntil([] { return CAN_IsIdle(); }, 5000);
    delete window;
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    PLT_SetPresenter(nullptr);
}
