// The CAN monitor at the rate of a 500000-baud adapter: 2,500 frames a second for 60 s, written to a pseudo-terminal
// and read through the real serial port and transport, with the analyser window open on the time-ordered list.
#include "can/FRM_CANalyser.h"
#include "can/can_frames.h"
#include "can/can_task.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "link/obd_link.h"
#include "platform/clock.h"
#include "ui/FRM_Main.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct StepClock final : Clock {
    std::int64_t NowUs() override { return nowUs; }
    void SleepMs(std::uint32_t milliseconds) override { nowUs += milliseconds * 1000; }
    std::int64_t nowUs = 0;
};

// Answers every command line with "OK", but "ATMA", after which a real adapter only sends frames.
void Answer(int adapter) {
    static std::string line;
    char byte = 0;
    while (read(adapter, &byte, 1) == 1) {
        if (byte != '\r') {
            line += byte;
            continue;
        }
        if (line == "ATDPN") {
            (void)!write(adapter, "A6\r>", 4);
        } else if (line != "ATMA") {
            (void)!write(adapter, "OK\r>", 4);
        }
        line.clear();
    }
}

double TickUs(StepClock& clock, int tick) {
    clock.SleepMs(10);
    const auto start = std::chrono::steady_clock::now();
    SCH_Tick();
    if (tick % 10 == 9)
        SCH_Tick100ms();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void MeasureCanMonitor(TMainForm& form) {
    constexpr int Seconds = 60;
    constexpr int FramesPerTick = 25; // 2,500 a second
    StepClock clock;
    PLT_SetClock(&clock);
    const int adapter = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (adapter < 0 || unlockpt(adapter) != 0 || !qputenv("QUENVAR_COM1", ptsname(adapter)) ||
        OBD_OpenCom(1, 500000) != 0) {
        std::printf("no pseudo-terminal for the link\n");
        return;
    }
    OBD_SetTransportState(TransportState::Idle);
    OBD_SendCmdWithCallback(CMD_ATDPN, {});
    for (int tick = 0; tick < 2000 && !OBD_IsCan(); ++tick) {
        Answer(adapter);
        TickUs(clock, tick);
    }
    auto* window = new TFCANalyser(&form);
    window->show();
    for (int tick = 0; tick < 100; ++tick) { // the reset of the hardware filter that showing it asks for
        Answer(adapter);
        TickUs(clock, tick);
    }
    EVQ_Post(EV_CanStart);
    for (int tick = 0; tick < 2000 && CAN_State() != 9; ++tick) {
        Answer(adapter);
        TickUs(clock, tick);
    }
    if (CAN_State() != 9) {
        std::printf("the monitoring did not start (state %u)\n", CAN_State());
        return;
    }

    std::vector<double> times;
    std::uint64_t written = 0;
    for (int tick = 0; tick < Seconds * 100; ++tick) {
        std::string bytes;
        for (int i = 0; i < FramesPerTick; ++i, ++written) {
            const std::string counter = HEX_FromU32(static_cast<std::uint32_t>(written), 8);
            bytes += HEX_FromU32(0x100 + written % 50, 3) + " 8 " + counter.substr(0, 2) + " " + counter.substr(2, 2) +
                     " " + counter.substr(4, 2) + " " + counter.substr(6, 2) + " 05 06 07 08\r";
        }
        if (write(adapter, bytes.data(), bytes.size()) != std::ssize(bytes)) {
            std::printf("the pseudo-terminal refused the frames\n");
            return;
        }
        while (LINK_BytesAvailable() < bytes.size()) {
        }
        times.push_back(TickUs(clock, tick));
    }
    times.push_back(TickUs(clock, 0)); // the last frames are drained
    std::ranges::sort(times);
    std::printf("%-48s %10llu\n", "CAN frames written", static_cast<unsigned long long>(written));
    std::printf("%-48s %10llu\n", "  counted", static_cast<unsigned long long>(CAN_FrameCount()));
    std::printf("%-48s %10zu\n", "  in the time-ordered list", CAN_RowCount());
    std::printf("%-48s %10u\n", "  not frames", CAN_ErrorCount());
    std::printf("%-48s %10.3f us (under 2000)\n", "CAN monitoring tick, median", times[times.size() / 2]);
    std::printf("%-48s %10.3f us (under 2000)\n", "CAN monitoring tick, worst", times.back());
    EVQ_Post(EV_CanStop);
    delete window;
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    PLT_SetClock(nullptr);
}
