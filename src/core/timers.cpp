#include "core/timers.h"

#include "platform/clock.h"

namespace {

Stopwatch timeBase;

} // namespace

void TMR_Init() {
    UTL_StopwatchRestart(timeBase);
}

std::uint64_t TMR_NowUs() {
    return UTL_StopwatchElapsedUs(timeBase);
}

std::uint32_t TMR_NowMs() {
    return static_cast<std::uint32_t>(TMR_NowUs() / 1000);
}

double TMR_NowSeconds() {
    return static_cast<double>(TMR_NowUs()) / 1e6;
}

void TMR_SleepUs(std::uint16_t microseconds) {
    PLT_Clock().SleepMs(microseconds / 1000);
}

void TMR_Start(std::uint32_t milliseconds, TMR_Timer& timer) {
    const std::int64_t now = PLT_Clock().NowUs();
    timer = {now, now + std::int64_t{milliseconds} * 1000, true};
}

bool TMR_Expired(const TMR_Timer& timer) {
    return timer.armed && timer.start < timer.deadline && PLT_Clock().NowUs() >= timer.deadline;
}

void TMR_Stop(TMR_Timer& timer) {
    timer.armed = false;
}

void TMR_StartWait(std::int64_t milliseconds, TMR_Timer& timer) {
    if (milliseconds > 0)
        TMR_Start(static_cast<std::uint32_t>(milliseconds), timer);
    else
        TMR_Stop(timer);
}

bool TMR_WaitIsOver(const TMR_Timer& timer) {
    return !timer.armed || TMR_Expired(timer);
}

bool UTL_StopwatchInit(Stopwatch& stopwatch) {
    UTL_StopwatchRestart(stopwatch);
    return true;
}

void UTL_StopwatchRestart(Stopwatch& stopwatch) {
    stopwatch.start = PLT_Clock().NowUs();
}

std::uint64_t UTL_StopwatchElapsedUs(const Stopwatch& stopwatch) {
    return static_cast<std::uint64_t>(PLT_Clock().NowUs() - stopwatch.start);
}
