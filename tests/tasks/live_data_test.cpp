// The Sensors tab's cycle and the range check, against the simulated car and against a scripted adapter on CAN.
#include "core/FRM_Preferences.h"
#include "core/event_queue.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "ui/FRM_SensorRangeResult.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using enum ParamClass;

StringList Column(int column) {
    StringList cells;
    for (std::uint16_t row = 0; row < SCR_SensorsCount(); ++row)
        cells.push_back(SCR_SensorsGetCell(static_cast<std::uint16_t>(column), row));
    return cells;
}

int RowOf(const std::string& key) {
    const StringList keys = Column(0);
    const auto found = std::ranges::find(keys, key);
    return found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
}

std::string Value(const std::string& key) {
    const int row = RowOf(key);
    return row < 0 ? "(no row)" : SCR_SensorsGetCell(2, static_cast<std::uint16_t>(row));
}

std::string Decoded(const std::string& key, const std::string& data) {
    return PARAM_FormatText(CurrentData, *PARAM_FindByKey(CurrentData, key), data);
}

struct LiveFixture : AppFixture {
    void ShowSensorsTab() {
        form->PageControl1->setCurrentIndex(TAB_Sensors);
        RunTicks(3);
    }
    void LeaveSensorsTab() {
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        RunTicks(3);
    }
    // The lines of the range-check window, when it was shown.
    std::optional<StringList> rangeReport;
    void RecordRangeReport() {
        dialogs.onForm["FRangeResult"] = [this](QDialog& window) {
            rangeReport = UTL_SplitToList(Find<QPlainTextEdit>(window, "MResult")->toPlainText().toStdString(), '\n');
        };
    }
};

// The simulated car

struct LiveOnTheSimulation : LiveFixture {
    void SetUp() override {
        ASSERT_TRUE(ConnectToSimulation(20, true));
        dialogs.messages.clear();
    }
};

TEST_F(LiveOnTheSimulation, ListsEveryValueAndCyclesThroughThem) {
    ShowSensorsTab();
    // Of the PIDs that unit 10 supports, the values; not the bitmaps and status words.
    EXPECT_EQ(Column(0), UTL_SplitToList("O-03-0 O-03-1 O-04-0 O-05-0 O-06-0 O-07-0 O-0B-0 O-0C-0 O-0D-0 O-0E-0 "
                                         "O-0F-0 O-10-0 O-11-0 O-12-0 O-14-0 O-14-1 O-15-0 O-15-1 O-21-0 O-23-0 "
                                         "O-2C-0 O-2D-0 O-4D-0 O-4E-0",
                                         ' '));
    EXPECT_EQ(Column(1)[RowOf("O-0C-0")], "Engine RPM");
    EXPECT_EQ(Column(3)[RowOf("O-0C-0")], "rpm");
    EXPECT_EQ(Column(3)[RowOf("O-05-0")], "\xC2\xB0"
                                          "C");
    ShowSensorsTab(); // a second showing lists nothing twice
    EXPECT_EQ(SCR_SensorsCount(), 24);

    Click("BBReadMode1");
    EXPECT_EQ(form->BBReadMode1->text(), "Read (Mode 1)");
    StringList load;
    ASSERT_TRUE(RunUntil([&] {
        if (const std::string value = Value("O-04-0"); !value.empty() && (load.empty() || load.back() != value))
            load.push_back(value);
        return load.size() == 3;
    }));
    EXPECT_EQ(form->BBReadMode1->text(), "Stop");
    EXPECT_EQ(load, (StringList{Decoded("O-04-0", "12"), Decoded("O-04-0", "19"), Decoded("O-04-0", "28")}));
    // One request answers both values of PID 03.
    EXPECT_EQ(Value("O-03-0"), Decoded("O-03-0", "0100"));
    EXPECT_EQ(Value("O-03-1"), Decoded("O-03-1", "0100"));
    for (const std::string& value : Column(2))
        EXPECT_FALSE(value.empty());

    LeaveSensorsTab();
    RunTicks(30);
    EXPECT_EQ(form->BBReadMode1->text(), "Read (Mode 1)");
    const StringList stopped = Column(2);
    RunTicks(100);
    EXPECT_EQ(Column(2), stopped);
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// The tabs are redisplayed in the new units; a running cycle goes on over the same rows rather than over none.
TEST_F(LiveOnTheSimulation, AChangeOfUnitsWhileTheValuesRunGoesOnInTheNewUnits) {
    ShowSensorsTab();
    const StringList keys = Column(0);
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([] { return !Value("O-0D-0").empty(); }));

    dialogs.onForm["FPreferences"] = [](QDialog& dialog) {
        Find<QComboBox>(dialog, "CBRegion")->setCurrentText("Imperial (UK)");
        Find<QPushButton>(dialog, "BOK")->click();
    };
    PREFS_ShowDialog(PrefsPage::Software);
    ASSERT_EQ(Column(0), keys);
    EXPECT_EQ(Column(3)[RowOf("O-0D-0")], "mph");
    EXPECT_EQ(Value("O-0D-0"), ""); // nothing left over in the old units

    ASSERT_TRUE(RunUntil([] { return !Value("O-0D-0").empty() && !Value("O-05-0").empty(); }));
    EXPECT_EQ(form->BBReadMode1->text(), "Stop");
    EXPECT_EQ(Column(3)[RowOf("O-05-0")], "\xC2\xB0"
                                          "F");
    EXPECT_THAT(dialogs.messages, IsEmpty());
    PREFS_SetUnit(0);
}

TEST_F(LiveOnTheSimulation, TheRangeCheckWarnsOfAStillEngineAndListsWhatIsOutside) {
    ShowSensorsTab();
    RecordRangeReport();
    Click("BBCheckRange");
    ASSERT_TRUE(RunUntil([this] { return rangeReport.has_value(); }));
    EXPECT_THAT(dialogs.messages, IsEmpty()); // the simulated engine runs at 700 rpm
    ASSERT_FALSE(rangeReport->empty());
    for (const std::string& line : *rangeReport)
        EXPECT_THAT(line, testing::MatchesRegex("O-[0-9A-F]{2}-[0-9] .+:  .+ .*")) << line;
    EXPECT_EQ(form->findChild<QDialog*>("FWaitReading"), nullptr);
}

// A scripted adapter on 11-bit CAN, 500 kbaud

struct LiveOnCan : LiveFixture {
    void SetUp() override {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_AddService(Engine, 1, ECU_CurrentDataClass);
        ECU_SelectByHeader(Engine);
    }
    void Supports(std::uint8_t group, const std::string& bits) {
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, group, bits);
    }
    std::string Commands() {
        std::string lines;
        for (const std::string& line : std::exchange(adapter.commands, {}))
            lines += (lines.empty() ? "" : " ") + line;
        return lines;
    }
    static constexpr std::uint16_t Engine = 0x7E8;
    SerialAdapter adapter;
};

TEST_F(LiveOnCan, AValueWithoutItsFirstSiblingTakesOnlyItsOwnPidsRows) {
    // PIDs 66 and 67; of 66 only the second value and of 67 only the first are there.
    Supports(0x60, "06000000");
    ECU_SetSubValueSupport(Engine, 0x66, 0x02);
    ECU_SetSubValueSupport(Engine, 0x67, 0x01);
    adapter.replies["0166"] = "7E8074166020000012C";
    adapter.replies["0167"] = "7E8054167017800";
    ShowSensorsTab();
    ASSERT_EQ(Column(0), (StringList{"O-66-1", "O-67-0"}));

    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([] { return !SCR_SensorsGetCell(2, 1).empty(); }));
    EXPECT_EQ(Column(2), (StringList{Decoded("O-66-1", "020000012C"), Decoded("O-67-0", "017800")}));
    EXPECT_THAT(Commands(), StartsWith("ATSH7DF 0166 0167"));
}

TEST_F(LiveOnCan, StoppingDuringARequestSetsTheFunctionalHeaderAfterIt) {
    Supports(0x00, "10000000"); // PID 04
    adapter.script = [&](const std::string& command) -> std::optional<std::string> {
        if (command != "0104")
            return std::nullopt;
        return std::string(); // answered by hand below
    };
    ShowSensorsTab();
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([this] { return std::ranges::count(adapter.commands, "0104") > 0; }));
    EXPECT_THAT(Commands(), StartsWith("ATSH7DF"));
    Click("BBReadMode1"); // stop, with the request out
    RunTicks(5);
    EXPECT_EQ(Commands(), "");
    adapter.Send("7E803410420\r\r>");
    RunTicks(10);
    EXPECT_EQ(Commands(), "ATSH7DF");
    EXPECT_EQ(form->BBReadMode1->text(), "Read (Mode 1)");
    // Idle again: a new start reads.
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([this] { return std::ranges::count(adapter.commands, "0104") > 0; }));
}

// PIDs 66 and 67 as above; the reply to 0166 fails in four ways, and 67's value is out of range all the same. The
// row that could not be read is listed with the reason, in its place among the rows.
TEST_F(LiveOnCan, TheRangeCheckKeepsItsRowsWhateverARequestGives) {
    struct Case {
        const char* name;
        std::optional<std::string> reply66; // nothing: no answer at all
        std::string unread;                 // what O-66-1 reads as
    };
    for (const Case& test :
         {Case{"refusal", "7E8037F0112", "Sub function not supported"}, Case{"no data", "NO DATA", "No response"},
          Case{"silence", {}, "No response"}, Case{"other ECU", "7E9074166020000012C", "No response"}}) {
        SCOPED_TRACE(test.name);
        SCR_SensorsClear();
        Supports(0x00, "00100000"); // PID 0C, the engine speed
        Supports(0x60, "06000000");
        ECU_SetSubValueSupport(Engine, 0x66, 0x02);
        ECU_SetSubValueSupport(Engine, 0x67, 0x01);
        adapter.replies["010C"] = "7E804410C2EE0"; // 3000 rpm
        adapter.replies["0167"] = "7E805416701FF00";
        adapter.script = [&](const std::string& command) -> std::optional<std::string> {
            if (command != "0166")
                return std::nullopt;
            return test.reply66 ? *test.reply66 + "\r\r>" : std::string();
        };
        rangeReport.reset();
        RecordRangeReport();
        LeaveSensorsTab();
        ShowSensorsTab();
        ASSERT_EQ(Column(0), (StringList{"O-0C-0", "O-66-1", "O-67-0"}));
        Click("BBCheckRange");
        ASSERT_TRUE(RunUntil([this] { return rangeReport.has_value(); }));
        EXPECT_THAT(dialogs.messages, IsEmpty());
        EXPECT_EQ(*rangeReport, (StringList{"O-66-1 Mass air flow sensor B:  " + test.unread,
                                            "O-67-0 Engine coolant temperature 1:  215 \xC2\xB0"
                                            "C"}));
        Commands();
    }
}

TEST_F(LiveOnCan, EveryValueInsideItsRangeGivesTheSingleLine) {
    Supports(0x00, "00100000");
    adapter.replies["010C"] = "7E804410C0000"; // standing still: the warning, answered OK
    ShowSensorsTab();
    RecordRangeReport();
    Click("BBCheckRange");
    ASSERT_TRUE(RunUntil([this] { return rangeReport.has_value(); }));
    EXPECT_EQ(*rangeReport, StringList{TR_GetText(199)});
    ASSERT_THAT(dialogs.messages, testing::SizeIs(1));
    EXPECT_EQ(dialogs.messages[0].caption, "Quenvar - Important notice");
    EXPECT_EQ(dialogs.messages[0].text, TR_GetText(198));
    EXPECT_EQ(dialogs.messages[0].style, DlgStyle::OkCancel);
    dialogs.confirm = false;
    rangeReport.reset();
    Click("BBCheckRange");
    RunTicks(100);
    EXPECT_FALSE(rangeReport.has_value()); // Cancel ends it
}

TEST_F(LiveOnCan, RefusalsAndTimeOutsReadAsTextsAndTheCycleGoesOn) {
    Supports(0x00, "38000000"); // PIDs 03, 04 and 05
    adapter.replies["0103"] = "7E8037F0112";
    adapter.replies["0105"] = "7E803410550";
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command == "0104" ? std::optional<std::string>("") : std::nullopt;
    };
    ShowSensorsTab();
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([] { return !SCR_SensorsGetCell(2, 3).empty(); }));
    const std::string refused = TR_GetText(NRC_TextId(0x12));
    EXPECT_EQ(Column(2), (StringList{refused, refused, "No response", Decoded("O-05-0", "50")}));
}

// A cycle runs straight into the next: the first row's request follows the last row's reply as closely as any row's
// follows the one before it.
TEST_F(LiveOnCan, TheNextCycleBeginsOnTheTickThatEndsTheLast) {
    Supports(0x00, "18000000"); // PIDs 04 and 05
    Supports(0x00, "18080000"); // and 0D
    adapter.replies["0104"] = "7E803410440";
    adapter.replies["0105"] = "7E803410550";
    adapter.replies["010D"] = "7E803410D20";
    ShowSensorsTab();
    ASSERT_EQ(Column(0), (StringList{"O-04-0", "O-05-0", "O-0D-0"}));
    std::vector<std::pair<std::string, int>> sent; // each request, and the tick it arrived on
    int tick = 0;
    afterEachTick.push_back([&] {
        ++tick;
        for (const std::string& command : std::exchange(adapter.commands, {}))
            if (!command.starts_with("AT"))
                sent.emplace_back(command, tick);
    });
    adapter.commands.clear();
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([&] { return sent.size() >= 10; }));
    afterEachTick.pop_back();
    StringList requests;
    std::vector<int> gaps;
    for (std::size_t i = 0; i < 10; ++i) {
        requests.push_back(sent[i].first);
        if (i > 0)
            gaps.push_back(sent[i].second - sent[i - 1].second);
    }
    EXPECT_EQ(requests, UTL_SplitToList("0104 0105 010D 0104 0105 010D 0104 0105 010D 0104", ' '));
    EXPECT_EQ(gaps, std::vector<int>(9, gaps.front())) << "the gaps after 010D are those of the cycle's ends";
    EXPECT_EQ(Column(2), (StringList{Decoded("O-04-0", "40"), Decoded("O-05-0", "50"), Decoded("O-0D-0", "20")}));
    Click("BBReadMode1");
    RunTicks(20);
}

} // namespace
