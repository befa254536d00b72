// The serial adapter pulled out in the middle of each activity: the activity ends as its own Stop ends it, nothing more
// goes to the port, the buttons are as after Disconnect, and the adapter plugged in again connects.
#include "can/FRM_CANalyser.h"
#include "can/can_task.h"
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "livedata/FRM_Chart.h"
#include "livedata/FRM_ChartEnd.h"
#include "livedata/FRM_Consumption.h"
#include "livedata/chart_task.h"
#include "livedata/consumption.h"
#include "support/app_fixture.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_SelectMake.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int Generic = -1;
constexpr int Bmw = 5;

struct AdapterLoss : AppFixture {
    AdapterLoss() {
        PassLinkWindows();
        adapter.replies.insert(CanEngineWithOneCode.begin(), CanEngineWithOneCode.end());
        adapter.replies.insert({
            {"010C", "7E8 04 41 0C 26 88"},
            {"1802FFFF", "612 F1 10 08 58 02 12 34 08\r612 F1 21 29 43 24"},
        });
        // The request that pulls the adapter out is never answered: it is still waiting when the port hangs up.
        adapter.script = [this](const std::string& command) -> std::optional<std::string> {
            if (pull || (command == trigger && ++triggerCount == triggerAt)) {
                pull = true;
                return "";
            }
            return command == "ATMA" ? std::optional<std::string>("") : std::nullopt;
        };
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        Attach(adapter);
        afterEachTick.push_back([this] {
            if (pull && !pulled && unplugs) {
                adapter.HangUp();
                pulled = true;
            }
        });
    }

    void ConnectAs(int makeRow) {
        dialogs.onForm["FSelectMake"] = [makeRow](QDialog& dialog) {
            if (makeRow != Generic)
                static_cast<TFSelectMake&>(dialog).LBMake->setCurrentRow(makeRow);
            Find<QPushButton>(dialog, "BNext")->click();
        };
        ConnectAndSettle();
    }

    // Pulls the adapter out when it has received the trigger that many times, then gives the program two seconds.
    void PullAt(const std::string& command, int times) {
        trigger = command;
        triggerAt = times;
    }
    void LoseTheAdapter() {
        ASSERT_TRUE(RunUntil([&] { return pulled; }, 200'000)) << "the activity never sent " << trigger;
        ASSERT_TRUE(RunUntil([&] { return ConnectionLog().back() == "- Interface not connected"; }, 100));
        written = LINK_LinesWritten();
        RunTicks(200);
    }

    // The user's Disconnect while the read waits for the reply to the trigger's `times`th sending: after `settleTicks`,
    // nothing more is written.
    void DisconnectWhileWaiting(const char* read, const std::string& command, int times, int settleTicks) {
        PullAt(command, times);
        Click(read);
        ASSERT_TRUE(RunUntil([&] { return pull; }));
        Click("BBDisconnect");
        RunTicks(settleTicks);
        written = LINK_LinesWritten();
        RunTicks(200);
        EXPECT_EQ(LINK_LinesWritten(), written);
    }

    // What every loss leaves: nothing more written, and the buttons as after Disconnect.
    void ExpectDisconnected() {
        EXPECT_EQ(LINK_LinesWritten(), written);
        EXPECT_TRUE(form->BConnect->isEnabled());
        EXPECT_FALSE(form->BBDisconnect->isEnabled());
        EXPECT_FALSE(form->BBReset->isEnabled());
        EXPECT_EQ(OBD_TransportState(), TransportState::Closed);
        // The connection log keeps what led to the loss, until the next Connect.
        EXPECT_THAT(ConnectionLog(), Contains("- Interface connected and initialized, ready to use"));
        EXPECT_EQ(ConnectionLog().back(), "- Interface not connected");
    }

    void ExpectReconnects(int makeRow) {
        adapter.Replug();
        trigger.clear();
        pull = pulled = false;
        ConnectAs(makeRow);
        EXPECT_THAT(adapter.commands, Contains("ATZ"));
        EXPECT_THAT(ConnectionLog(), Not(Contains("- Interface not connected")));
    }

    StringList Column(const char* list, int column) const {
        return ColumnTexts(Find<QTreeWidget>(*form, list), column);
    }

    SerialAdapter adapter;
    std::string trigger;
    int triggerAt = 1;
    int triggerCount = 0;
    bool pull = false;
    bool pulled = false;
    bool unplugs = true; // or the trigger only silences the adapter
    std::uint32_t written = 0;
};

TEST_F(AdapterLoss, LiveValuesStopAndTheirValuesAreNoLongerShown) {
    ASSERT_NO_FATAL_FAILURE(ConnectAs(Generic));
    form->PageControl1->setCurrentIndex(TAB_Sensors);
    RunTicks(5);
    PullAt("010C", 2); // the second cycle
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([&] { return std::ranges::count(Column("LVSensors", 2), "2466") == 1; }));
    ASSERT_NO_FATAL_FAILURE(LoseTheAdapter());

    ExpectDisconnected();
    EXPECT_EQ(form->BBReadMode1->text(), "Read (Mode 1)");
    const StringList values = Column("LVSensors", 2);
    ASSERT_FALSE(values.empty());
    for (const std::string& value : values)
        EXPECT_EQ(value, "");
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
    ExpectReconnects(Generic);
}

TEST_F(AdapterLoss, AChartRunEndsWithItsResultWindow) {
    ASSERT_NO_FATAL_FAILURE(ConnectAs(Generic));
    EVQ_Post(EV_OpenChart);
    FChart->show();
    RunTicks(3);
    const int index = FChart->CBPids[0]->findText("O-0C-0 ", Qt::MatchStartsWith);
    ASSERT_GE(index, 0);
    FChart->CBPids[0]->setCurrentIndex(index);
    PullAt("010C", 3);
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([] { return FChart->REPidTextDisp[0]->toPlainText() == "2466 rpm"; }));
    ASSERT_NO_FATAL_FAILURE(LoseTheAdapter());

    ExpectDisconnected();
    EXPECT_EQ(CHT_RunState(), ChtRunState::Stopped);
    EXPECT_EQ(FChart->BChartStart->text(), "Start");
    EXPECT_FALSE(FChart->BChartStop->isEnabled());
    EXPECT_EQ(FChart->REPidTextDisp[0]->toPlainText(), "");
    EXPECT_EQ(FChart->StatusPanels[2]->text(), "");
    ASSERT_TRUE(FChartInfo);
    EXPECT_TRUE(FChartInfo->isVisible());
    FChartInfo->BBClose->click();
    ASSERT_TRUE(RunUntil([] { return CHT_State() == 1; }));
    EXPECT_EQ(LINK_LinesWritten(), written);
    FChart->hide();
    ExpectReconnects(Generic);
}

TEST_F(AdapterLoss, TheCanMonitorStops) {
    ASSERT_NO_FATAL_FAILURE(ConnectAs(Generic));
    PullAt("ATMA", 1);
    dialogs.onForm["FCANalyser"] = [&](QDialog& dialog) {
        auto& window = static_cast<TFCANalyser&>(dialog);
        ASSERT_TRUE(RunUntil([] { return CAN_IsIdle() && !EVQ_HasWaiting(); }));
        window.BCANStart->click();
        ASSERT_NO_FATAL_FAILURE(LoseTheAdapter());
        ExpectDisconnected();
        EXPECT_TRUE(CAN_IsIdle());
        EXPECT_EQ(CAN_RunState(), CanRunState::Stopped);
        EXPECT_EQ(window.BCANStart->text(), "Start");
        EXPECT_FALSE(window.BCANStop->isEnabled());
    };
    Click("BBCANAnalyser");
    EXPECT_TRUE(pulled);
    ExpectReconnects(Generic);
}

// The dashboard's trip, ended by the adapter pulled out and by the user's Disconnect: it ends as its Stop ends it, the
// summary written to its record and the type list free again, and nothing more is asked.
TEST_F(AdapterLoss, TheDashboardsTripEndsAsItsStopEndsIt) {
    adapter.replies.insert({{"010D", "7E8 03 41 0D 32"},
                            {"0110", "7E8 04 41 10 03 E8"},
                            {"0104", "7E8 03 41 04 80"},
                            {"010F", "7E8 03 41 0F 3C"},
                            {"0105", "7E8 03 41 05 82"}});
    ASSERT_NO_FATAL_FAILURE(ConnectAs(Generic));
    Click("BBDashBoard");
    ASSERT_TRUE(FConsumption->isVisible());
    AppFixture::Choose(FConsumption->CBDashType, 1);
    for (const bool unplugged : {true, false}) {
        SCOPED_TRACE(unplugged ? "adapter pulled out" : "Disconnect");
        unplugs = unplugged;
        triggerCount = 0;
        PullAt("010D", 3); // in the third cycle
        FConsumption->BStart->click();
        ASSERT_TRUE(RunUntil([&] { return pull; }));
        ASSERT_TRUE(CONS_IsRunning());
        ASSERT_FALSE(FConsumption->CBDashType->isEnabled());
        if (unplugged) {
            ASSERT_NO_FATAL_FAILURE(LoseTheAdapter());
            ExpectDisconnected();
        } else {
            Click("BBDisconnect");
            RunTicks(5);
            written = LINK_LinesWritten();
            RunTicks(200);
            EXPECT_EQ(LINK_LinesWritten(), written);
        }
        EXPECT_FALSE(CONS_IsRunning());
        EXPECT_TRUE(FConsumption->CBDashType->isEnabled());
        EXPECT_THAT(ReadLines(CONS_TripRecordPath()), Contains(StartsWith("<START_STATS_SUMMARY>;")));
        if (unplugged)
            ExpectReconnects(Generic);
    }
}

// Once the adapter has answered, a connection attempt ends at once too, without waiting out what it would still ask.
TEST_F(AdapterLoss, AConnectionAttemptEndsAtOnce) {
    PullAt("ATRV", 1);
    Click("BConnect");
    ASSERT_NO_FATAL_FAILURE(LoseTheAdapter());
    EXPECT_EQ(LINK_LinesWritten(), written);
    EXPECT_TRUE(form->BConnect->isEnabled());
    EXPECT_FALSE(form->BBDisconnect->isEnabled());
    EXPECT_TRUE(form->PBarMain->isHidden());
    EXPECT_TRUE(form->CBConnection->isEnabled());
    EXPECT_THAT(dialogs.forms, Not(Contains("FSelectMake")));
    EXPECT_EQ(ConnectionLog().back(), "- Interface not connected");
    ExpectReconnects(Generic);
}

// A read of the standard codes, and a BMW's, whose own read comes after them.
TEST_F(AdapterLoss, ATroubleCodeReadEndsAtOnceAsNotConnected) {
    const struct {
        const char* what;
        int make;
        const char* trigger;
    } cases[] = {{"standard codes", Generic, "07"}, {"a manufacturer read", Bmw, "1802FFFF"}};
    for (const auto& [what, make, command] : cases) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(ConnectAs(make));
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        RunTicks(2);
        triggerCount = 0;
        PullAt(command, 1);
        std::vector<EventCode> ends;
        afterEachTick.push_back([&] {
            if (EVQ_Current() == EV_DtcReadEnded || EVQ_Current() == EV_DtcReadRefused)
                ends.push_back(EVQ_Current());
        });
        Click("BBReadDTC");
        ASSERT_NO_FATAL_FAILURE(LoseTheAdapter());
        afterEachTick.pop_back();

        ExpectDisconnected();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Interface not connected");
        EXPECT_THAT(ends, ElementsAre(EV_DtcReadRefused));
        EXPECT_EQ(Find<QListWidget>(*form, "LBCode")->count(), 0);
        EXPECT_FALSE(ReadingWindowShown());
        ExpectReconnects(make);
        Click("BBDisconnect");
        RunTicks(20);
    }
}

// The user's Disconnect ends the same activities the same way, the values read staying on show.
TEST_F(AdapterLoss, DisconnectEndsWhatRunsOnTheLinkToo) {
    unplugs = false;
    ASSERT_NO_FATAL_FAILURE(ConnectAs(Generic));
    form->PageControl1->setCurrentIndex(TAB_Sensors);
    RunTicks(5);
    ASSERT_NO_FATAL_FAILURE(DisconnectWhileWaiting("BBReadMode1", "010C", 2, 5));
    EXPECT_EQ(form->BBReadMode1->text(), "Read (Mode 1)");
    EXPECT_THAT(Column("LVSensors", 2), Contains("2466"));
    EXPECT_TRUE(form->BConnect->isEnabled());

    adapter.commands.clear();
    pull = false;
    triggerCount = 0;
    ASSERT_NO_FATAL_FAILURE(ConnectAs(Generic));
    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    RunTicks(2);
    ASSERT_NO_FATAL_FAILURE(DisconnectWhileWaiting("BBReadDTC", "07", 1, 0));
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not connected"));
    EXPECT_EQ(Find<QListWidget>(*form, "LBCode")->count(), 0);
}

} // namespace
