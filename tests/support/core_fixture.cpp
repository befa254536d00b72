/*
 * Sets up the core services in the constructor and moves time by hand. RunTicks is the one place
 * here where the clock advances, and RunUntil is built on it, so waits are measured in manual time
 * and not in real time.
 */
#include "support/core_fixture.h"

#include "core/environment.h"
#include "core/event_queue.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/settings_file.h"
#include "core/translation.h"
#include "platform/files.h"

CoreFixture::CoreFixture() {
    // Must come before the environment and settings are set up, so that they work in the temporary
    // folder.
    qputenv("HOME", home.path().toUtf8());
    SCH_InitTimeBase();
    SYS_InitEnvironment();
    TR_SetLanguage("en");
    PREFS_OpenPrefsIni();
    PREFS_LoadAll(PrefsIniFile());
    LOG_Reset();
    EVQ_Init();
    SCH_Reset({});
    SCH_Enable();
}

CoreFixture::~CoreFixture() {
    SCH_Reset({});
    LOG_Reset();
}

void CoreFixture::RunTicks(int count) {
    for (int i = 0; i < count; ++i) {
        clock.AdvanceMs(10);
        SCH_Tick();
        // The count carries over between calls: after RunTicks(7), the 100 ms tick falls on the
        // third tick of the next call.
        if (++tickCount % 10 == 0)
            SCH_Tick100ms();
        for (const auto& job : afterEachTick)
            job();
    }
}

bool CoreFixture::RunUntil(const std::function<bool()>& condition, int limitMs) {
    // A condition that already holds costs no tick. It is checked once more when the limit is
    // reached, so limitMs 20 allows two ticks and three checks.
    for (int elapsed = 0; !condition(); elapsed += 10) {
        if (elapsed >= limitMs)
            return false;
        RunTicks(1);
    }
    return true;
}

std::vector<EventCode> CoreFixture::TakeEvents() {
    std::vector<EventCode> events;
    // Ends with EV_None as the current event, so nothing stale is left for an observer.
    for (EVQ_Fetch(); EVQ_Current() != EV_None; EVQ_Fetch())
        events.push_back(EVQ_Current());
    return events;
}

std::string CoreFixture::PathOf(const std::string& name) const {
    return UTL_PathJoin(home.path().toStdString(), name);
}

std::string CoreFixture::ReadFile(const std::string& path) {
    // A file that cannot be read gives the same result as an empty one.
    return PLT_ReadFile(path).value_or("");
}

void CoreFixture::WriteFile(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(PLT_WriteFile(path, bytes)) << path;
}

StringList CoreFixture::ReadLines(const std::string& path) {
    return UTL_SplitToList(UTL_ReplaceAllAnsi(ReadFile(path), "\r\n", "\n"), '\n');
}
