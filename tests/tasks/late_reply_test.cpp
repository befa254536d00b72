// An adapter that stalls, as a Bluetooth link does, and then brings the replies it held back all at once, in order:
// the reads that timed out meanwhile show no value, no reply is ever taken for a later request, and once the late
// replies are drained every read shows its own values again.
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "livedata/FRM_Chart.h"
#include "livedata/chart_plot.h"
#include "livedata/chart_task.h"
#include "report/report_acquisition.h"
#include "report/report_data.h"
#include "support/app_fixture.h"
#include "ui/FRM_SensorRangeResult.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <map>
#include <set>

namespace {

using enum ParamClass;
using Shown = std::vector<std::pair<std::string, std::string>>; // what a read shows: the item, and its value

constexpr std::uint16_t CanEngine = 0x7E8, KLineEngine = 0x10;

// One unit's message on the K-line (ISO 14230-4), with its length in the format byte.
std::string KLine(const std::string& message) {
    return HEX_ByteToChars(static_cast<std::uint8_t>(0x80 + message.size() / 2)) + "F110" + message + "CC";
}

std::string Decoded(ParamClass kind, const std::string& key, const std::string& data) {
    return PARAM_FormatText(kind, *PARAM_FindByKey(kind, key), data);
}

std::string WithUnit(const std::string& key, const std::string& data) {
    const std::uint32_t index = *PARAM_FindByKey(CurrentData, key);
    return PARAM_FormatText(CurrentData, index, data) + ' ' + TR_GetText(PARAM_UnitTextId(CurrentData, index));
}

std::string Joined(const StringList& texts) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i)
        joined += (i == 0 ? "" : "|") + texts[i];
    return joined;
}

struct LateReplies : AppFixture {
    // For the table's functions.
    using AppFixture::Click;
    using AppFixture::form;
    using CoreFixture::dialogs;
    using CoreFixture::RunTicks;
    using CoreFixture::RunUntil;

    LateReplies() {
        EXPECT_TRUE(LOG_Open(false));
        OpenLink(adapter);
        adapter.script = [this](const std::string& command) { return Hold(command); };
        afterEachTick.push_back([this] { ReleaseWhenDue(); });
    }

    // From the trigger's first arrival on, the adapter answers nothing; once `held` commands wait and 300 ms have
    // passed since the last of them came, which is then the program's current request, it works through what it
    // holds, in order: one reply every 50 ms, and a command that comes meanwhile waits its turn behind the others.
    void StallAt(const std::string& command, std::size_t commands) {
        trigger = command;
        held = commands;
    }

    std::optional<std::string> Hold(const std::string& command) {
        stalling = stalling || (!released && command == trigger);
        if (!stalling && queue.empty())
            return std::nullopt;
        queue.push_back(command);
        asked.push_back(command);
        ticksSinceHeld = 0;
        return std::string();
    }

    void ReleaseWhenDue() {
        ++ticksSinceHeld;
        if (stalling && queue.size() >= held && ticksSinceHeld >= 30) {
            stalling = false;
            released = true;
            atRelease = shown();
            ticksSinceHeld = 5;
        }
        if (stalling || queue.empty() || ticksSinceHeld % 5 != 0)
            return;
        const std::string command = queue.front();
        queue.erase(queue.begin());
        const auto reply = adapter.replies.find(command);
        adapter.Send((reply != adapter.replies.end() ? reply->second
                      : command.starts_with("AT")    ? "OK"
                                                     : "NO DATA") +
                     "\r\r>");
    }

    // Every item shown, on every tick, is one that the read shows with an adapter that keeps step, or a text of the
    // read's for a value it has not got.
    void WatchShownValues(const Shown& own, const StringList& none) {
        afterEachTick.push_back([this, own = std::set(own.begin(), own.end()), none] {
            for (const auto& item : shown()) {
                if (!own.contains(item) && std::ranges::find(none, item.second) == none.end())
                    wrong.push_back(item.first + '=' + item.second);
            }
        });
    }

    // Until the adapter has been asked nothing for a second and holds nothing.
    void RunUntilQuiet() {
        std::size_t commands = adapter.commands.size();
        int quiet = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                quiet = adapter.commands.size() == commands && !stalling && queue.empty() ? quiet + 1 : 0;
                commands = adapter.commands.size();
                return quiet > 100;
            },
            200'000))
            << Joined(adapter.commands).substr(0, 300);
    }

    void Connect(ObdProtocol protocol, std::uint16_t engine) {
        UseProtocol(adapter, protocol);
        this->engine = engine;
    }

    SerialAdapter adapter;
    std::uint16_t engine = CanEngine;
    std::function<Shown()> shown = [] { return Shown{}; };
    std::string trigger;
    std::size_t held = 0;
    bool stalling = false;
    bool released = false;
    int ticksSinceHeld = 0;
    StringList queue;
    StringList asked; // what was held, and what waited behind it
    Shown atRelease;
    StringList wrong;
    StringList report; // of the range check
};

// Service 01: PIDs 04, 05, 0C, 0D, 0F and 11, each with a value of its own.
const std::map<std::string, std::string> PidData{{"04", "40"}, {"05", "50"}, {"0C", "1AF8"},
                                                 {"0D", "20"}, {"0F", "44"}, {"11", "33"}};

// A CAN single frame of the engine.
std::string Can(const std::string& message) {
    return HEX_FromU32(CanEngine, 3) + HEX_ByteToChars(static_cast<std::uint8_t>(message.size() / 2)) + message;
}

// Each row of a list as its first column and the others.
// Each row of a list as its first columns and the others, or only the one column `value`.
Shown RowsOf(const QTreeWidget* list, int keyColumns, int value = -1) {
    Shown rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        StringList key, rest;
        for (int column = 0; column < list->columnCount(); ++column) {
            const std::string text = list->topLevelItem(row)->text(column).toStdString();
            if (column < keyColumns)
                key.push_back(text);
            else if (value < 0 || column == value)
                rest.push_back(text);
        }
        rows.emplace_back(Joined(key), Joined(rest));
    }
    return rows;
}

// Trouble codes as the code lists show them; anything else a list may hold for a failed read is left to that read.
Shown CodesIn(const char* list, const TMainForm& form) {
    Shown codes;
    for (const std::string& text : ListTexts(Find<QListWidget>(form, list))) {
        const bool code = text.size() == 5 && std::string_view("PCBU").find(text[0]) != std::string_view::npos &&
                          UTL_IsHexText(text.substr(1)) && text != "P0000";
        codes.emplace_back(list, code ? text : "");
    }
    return codes;
}

std::string PointsOf(int series) {
    std::string points;
    for (const ChartPlot::Point& point : FChart->Chart->GetSeries(series).points) {
        if (!point.IsNull())
            points = std::to_string(point.y); // the last one
    }
    return points;
}

// One read of the table: how it is set up and started, which request stalls the adapter and how many requests it
// holds (the last one waiting when the late replies come), and the texts it shows for a value it has not got.
struct Read {
    const char* name;
    std::function<void(LateReplies&)> setUp;
    const char* button; // that starts it
    const char* stallAt;
    StringList held; // what the adapter holds, in order
    StringList none;
    // A read that ends at its first time-out is started again, or another one is, 3 s after.
    const char* then = nullptr;
    // For the reads that go on until stopped: what they show once in step again, and their Stop.
    std::function<Shown()> own = {};
    std::function<void(LateReplies&)> stop = {};
    // The items whose requests timed out, which show the last of the texts for none when the late replies come.
    StringList timedOut = {};
};

void ServiceOneOn(LateReplies& test, ObdProtocol protocol, std::uint16_t engine) {
    test.Connect(protocol, engine);
    ECU_AddService(engine, 1, ECU_CurrentDataClass);
    ECU_SetSupportBits(engine, 1, ECU_CurrentDataClass, 0x00, "181A8010"); // 04 05 0C 0D 0F 11, and 1C
    ECU_SelectByHeader(engine);
    for (const auto& [pid, data] : PidData)
        test.adapter.replies["01" + pid] = protocol == 6 ? Can("41" + pid + data) : KLine("41" + pid + data);
}

void SensorsTab(LateReplies& test) {
    ServiceOneOn(test, 6, CanEngine);
    test.form->PageControl1->setCurrentIndex(TAB_Sensors);
    test.RunTicks(3);
    test.shown = [] {
        Shown items;
        for (std::uint16_t row = 0; row < SCR_SensorsCount(); ++row)
            items.emplace_back(SCR_SensorsGetCell(0, row), SCR_SensorsGetCell(2, row));
        return items;
    };
}

Shown OwnSensorValues() {
    Shown own;
    for (const auto& [pid, data] : PidData)
        own.emplace_back("O-" + pid + "-0", Decoded(CurrentData, "O-" + pid + "-0", data));
    return own;
}

void RangeCheck(LateReplies& test) {
    SensorsTab(test);
    test.adapter.replies["0105"] = Can("4105FF"); // 215 degrees: the one value outside its range
    test.dialogs.onForm["FRangeResult"] = [&test](QDialog& window) {
        test.report = UTL_SplitToList(Find<QPlainTextEdit>(window, "MResult")->toPlainText().toStdString(), '\n');
    };
    test.shown = [&test] {
        Shown lines;
        for (const std::string& line : test.report)
            lines.emplace_back("range", line);
        return lines;
    };
}

void ChartOf(LateReplies& test, ObdProtocol protocol, std::uint16_t engine) {
    ServiceOneOn(test, protocol, engine);
    test.adapter.replies["010C0D"] = Can("410C1AF80D20");
    EVQ_Post(EV_OpenChart);
    FChart->show();
    test.RunTicks(3);
    for (const auto& [chooser, key] : {std::pair{0, "O-0C-0 "}, {1, "O-0D-0 "}})
        FChart->CBPids[chooser]->setCurrentIndex(FChart->CBPids[chooser]->findText(key, Qt::MatchStartsWith));
    test.shown = [] {
        return Shown{{"way 1", FChart->REPidTextDisp[0]->toPlainText().toStdString()},
                     {"way 2", FChart->REPidTextDisp[1]->toPlainText().toStdString()},
                     {"curve 1", PointsOf(0)},
                     {"curve 2", PointsOf(1)}};
    };
}

Shown OwnChartValues() {
    const auto value = [](const char* key, const char* data) {
        return std::to_string(PARAM_DecodeValue(CurrentData, *PARAM_FindByKey(CurrentData, key), data).value);
    };
    return {{"way 1", WithUnit("O-0C-0", "1AF8")},
            {"way 2", WithUnit("O-0D-0", "20")},
            {"curve 1", value("O-0C-0", "1AF8")},
            {"curve 2", value("O-0D-0", "20")}};
}

void StopChart(LateReplies& test) {
    FChart->BChartStop->click();
    test.RunTicks(20);
    FChart->hide();
}

void FreezeFrames(LateReplies& test) {
    test.Connect(6, CanEngine);
    ECU_SetSupportBits(CanEngine, 1, ECU_FreezeFrameClass, 0x00, "58180000"); // 02 04 05 0C 0D
    ECU_SelectByHeader(CanEngine);
    test.adapter.replies["020200"] = Can("4202000133");
    for (const auto& [pid, data] : PidData)
        test.adapter.replies["02" + pid + "00"] = Can("42" + pid + "00" + data);
    test.form->PageControl1->setCurrentIndex(TAB_AdvancedDiagnostic);
    test.RunTicks(3);
    test.shown = [&test] { return RowsOf(test.form->LVFreeze, 1, 2); };
}

void OxygenSensors(LateReplies& test) {
    test.Connect(5, KLineEngine);
    ECU_SetSupportBits(KLineEngine, 1, ECU_CurrentDataClass, 0x00, "00002000"); // PID 13
    ECU_SetO2Layout(KLineEngine, ECU_TwoBankLayoutPid, 0x11);                   // bank 1 and bank 2, sensor 1
    ECU_SetSupportBits(KLineEngine, 1, 14, 0x00, "E0000000");                   // sensor 5: TIDs 1, 2, 3
    ECU_SelectByHeader(KLineEngine);
    test.form->PageControl1->setCurrentIndex(TAB_O2Sensor);
    test.RunTicks(3);
    test.form->CBO2Sensor->setCurrentIndex(1);
    test.adapter.replies["050110"] = KLine("45011040103F");
    test.adapter.replies["050210"] = KLine("4502100F1030");
    test.adapter.replies["050310"] = KLine("4503102A1030");
    test.shown = [&test] { return RowsOf(test.form->LVO2Sensors, 1, 2); };
}

void OnBoardTests(LateReplies& test) {
    test.Connect(6, CanEngine);
    ECU_SetSupportBits(CanEngine, 1, 5, 0x00, "80004001"); // monitors 01 and 12, and the next group
    ECU_SetSupportBits(CanEngine, 1, 5, 0x20, "80000000"); // monitor 21
    ECU_SelectByHeader(CanEngine);
    test.form->PageControl1->setCurrentIndex(TAB_OnBoardTests);
    test.RunTicks(3);
    test.adapter.replies["0601"] = CanReply("4601010A00E1000000FF");
    test.adapter.replies["0612"] = CanReply("4612010A01000000020001810010FFF00020");
    test.adapter.replies["0621"] = CanReply("46210124FFF000000010");
    // Each test under its monitor.
    test.shown = [&test] {
        Shown rows;
        std::string monitor;
        for (auto [key, values] : RowsOf(test.form->LVOBDMID, 3)) {
            if (!key.starts_with('|'))
                monitor = key;
            rows.emplace_back(monitor + ' ' + key, values);
        }
        return rows;
    };
}

std::string Ascii(const std::string& text) {
    std::string digits;
    for (const char c : text)
        digits += HEX_ByteToChars(static_cast<std::uint8_t>(c));
    return digits;
}

void VehicleInformation(LateReplies& test) {
    test.Connect(6, CanEngine);
    ECU_SetSupportBits(CanEngine, 1, ECU_CurrentDataClass, 0x00, "00000010"); // PID 1C
    ECU_SetSupportBits(CanEngine, 1, 8, 0x00, "54400000");                    // types 02, 04, 06, 0A
    ECU_SelectByHeader(CanEngine);
    test.adapter.replies["011C"] = CanReply("411C06");
    test.adapter.replies["0902"] = CanReply("490201" + Ascii("1J4G6E4847W123456"));
    test.adapter.replies["0904"] = CanReply("490401" + Ascii("CAL0001") + "000000000000000000");
    test.adapter.replies["0906"] = CanReply("49060112345678");
    test.adapter.replies["090A"] = CanReply("490A01" + Ascii("ECM") + "002D" + Ascii("EngineControl") + "0000");
    test.form->PageControl1->setCurrentIndex(TAB_VehicleInfo);
    test.RunTicks(3);
    test.shown = [&test] { return RowsOf(test.form->LVInfos, 2); };
}

// The engine's codes: P0133 stored, P0300 pending, P0420 permanent, and the figures of the code read.
void TroubleCodes(LateReplies& test) {
    test.Connect(6, CanEngine);
    ECU_SetSupportBits(CanEngine, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_SetSupportBits(CanEngine, 1, ECU_CurrentDataClass, 0x20, "80000000");
    ECU_SetSupportBits(CanEngine, 1, ECU_CurrentDataClass, 0x40, "40080000");
    ECU_SelectByHeader(CanEngine);
    for (const auto& [request, message] : {std::pair{"0101", "410181076500"},
                                           {"0121", "41210064"},
                                           {"0141", "414100076500"},
                                           {"014D", "414D003C"},
                                           {"03", "43010133"},
                                           {"07", "47010300"},
                                           {"0A", "4A010420"}})
        test.adapter.replies[request] = Can(message);
    ECU_AddService(CanEngine, 1, 6); // 07
    ECU_AddService(CanEngine, 1, 9); // 0A
    PREFS_SetMode2WithMode3(false);
    PREFS_SetSaveDiagBeforeErase(false);
}

// The stored codes, and the count of the pending ones.
void StoredCodes(LateReplies& test) {
    TroubleCodes(test);
    test.shown = [&test] {
        Shown items = CodesIn("LBCode", *test.form);
        items.emplace_back("pending", SCR_GetDtcPending());
        return items;
    };
}

void PendingAndPermanentCodes(LateReplies& test) {
    TroubleCodes(test);
    test.form->PageControl1->setCurrentIndex(TAB_AdvancedDiagnostic);
    test.RunTicks(3);
    test.shown = [&test] {
        Shown codes = CodesIn("LBLastDTC", *test.form);
        std::ranges::copy(CodesIn("LBPermDTC", *test.form), std::back_inserter(codes));
        return codes;
    };
}

void Report(LateReplies& test) {
    TroubleCodes(test);
    RPT_SetBuilder([] {});
    test.shown = [] {
        const auto data = RPT_Data(0);
        if (!data)
            return Shown{};
        Shown items{{"pending", data->NbPendingDtc}, {"distance", data->SinceKms}};
        for (const std::string& code : data->Dtcs)
            items.emplace_back("code", code);
        for (const std::string& code : data->PendingDtcs)
            items.emplace_back("pending code", code);
        return items;
    };
}

const Read Reads[] = {
    {"live values",
     SensorsTab,
     "BBReadMode1",
     "010C",
     {"010C", "010D", "010F"},
     {"", "No response"},
     nullptr,
     OwnSensorValues,
     [](LateReplies& t) { t.Click("BBReadMode1"); },
     {"O-0C-0", "O-0D-0"}},
    {"range check",
     RangeCheck,
     "BBCheckRange",
     "0105",
     {"0105", "010C"},
     {"None of the sensors are outside the limits of normal working", "O-05-0 Coolant temperature:  No response"}},
    {"chart, one PID after the other",
     [](LateReplies& t) { ChartOf(t, 5, KLineEngine); },
     "BChartStart",
     "010C",
     {"010C", "010D"},
     {""},
     nullptr,
     OwnChartValues,
     StopChart},
    {"chart, both PIDs in one request",
     [](LateReplies& t) { ChartOf(t, 6, CanEngine); },
     "BChartStart",
     "010C0D",
     {"010C0D", "010C"},
     {""},
     nullptr,
     OwnChartValues,
     StopChart},
    {"freeze frame",
     FreezeFrames,
     "BBReadMode2",
     "020400",
     {"020400", "020500"},
     {"", "-"},
     nullptr,
     {},
     {},
     {"O-04-0"}},
    {"oxygen sensors",
     OxygenSensors,
     "BBReadMode5",
     "050210",
     {"050210", "050110"},
     {"", "No response"},
     "BBReadMode5"},
    {"on-board tests",
     OnBoardTests,
     "BBReadMode6",
     "0612",
     {"0612", "0601"},
     {"||||", "No response|-|-||-"},
     "BBReadMode6"},
    {"vehicle information", VehicleInformation, "BBReadInfos", "0904", {"0904", "0906"}, {"", "-", "No response"}},
    {"trouble codes", StoredCodes, "BBReadDTC", "0101", {"0101", "07"}, {""}},
    {"pending, then permanent codes", PendingAndPermanentCodes, "BBReadMode7", "07", {"07", "0A"}, {""}, "BBReadModeA"},
    {"report", Report, nullptr, "0101", {"0101", "07"}, {" "}},
};

void PrintTo(const Read& read, std::ostream* out) {
    *out << read.name;
}

class LateReplyTable : public LateReplies, public testing::WithParamInterface<Read> {};

void StartRead(LateReplies& test, const char* button) {
    if (!button) { // the report, as its window starts it
        TReportConfig config;
        config.EcuHeader[config.EcuCount++] = CanEngine;
        config.IsStatutScanned = config.IsDtcScanned = config.IsPendingDtcScanned = 1;
        RPT_SetConfig(std::make_shared<TReportConfig>(config));
        EVQ_Post(EV_StartReport);
    } else if (std::string_view(button).starts_with("BChart")) {
        FChart->BChartStart->click();
    } else {
        test.Click(button);
    }
}

TEST_P(LateReplyTable, NoReplyIsTakenForAnotherRequest) {
    const Read& read = GetParam();
    read.setUp(*this);
    // As the read goes with an adapter that keeps step.
    const auto readWhole = [&] {
        StartRead(*this, read.button);
        RunUntilQuiet();
        if (read.then) {
            StartRead(*this, read.then);
            RunUntilQuiet();
        }
    };
    const Shown own = read.own ? read.own() : [&] {
        readWhole();
        return shown();
    }();
    ASSERT_FALSE(own.empty());

    WatchShownValues(own, read.none);
    StallAt(read.stallAt, read.held.size());
    StartRead(*this, read.button);
    if (read.then) {
        RunTicks(300);
        StartRead(*this, read.then);
    }
    ASSERT_TRUE(RunUntil([this] { return released; }));
    for (const auto& [item, value] : atRelease) {
        if (std::ranges::find(read.timedOut, item) != read.timedOut.end()) {
            EXPECT_EQ(value, read.none.back()) << item;
        }
    }
    if (read.own) {
        const std::set<std::pair<std::string, std::string>> expected(own.begin(), own.end());
        EXPECT_TRUE(RunUntil([&] {
            const Shown now = shown();
            return std::ranges::includes(std::set(now.begin(), now.end()), expected);
        }));
        read.stop(*this);
    } else {
        RunUntilQuiet();
        readWhole(); // once the late replies are drained
        EXPECT_EQ(shown(), own);
    }
    EXPECT_THAT(wrong, IsEmpty());
    ASSERT_GE(asked.size(), read.held.size());
    EXPECT_EQ(StringList(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(read.held.size())), read.held);
    EXPECT_THAT(SessionRecords(), Contains(StartsWith("<XX,20,")));
}

INSTANTIATE_TEST_SUITE_P(EveryRead, LateReplyTable, testing::ValuesIn(Reads), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
});

} // namespace
