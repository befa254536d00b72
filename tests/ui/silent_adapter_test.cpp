// An adapter that stays connected and says nothing more, as a Bluetooth adapter out of range or a Wifi adapter that
// hangs: within 6 s of its silence the user is told, the connection ends as a lost adapter's does, nothing more goes
// to the port, and a Connect succeeds once it answers again. What is quiet for good reasons ends nothing.
#include "can/FRM_CANalyser.h"
#include "can/can_task.h"
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "core/timers.h"
#include "link/obd_link.h"
#include "livedata/FRM_Chart.h"
#include "support/app_fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

constexpr const char* NoResponse = "No response from interface.";

struct SilentAdapter : AppFixture {
    SilentAdapter() {
        PassLinkWindows();
        ChooseMakeWhenAsked("Other / Generic");
        adapter.replies.insert(CanEngineWithOneCode.begin(), CanEngineWithOneCode.end());
        adapter.replies.insert({{"010C", "7E8 04 41 0C 26 88"}, {"010D", "7E8 03 41 0D 20"}});
        // From the trigger's `times`th arrival on, nothing at all comes back.
        adapter.script = [this](const std::string& command) -> std::optional<std::string> {
            arrivals.emplace_back(command, TMR_NowMs());
            if (command == trigger && ++triggerCount == triggerAt) {
                adapter.silent = true;
                silentSinceMs = TMR_NowMs();
                return std::string();
            }
            return script ? script(command) : std::nullopt;
        };
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        Attach(adapter);
    }

    void SilenceAt(const std::string& command, int times) {
        trigger = command;
        triggerAt = times;
        triggerCount = 0;
    }

    // The message within 6 s of the silence, and nothing written after it.
    void ExpectTheUserToldAndTheLinkEnded() {
        ASSERT_TRUE(RunUntil([&] { return adapter.silent; }, 200'000)) << "never sent " << trigger;
        const auto told = [&] {
            return std::ranges::find(dialogs.messages, NoResponse, &DialogRecorder::Message::text);
        };
        ASSERT_TRUE(RunUntil([&] { return told() != dialogs.messages.end(); }, 6000));
        // Not before the silent request's own time-out and that of the probe after it.
        EXPECT_GE(TMR_NowMs() - silentSinceMs, 1500u + 500u);
        // By the time the user reads it, the window shows the connection ended.
        EXPECT_TRUE(form->BConnect->isEnabled());
        EXPECT_EQ(OBD_TransportState(), TransportState::Closed);
        EXPECT_EQ(told()->caption, "Quenvar - Error message");
        EXPECT_EQ(std::ranges::count(dialogs.Texts(), NoResponse), 1);
        EXPECT_EQ(ConnectionLog().back(), std::string("- ") + NoResponse);
        const std::uint32_t written = LINK_LinesWritten();
        RunTicks(300);
        EXPECT_EQ(LINK_LinesWritten(), written);
        EXPECT_EQ(OBD_TransportState(), TransportState::Closed);
        EXPECT_FALSE(OBD_IsLinkOpen());
        EXPECT_TRUE(form->BConnect->isEnabled());
        EXPECT_FALSE(form->BBDisconnect->isEnabled());
        EXPECT_FALSE(form->BBReset->isEnabled());
        EXPECT_EQ(form->StatusPanels[1]->text(), " Interface not connected");
    }

    void ExpectAConnectOnceItAnswers() {
        adapter.silent = false;
        trigger.clear();
        adapter.commands.clear();
        ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
        EXPECT_THAT(adapter.commands, Contains("ATZ"));
    }

    // Nothing ends in 30 s.
    void ExpectStillConnectedAfter30s() {
        RunTicks(3000);
        EXPECT_THAT(dialogs.Texts(), Not(Contains(NoResponse)));
        EXPECT_TRUE(form->BBDisconnect->isEnabled());
        EXPECT_NE(OBD_TransportState(), TransportState::Closed);
    }

    StringList SensorValues() const { return ColumnTexts(form->LVSensors, 2); }

    SerialAdapter adapter;
    std::function<std::optional<std::string>(const std::string&)> script;
    std::string trigger;
    int triggerAt = 1;
    int triggerCount = 0;
    std::uint32_t silentSinceMs = 0;
    std::vector<std::pair<std::string, std::uint32_t>> arrivals;
};

TEST_F(SilentAdapter, DuringLiveValues) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    form->PageControl1->setCurrentIndex(TAB_Sensors);
    RunTicks(5);
    SilenceAt("010C", 2); // in the second cycle
    Click("BBReadMode1");
    ASSERT_NO_FATAL_FAILURE(ExpectTheUserToldAndTheLinkEnded());
    EXPECT_EQ(form->BBReadMode1->text(), "Read (Mode 1)");
    ExpectAConnectOnceItAnswers();
}

TEST_F(SilentAdapter, DuringAChartRun) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    EVQ_Post(EV_OpenChart);
    FChart->show();
    RunTicks(3);
    FChart->CBPids[0]->setCurrentIndex(FChart->CBPids[0]->findText("O-0C-0 ", Qt::MatchStartsWith));
    SilenceAt("010C", 3);
    FChart->BChartStart->click();
    ASSERT_NO_FATAL_FAILURE(ExpectTheUserToldAndTheLinkEnded());
    EXPECT_EQ(FChart->BChartStart->text(), "Start");
    EXPECT_FALSE(FChart->BChartStop->isEnabled());
    FChart->hide();
    ExpectAConnectOnceItAnswers();
}

TEST_F(SilentAdapter, DuringATroubleCodeRead) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    RunTicks(2);
    SilenceAt("07", 1);
    Click("BBReadDTC");
    ASSERT_NO_FATAL_FAILURE(ExpectTheUserToldAndTheLinkEnded());
    EXPECT_FALSE(ReadingWindowShown());
    ExpectAConnectOnceItAnswers();
}

// A car that answers nothing, through an adapter that says so.
TEST_F(SilentAdapter, AnAdapterAnsweringNoDataIsNoSilentOne) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    form->PageControl1->setCurrentIndex(TAB_Sensors);
    RunTicks(5);
    adapter.replies.erase("010C");
    adapter.replies.erase("010D");
    script = [](const std::string& command) -> std::optional<std::string> {
        return command.starts_with("01") ? std::optional<std::string>("NO DATA\r\r>") : std::nullopt;
    };
    Click("BBReadMode1");
    ExpectStillConnectedAfter30s();
    EXPECT_THAT(SensorValues(), Contains("No response"));
    EXPECT_EQ(form->BBReadMode1->text(), "Stop");
    Click("BBReadMode1");
    RunTicks(50);
}

TEST_F(SilentAdapter, AQuietBusUnderTheCanMonitorIsNoSilentAdapter) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    script = [](const std::string& command) -> std::optional<std::string> {
        return command == "ATMA" ? std::optional<std::string>("") : std::nullopt;
    };
    bool ran = false;
    dialogs.onForm["FCANalyser"] = [&](QDialog& dialog) {
        auto& window = static_cast<TFCANalyser&>(dialog);
        ASSERT_TRUE(RunUntil([] { return CAN_IsIdle() && !EVQ_HasWaiting(); }));
        window.BCANStart->click();
        ASSERT_TRUE(RunUntil([&] { return std::ranges::count(adapter.commands, "ATMA") > 0; }));
        ExpectStillConnectedAfter30s();
        EXPECT_EQ(CAN_RunState(), CanRunState::Running);
        window.BCANStop->click();
        RunTicks(200);
        ran = true;
    };
    Click("BBCANAnalyser");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(form->BBDisconnect->isEnabled());
}

// The Chrysler read on the K-line waits 6 s for a quiet bus before it wakes the unit; no command waits meanwhile.
TEST_F(SilentAdapter, AProceduresLongQuietWaitIsNoSilence) {
    adapter.replies = {{"ATZ", "\r\rELM327 v1.4b"},
                       {"ATWS", "\r\rELM327 v1.4b"},
                       {"ATI", "ELM327 v1.4b"},
                       {"ATRV", "12.6V"},
                       {"ATDPN", "3"},
                       {"0100", "48 6B 10 41 00 80 00 00 00 C4"}};
    ChooseMakeWhenAsked("Chrysler");
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    RunTicks(2);
    arrivals.clear();
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([&] { return !arrivals.empty() && arrivals.back().first == "ATWS"; }, 200'000));
    RunTicks(500);
    const auto open = std::ranges::find_if(arrivals, [](const auto& arrival) { return arrival.first == "ATAL"; });
    ASSERT_NE(open, arrivals.end());
    ASSERT_NE(open + 1, arrivals.end());
    EXPECT_EQ((open + 1)->first, "ATIIA10");
    EXPECT_GE((open + 1)->second - open->second, 6000u);
    EXPECT_THAT(dialogs.Texts(), Not(Contains(NoResponse)));
    EXPECT_TRUE(form->BBDisconnect->isEnabled());
    EXPECT_NE(OBD_TransportState(), TransportState::Closed);
}

} // namespace
