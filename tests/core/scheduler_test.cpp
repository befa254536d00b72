/*
 * Runs the scheduler with small jobs that append their names to a string, so one trace shows which
 * tasks ran and in what order. The tests make the ticks, post the events and move the clock
 * themselves, so nothing depends on real time. Timers and the splash delay are checked on the same
 * clock.
 */
#include "core/event_queue.h"
#include "core/scheduler.h"
#include "core/timers.h"
#include "support/core_fixture.h"

namespace {

struct Scheduler : CoreFixture {
    Scheduler() {
        // Notes the event the tick is handling, then calls insideTask, the hook through which a
        // test acts in the middle of a tick.
        const SCH_Job second = [this] {
            trace += "b" + std::to_string(EVQ_Current()) + ' ';
            insideTask();
        };
        SCH_Reset({{Notes("a "), second}, Notes("poll "), {Notes("sim;")}, {Notes("status;")}, {Notes("slow;")}});
        SCH_Enable();
    }

    SCH_Job Notes(const char* text) {
        return [=, this] { trace += text; };
    }

    std::string Trace(const SCH_Job& job) {
        trace.clear();
        job();
        return trace;
    }

    std::string trace;
    SCH_Job insideTask = [] {};
};

TEST_F(Scheduler, EachTickTakesOneEventAndStepsEveryTaskOnceInOrder) {
    EVQ_Post(40);
    EVQ_Post(41);
    // The third tick finds the queue empty and runs with event 2.
    EXPECT_EQ(Trace([&] { RunTicks(3); }), "a b40 poll sim;a b41 poll sim;a b2 poll sim;");
    // The status job comes with every sixth tick, here tick 6, hence 10 times in the next 60.
    EXPECT_THAT(Trace([&] { RunTicks(3); }), testing::EndsWith("sim;status;"));
    EXPECT_EQ(UTL_CountOccurrences(Trace([&] { RunTicks(60); }), "status;"), 10);
}

TEST_F(Scheduler, EventsWaitUntilTheOutermostPauseEnds) {
    // Pauses nest: the end of the inner one must not start the ticks again.
    SCH_Disable();
    EVQ_Post(40);
    { const SchedulerPause inner; }
    EVQ_Post(41);
    EXPECT_EQ(Trace([&] { RunTicks(20); }) + Trace(SCH_FastLinkPoll), "");
    SCH_Enable();
    EXPECT_EQ(Trace([&] { RunTicks(2); }), "a b40 poll sim;a b41 poll sim;");
}

TEST_F(Scheduler, TheFastPollTakesTheLinkOverUntilItIsSwitchedOff) {
    SCH_EnableFastPoll();
    // The tick goes on polling until the fast poll has run for the first time.
    EXPECT_EQ(Trace(SCH_Tick), "a b2 poll sim;");
    EXPECT_EQ(Trace(SCH_FastLinkPoll), "poll ");
    EXPECT_EQ(Trace(SCH_Tick), "a b2 sim;");
    SCH_DisableFastPoll();
    EXPECT_EQ(Trace(SCH_FastLinkPoll), "");
    EXPECT_EQ(Trace(SCH_Tick), "a b2 poll sim;");
}

TEST_F(Scheduler, NothingRunsFromAnEventLoopInsideATask) {
    // Without a guard against re-entry, SCH_Tick would call this hook again without end.
    insideTask = [] {
        SCH_Tick();
        SCH_Tick100ms();
        SCH_FastLinkPoll();
    };
    EXPECT_EQ(Trace(SCH_Tick), "a b2 poll sim;");
}

TEST_F(Scheduler, TimingsAreTheAveragesOfSixTicks) {
    insideTask = [this] { clock.AdvanceUs(250); };
    RunTicks(12);
    // 10'000 us between ticks plus the 250 us spent in the task.
    EXPECT_EQ(SCH_GetTimings().periodUs, 10'250u);
    EXPECT_EQ(SCH_GetTimings().taskTimeUs, 250u);
}

TEST_F(Scheduler, TheSplashIsHeldOnlyAfterAQuickStart) {
    // A start of 200 ms is held for 500 more; one of 600 ms is not held.
    for (const auto& [startUpMs, totalMs] : {std::pair{200, 700u}, {600, 600u}}) {
        SCH_InitTimeBase();
        SCH_Reset({});
        clock.AdvanceMs(startUpMs);
        SCH_SplashDelay();
        EXPECT_EQ(TMR_NowMs(), totalMs);
        EXPECT_FALSE(SCH_IsEnabled());
    }
}

TEST_F(Scheduler, TimersExpireAtTheirDeadlineButNeverAtZero) {
    TMR_Timer timer, endless, unused;
    TMR_Start(80, timer);
    TMR_Start(0, endless);
    clock.AdvanceUs(79'999);
    EXPECT_FALSE(TMR_Expired(timer));
    clock.AdvanceUs(1);
    EXPECT_TRUE(TMR_Expired(timer));
    // Wraps the 32-bit millisecond count back to 80, yet the timer stays expired.
    clock.AdvanceMs(1LL << 32);
    EXPECT_TRUE(TMR_Expired(timer));
    EXPECT_EQ(TMR_NowMs(), 80u);
    TMR_Stop(timer);
    EXPECT_FALSE(TMR_Expired(timer) || TMR_Expired(endless) || TMR_Expired(unused));
}

} // namespace
