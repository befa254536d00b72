// The program's time base, deadline timers and the stopwatch.
#pragma once

#include <cstdint>

struct TMR_Timer {
    std::int64_t start = 0;
    std::int64_t deadline = 0;
    bool armed = false;
};

struct Stopwatch {
    std::int64_t start = 0;
};

void TMR_Init();
std::uint64_t TMR_NowUs();
std::uint32_t TMR_NowMs(); // wraps after 49.7 days
double TMR_NowSeconds();
// Sleeps whole milliseconds; the remainder is dropped.
void TMR_SleepUs(std::uint16_t microseconds);

// A timer started with 0 ms never expires: that is how a command has no time-out.
void TMR_Start(std::uint32_t milliseconds, TMR_Timer& timer);
// Stays true until the timer is stopped or started again.
bool TMR_Expired(const TMR_Timer& timer);
void TMR_Stop(TMR_Timer& timer);
// For a pause rather than a time-out: one of 0 ms or less is over at once.
void TMR_StartWait(std::int64_t milliseconds, TMR_Timer& timer);
bool TMR_WaitIsOver(const TMR_Timer& timer);

bool UTL_StopwatchInit(Stopwatch& stopwatch);
void UTL_StopwatchRestart(Stopwatch& stopwatch);
std::uint64_t UTL_StopwatchElapsedUs(const Stopwatch& stopwatch);
