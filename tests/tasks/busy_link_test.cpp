// The reads of the tabs against a link that is busy: with a console line that has not had its prompt yet, and with
// another read. No read waits for ever, and none takes another's reply.
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/task_reads.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QPlainTextEdit>

namespace {

constexpr std::uint16_t Engine = 0x7E8;
const std::string Timeout = "Reading failed! Interface timeout!";
const std::string Busy = "Please wait, reading in progress...";

std::string Frozen(const char* key, const char* data) {
    return PARAM_FormatText(ParamClass::FreezeFrame, *PARAM_FindByKey(ParamClass::FreezeFrame, key), data);
}

std::string Hex(const std::string& text) {
    std::string digits;
    for (const char c : text)
        digits += HEX_ByteToChars(static_cast<std::uint8_t>(c));
    return digits;
}

// One engine on 11-bit CAN that answers every service the tabs ask for.
struct BusyLink : AppFixture {
    BusyLink() {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        PREFS_SetMode2WithMode3(false);
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "80002000"); // PIDs 01 and 13
        ECU_SetO2Layout(Engine, ECU_TwoBankLayoutPid, 0x01);                   // bank 1 sensor 1
        ECU_SetSupportBits(Engine, 1, ECU_FreezeFrameClass, 0x00, "20000000"); // PID 03
        ECU_SetSupportBits(Engine, 1, 5, 0x00, "80000000");                    // monitor 01
        ECU_SetSupportBits(Engine, 1, 8, 0x00, "40000000");                    // the VIN
        ECU_AddService(Engine, 1, 6);                                          // pending codes
        ECU_AddService(Engine, 1, 9);                                          // permanent codes
        ECU_SelectByHeader(Engine);
        // Stored P0133 and pending P0420, as the car of the report had them.
        adapter.replies["0101"] = "7E8 06 41 01 81 07 65 01";
        adapter.replies["03"] = "7E8 04 43 01 01 33";
        adapter.replies["07"] = "7E8 04 47 01 04 20";
        adapter.replies["0A"] = "7E8 04 4A 01 01 71";
        adapter.replies["020300"] = "7E8 05 42 03 00 02 00";
        adapter.replies["0601"] = CanReply("4601010A00E1000000FF");
        adapter.replies["0902"] = CanReply("490201" + Hex("VF1AB000123456789"));
    }

    void Show(MainTab tab) {
        form->PageControl1->setCurrentIndex(tab);
        RunTicks(3);
    }

    QListWidget* List(const char* name) const { return Find<QListWidget>(*form, name); }

    SerialAdapter adapter;
};

// Each tab's read, clicked while a console line waits for its prompt, then again once it has come. The last rows
// change the car: the first request is then another one, refused the same way.
TEST_F(BusyLink, AReadRefusedByABusyLinkEndsOnItsFailureAndTheNextIsSent) {
    struct Case {
        const char* button;
        MainTab tab;
        std::string firstRequest;
        std::function<StringList()> shown; // what the read left in its list
        StringList failedShows;
        StringList readShows;
        std::function<void()> car = {};
    };
    const auto withRequirements = [this] {
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "80002010"); // PIDs 01, 13 and 1C
        adapter.replies["011C"] = CanReply("411C06");
    };
    // An engine on the K-line (ISO 14230) with its one O2 sensor and one test id of service 05.
    const auto onTheKLine = [this] {
        UseProtocol(adapter, 5);
        ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "00002000"); // PID 13
        ECU_SetO2Layout(0x10, ECU_TwoBankLayoutPid, 0x01);                   // bank 1 sensor 1
        ECU_SetSupportBits(0x10, 1, 10, 0x00, "80000000");                   // its test id 01
        ECU_SelectByHeader(0x10);
        adapter.replies["050101"] = "86F11045010140103FCC";
    };
    const auto codes = [this](const char* name) { return [this, name] { return ListTexts(List(name)); }; };
    const auto column = [this](QTreeWidget* TMainForm::*list, int index) {
        return [this, list, index] { return ColumnTexts((*form).*list, index); };
    };
    const Case cases[] = {
        {"BBReadMode7", TAB_AdvancedDiagnostic, "07", codes("LBLastDTC"), {}, {"P0420"}},
        {"BBReadModeA", TAB_AdvancedDiagnostic, "0A", codes("LBPermDTC"), {}, {"P0171"}},
        {"BBReadMode2",
         TAB_AdvancedDiagnostic,
         "020300",
         column(&TMainForm::LVFreeze, 2),
         {"-", "-"},
         {Frozen("O-03-0", "0200"), Frozen("O-03-1", "0200")}},
        {"BBReadMode5", TAB_O2Sensor, "0601", column(&TMainForm::LVO2Sensors, 0), {"O-01"}, {"T-01"}},
        {"BBReadMode6", TAB_OnBoardTests, "0601", column(&TMainForm::LVOBDMID, 0), {"O-01"}, {"O-01", ""}},
        {"BBReadInfos",
         TAB_VehicleInfo,
         "0902",
         column(&TMainForm::LVInfos, 2),
         {OBD_ProtocolName(), "No response"},
         {OBD_ProtocolName(), "VF1AB000123456789"}},
        {"BBReadDTC", TAB_Diagnostic, "0101", codes("LBCode"), {}, {"P0133"}},
        {"BBReadInfos",
         TAB_VehicleInfo,
         "011C",
         column(&TMainForm::LVInfos, 2),
         {OBD_ProtocolName(), "No response", ""},
         {OBD_ProtocolName(), "EOBD", "VF1AB000123456789"},
         withRequirements},
        {"BBReadMode5", TAB_O2Sensor, "050101", column(&TMainForm::LVO2Sensors, 2), {"No response"}, {"0.320"}, onTheKLine},
    };
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command == "ATI" ? std::optional<std::string>("") : std::nullopt; // the prompt comes later
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.button) + " first asking " + test.firstRequest);
        if (test.car)
            test.car();
        Show(test.tab);
        adapter.commands.clear();
        dialogs.messages.clear();
        TypeInConsole("ATI");
        RunTicks(2);
        Click(test.button);
        RunUntilQuiet(adapter, 100);
        EXPECT_EQ(adapter.commands, StringList{"ATI"}); // nothing else could go out
        EXPECT_EQ(dialogs.Texts(), StringList{Timeout});
        EXPECT_EQ(test.shown(), test.failedShows);
        EXPECT_FALSE(ReadingWindowShown());

        adapter.Send("ELM327 v1.4b\r\r>");
        RunTicks(3);
        dialogs.messages.clear();
        Click(test.button);
        RunUntilQuiet(adapter, 100);
        ASSERT_FALSE(VehicleRequests(adapter).empty());
        EXPECT_EQ(VehicleRequests(adapter).front(), test.firstRequest);
        EXPECT_EQ(test.shown(), test.readShows);
        EXPECT_FALSE(ReadingWindowShown());
    }
}

// The range check asks the engine speed first: refused by a console line that waits for its prompt, that request ends
// the check as a failure, with nothing sent, and the next check asks it first again.
TEST_F(BusyLink, ARangeCheckRefusedByABusyLinkEndsAndTheNextAsksTheEngineSpeedFirst) {
    ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "88102000"); // PIDs 01, 05, 0C and 13
    adapter.replies["010C"] = CanReply("410C2688");                        // 2466 rpm: the engine runs
    adapter.replies["0105"] = CanReply("4105FF");                          // 215 °C
    std::optional<StringList> report;
    dialogs.onForm["FRangeResult"] = [&report](QDialog& window) {
        report = UTL_SplitToList(Find<QPlainTextEdit>(window, "MResult")->toPlainText().toStdString(), '\n');
    };
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command == "ATI" ? std::optional<std::string>("") : std::nullopt;
    };
    Show(TAB_Sensors);
    adapter.commands.clear();
    TypeInConsole("ATI");
    RunTicks(2);
    Click("BBCheckRange");
    RunUntilQuiet(adapter, 100);
    EXPECT_EQ(adapter.commands, StringList{"ATI"});
    EXPECT_FALSE(ReadingWindowShown());

    adapter.Send("ELM327 v1.4b\r\r>");
    RunTicks(3);
    adapter.commands.clear();
    report.reset();
    dialogs.messages.clear();
    Click("BBCheckRange");
    RunUntilQuiet(adapter, 100);
    EXPECT_EQ(VehicleRequests(adapter), (StringList{"010C", "0105", "010C"}));
    EXPECT_EQ(report, (StringList{"O-05-0 Coolant temperature:  215 \xC2\xB0"
                                  "C"}));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
    EXPECT_FALSE(ReadingWindowShown());
}

// A second read clicked a moment after the first, on an adapter that gives its prompt a few ticks late.
TEST_F(BusyLink, ASecondReadWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    struct Read {
        const char* button;
        MainTab tab;
        std::function<StringList()> shown;
        StringList own;
    };
    const Read diagnostic{"BBReadDTC", TAB_Diagnostic, [this] { return ListTexts(List("LBCode")); }, {"P0133"}};
    const Read pending{
        "BBReadMode7", TAB_AdvancedDiagnostic, [this] { return ListTexts(List("LBLastDTC")); }, {"P0420"}};
    const Read infos{"BBReadInfos",
                     TAB_VehicleInfo,
                     [this] { return ColumnTexts(form->LVInfos, 2); },
                     {OBD_ProtocolName(), "VF1AB000123456789"}};
    const Read o2{"BBReadMode5", TAB_O2Sensor, [this] { return ColumnTexts(form->LVO2Sensors, 0); }, {"T-01"}};
    const std::pair<Read, Read> pairs[] = {{diagnostic, pending}, {pending, diagnostic}, {infos, o2}, {o2, infos}};
    adapter.promptDelayTicks = 4;
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(std::string(first.button) + " then " + second.button);
        form->LVInfos->clear();
        form->LVO2Sensors->clear();
        List("LBCode")->clear();
        List("LBLastDTC")->clear();
        Show(second.tab); // the O2 tab fills its sensor choice
        Show(first.tab);
        dialogs.messages.clear();
        Click(first.button);
        RunTicks(2);
        Show(second.tab);
        Click(second.button);
        RunUntilQuiet(adapter, 100);
        EXPECT_EQ(dialogs.Texts(), StringList{Busy});
        EXPECT_EQ(first.shown(), first.own);
        EXPECT_THAT(second.shown(), IsEmpty()); // nothing, and above all no "P0000" from the other's reply
    }
}

// Connect through the window to the engine on 11-bit CAN behind a scripted adapter.
struct Connecting : AppFixture {
    Connecting() {
        PassLinkWindows();
        dialogs.WhenShown("FSelectMake", [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); });
        adapter.replies.insert(CanEngineWithOneCode.begin(), CanEngineWithOneCode.end());
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        Attach(adapter);
    }

    // What the adapter is asked from Connect on, `click` done as `step` first arrives, before it is answered.
    StringList Connect(const std::string& step = {}, const std::function<void()>& click = {}) {
        adapter.commands.clear();
        bool clicked = false;
        adapter.script = [&](const std::string& command) -> std::optional<std::string> {
            if (click && command == step && !std::exchange(clicked, true))
                click();
            return std::nullopt;
        };
        Click("BConnect");
        EXPECT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000));
        RunTicks(50);
        adapter.script = {};
        return adapter.commands;
    }
    void Disconnect() {
        Click("BBDisconnect");
        RunTicks(50);
        dialogs.messages.clear();
    }

    SerialAdapter adapter;
};

// A read clicked while the connection waits for the adapter or the car is refused with the message of a read already
// running, and nothing of it goes out: the connection asks what it asks without the click, and ends connected.
TEST_F(Connecting, AReadClickedWhileTheConnectionRunsIsRefusedAndChangesNothing) {
    const StringList alone = Connect();
    ASSERT_THAT(alone, Contains("0100"));
    Disconnect();
    const std::pair<const char*, MainTab> reads[] = {{"BBReadDTC", TAB_Diagnostic},
                                                     {"BBReadMode7", TAB_AdvancedDiagnostic},
                                                     {"BBReadInfos", TAB_VehicleInfo},
                                                     {"BBReadMode1", TAB_Sensors}};
    for (const char* step : {"ATRV", "0100", "0101"}) {
        for (const auto& [button, tab] : reads) {
            SCOPED_TRACE(std::string(button) + " clicked as " + step + " goes out");
            form->PageControl1->setCurrentIndex(tab);
            RunTicks(3);
            EXPECT_EQ(Connect(step, [this, button] { Click(button); }), alone);
            EXPECT_EQ(dialogs.Texts(), StringList{Busy});
            EXPECT_EQ(ConnectionLog().back(), "- Interface connected and initialized, ready to use");
            EXPECT_FALSE(ReadingWindowShown());
            Disconnect();
        }
    }
}

using ClosedLink = AppFixture;

// A request on a closed link (the adapter lost, or never connected) fails once: a second failure would be taken by
// whatever state waits next.
TEST_F(ClosedLink, ARequestFailsOnce) {
    ASSERT_EQ(OBD_TransportState(), TransportState::Closed);
    while (EVQ_HasWaiting())
        EVQ_Fetch();
    READ_Request(1, 0x0C, 0);
    int failures = 0;
    while (EVQ_HasWaiting()) {
        EVQ_Fetch();
        failures += EVQ_Current() == EV_Failure;
    }
    EXPECT_EQ(failures, 1);
}

} // namespace
