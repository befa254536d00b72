// The oxygen-sensor and on-board monitoring tabs: the simulated sensors on the K-line, and scripted adapters on the
// K-line and on CAN.
#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "support/tree_rows.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QLabel>

namespace {

using enum ParamClass;

StringList ChoiceItems(const QComboBox* choice) {
    StringList items;
    for (int i = 0; i < choice->count(); ++i)
        items.push_back(choice->itemText(i).toStdString());
    return items;
}

std::string O2(std::uint8_t tid, const char* data) {
    return PARAM_FormatText(O2TestId, tid, data);
}

std::string Uas(std::uint8_t id, const char* data) {
    return PARAM_FormatText(UnitAndScaling, id, data);
}

std::string Tid(std::uint8_t id, const char* data) {
    return PARAM_FormatText(OnBoardTestId, id, data);
}

struct OnTheSimulation : AppFixture {
    void SetUp() override {
        ASSERT_TRUE(ConnectToSimulation(20, true));
        dialogs.messages.clear();
    }
    void ShowTab(MainTab tab) {
        form->PageControl1->setCurrentIndex(tab);
        RunTicks(3);
    }
};

TEST_F(OnTheSimulation, ReadsTheTestsOfTheChosenOxygenSensor) {
    ShowTab(TAB_O2Sensor);
    EXPECT_EQ(ChoiceItems(form->CBO2Sensor), (StringList{"1: Bank 1 Sensor 1", "2: Bank 1 Sensor 2"}));
    Click("BBReadMode5");
    ASSERT_TRUE(RunUntil([this] {
        const int rows = form->LVO2Sensors->topLevelItemCount();
        return rows == 8 && Row(form->LVO2Sensors, rows - 1)[6] != "";
    }));
    RunTicks(50);
    const std::vector<StringList> expected{
        // Only the value: no limits and no verdict.
        {"O-01", "Rich to lean sensor threshold voltage", "0.430", "", "", "Volt", ""},
        {"O-02", "Lean to rich sensor threshold voltage", "0.430", "", "", "Volt", ""},
        {"O-07", "Minimum sensor voltage for test cycle", "0.000", "0.000", "0.385", "Volt", "Yes"},
        {"O-08", "Maximum sensor voltage for test cycle", "0.830", "0.480", "1.005", "Volt", "Yes"},
        {"O-09", "Time between sensor transitions", "0.28", "0.04", "3.00", "seconds", "Yes"},
        {"S-30", "Manufacturer specific", "0.00", "0.00", "0.88", "seconds", "Yes"},
        {"S-31", "Manufacturer specific", "0.04", "0.00", "0.88", "seconds", "Yes"},
        {"S-32", "Manufacturer specific", "0.56", "0.00", "3.00", "seconds", "Yes"},
    };
    EXPECT_EQ(Rows(form->LVO2Sensors), expected);
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(OnTheSimulation, AsksForASensorBeforeReading) {
    ShowTab(TAB_O2Sensor);
    form->CBO2Sensor->clear();
    Click("BBReadMode5");
    RunTicks(3);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please select one O2 sensor or enter its number!");
    EXPECT_EQ(form->LVO2Sensors->topLevelItemCount(), 0);
}

TEST_F(OnTheSimulation, ListsTheComponentRecordsOfTheOnBoardTests) {
    ShowTab(TAB_OnBoardTests);
    EXPECT_EQ(Find<QLabel>(*form, "LMode6Title")->text().toStdString(),
              "Mode 6: On board non continuous monitoring test ");
    EXPECT_EQ(form->LVOBDMID->headerItem()->text(1).toStdString(), "CID");
    Click("BBReadMode6");
    // The simulated ECU declares test ids 1 and 2, each with one component whose limit is a maximum.
    ASSERT_TRUE(
        RunUntil([this] { return form->LVOBDMID->topLevelItemCount() == 2 && Row(form->LVOBDMID, 1)[7] != ""; }));
    RunTicks(50);
    const std::string name1 = TR_GetText(PARAM_TextId(OnBoardTestId, 1));
    const std::string name2 = TR_GetText(PARAM_TextId(OnBoardTestId, 2));
    const std::string unit = TR_GetText(PARAM_UnitTextId(OnBoardTestId, 1));
    EXPECT_EQ(Rows(form->LVOBDMID),
              (std::vector<StringList>{{"O-01", "5", name1, Tid(1, "0002"), "-", Tid(1, "00B6"), unit, "Yes"},
                                       {"O-02", "5", name2, Tid(2, "0002"), "-", Tid(2, "00B6"), unit, "Yes"}}));
    EXPECT_EQ(Row(form->LVOBDMID, 0)[5], "0.910");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// Scripted adapters

// K-line lines from unit 0x10, one per message: "83 F1 10", the message, a check byte.
std::string KLine(std::initializer_list<std::string> messages) {
    std::string lines;
    for (const std::string& message : messages) {
        if (!lines.empty())
            lines += '\r';
        lines += HEX_ByteToChars(static_cast<std::uint8_t>(0x80 + message.size() / 2)) + "F110" + message + "CC";
    }
    return lines;
}

struct Scripted : AppFixture {
    void Open(ObdProtocol protocol, std::uint16_t header) {
        OpenLink(adapter);
        UseProtocol(adapter, protocol);
        engine = header;
    }
    void Select() { ECU_SelectByHeader(engine); }
    void ReadUntilIdle(const char* button, QTreeWidget* list) {
        list->clear();
        Click(button);
        // Every reply comes at once: the read has ended when nothing has been asked for a while.
        std::size_t asked = 0;
        int quiet = 0;
        ASSERT_TRUE(RunUntil([&] {
            quiet = adapter.commands.size() == asked ? quiet + 1 : 0;
            asked = adapter.commands.size();
            return quiet > 50;
        }));
    }
    SerialAdapter adapter;
    std::uint16_t engine = 0;
};

TEST_F(Scripted, OxygenSensorVerdictsOnTheKLine) {
    Open(5, 0x10);
    ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "00002000"); // PID 13
    ECU_SetO2Layout(0x10, ECU_TwoBankLayoutPid, 0x11);                   // bank 1 and bank 2, sensor 1
    ECU_SetSupportBits(0x10, 1, 14, 0x00, "E0000000");                   // sensor 5: TIDs 1, 2, 3
    Select();
    form->PageControl1->setCurrentIndex(TAB_O2Sensor);
    RunTicks(3);
    ASSERT_EQ(ChoiceItems(form->CBO2Sensor), (StringList{"1: Bank 1 Sensor 1", "2: Bank 2 Sensor 1"}));
    form->CBO2Sensor->setCurrentIndex(1);
    adapter.replies["050110"] = KLine({"45011040103F"}); // above its maximum
    adapter.replies["050210"] = KLine({"4502100F1030"}); // below its minimum
    adapter.replies["050310"] = KLine({"4503102010"});   // the value and a minimum only
    ReadUntilIdle("BBReadMode5", form->LVO2Sensors);
    EXPECT_THAT(adapter.commands, Contains("050110"));
    const std::vector<StringList> rows = Rows(form->LVO2Sensors);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][6], "No");
    EXPECT_EQ(rows[1][6], "No");
    // A reply that holds no maximum reads none from beyond it, and judges nothing.
    EXPECT_EQ(rows[2], (StringList{"O-03", TR_GetText(PARAM_TextId(O2TestId, 3)), O2(3, "20"), O2(3, "10"), "",
                                   TR_GetText(PARAM_UnitTextId(O2TestId, 3)), ""}));
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_EQ(form->LVO2Sensors->topLevelItem(0)->foreground(6).color(), QColor(0xFF, 0, 0));
}

TEST_F(Scripted, OxygenSensorMonitorOnCanWithSignedAndUnsignedRecords) {
    Open(6, 0x7E8);
    ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0x00, "00002000");
    ECU_SetO2Layout(0x7E8, ECU_TwoBankLayoutPid, 0x01);
    ECU_SetSupportBits(0x7E8, 1, 5, 0x00, "C0000000"); // monitors 01 (bank 1 sensor 1) and 02
    Select();
    form->PageControl1->setCurrentIndex(TAB_O2Sensor);
    RunTicks(3);
    ASSERT_EQ(ChoiceItems(form->CBO2Sensor), StringList{"1: Bank 1 Sensor 1"});
    // Test 1 unsigned within its limits, test 2 signed 0xFFF0 between 0xFF00 and 0x0010, test 3 unsigned 0xFFF0
    // above 0x0010, and what is left of a fourth record, which is not read.
    adapter.replies["0601"] = CanReply("4601"
                                       "010A00E1000000FF"
                                       "01"
                                       "0281FFF0FF000010"
                                       "01"
                                       "030AFFF000000010"
                                       "01"
                                       "040A00E100");
    ReadUntilIdle("BBReadMode5", form->LVO2Sensors);
    EXPECT_THAT(adapter.commands, Not(Contains(StartsWith("05"))));
    const std::vector<StringList> rows = Rows(form->LVO2Sensors);
    ASSERT_EQ(rows.size(), 3u);
    const std::string volt = TR_GetText(PARAM_UnitTextId(UnitAndScaling, 0x0A));
    EXPECT_EQ(rows[0], (StringList{"T-01", TR_GetText(PARAM_TextId(OnBoardTestId, 1)), Uas(0x0A, "00E1"),
                                   Uas(0x0A, "0000"), Uas(0x0A, "00FF"), volt, "Yes"}));
    EXPECT_EQ(rows[1][0], "T-02");
    EXPECT_EQ(rows[1][2], Uas(0x81, "FFF0"));
    EXPECT_EQ(rows[1][6], "Yes");
    EXPECT_EQ(rows[2][6], "No");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(Scripted, OnBoardMonitorsOnCan) {
    Open(6, 0x7E8);
    ECU_SetSupportBits(0x7E8, 1, 5, 0x00, "80004001"); // monitors 01 and 12, and the next group
    ECU_SetSupportBits(0x7E8, 1, 5, 0x20, "80000000"); // monitor 21
    Select();
    form->PageControl1->setCurrentIndex(TAB_OnBoardTests);
    RunTicks(3);
    EXPECT_EQ(Find<QLabel>(*form, "LMode6Title")->text().toStdString(),
              "Mode 6: On board non continuous monitoring test (CAN vehicle)");
    EXPECT_EQ(form->LVOBDMID->headerItem()->text(0).toStdString(), "OBDMID");
    adapter.replies["0601"] = CanReply("4601"
                                       "010A00E1000000FF"
                                       "01"
                                       "0281FFFEFFF00010");
    adapter.replies["0612"] = CanReply("7F0612");
    adapter.replies["0621"] = CanReply("4621"
                                       "0124FFF000000010"
                                       "21"
                                       "02");
    ReadUntilIdle("BBReadMode6", form->LVOBDMID);
    const std::string name01 = TR_GetText(PARAM_TextId(MonitorId, 0x01));
    const std::string name12 = TR_GetText(PARAM_TextId(MonitorId, 0x12));
    const std::string name21 = TR_GetText(PARAM_TextId(MonitorId, 0x21));
    const std::string refusal = TR_GetText(NRC_TextId(0x12));
    const std::string test1 = "    " + TR_GetText(PARAM_TextId(OnBoardTestId, 1));
    const std::string test2 = "    " + TR_GetText(PARAM_TextId(OnBoardTestId, 2));
    const std::string volt = TR_GetText(PARAM_UnitTextId(UnitAndScaling, 0x0A));
    const std::string counts = TR_GetText(PARAM_UnitTextId(UnitAndScaling, 0x24));
    const std::string none = TR_GetText(PARAM_UnitTextId(UnitAndScaling, 0x81));
    const std::vector<StringList> expected{
        {"O-01", "", name01, "", "", "", "", ""},
        {"", "1", test1, Uas(0x0A, "00E1"), Uas(0x0A, "0000"), Uas(0x0A, "00FF"), volt, "Yes"},
        {"", "2", test2, Uas(0x81, "FFFE"), Uas(0x81, "FFF0"), Uas(0x81, "0010"), none, "Yes"},
        {"", "", "", "", "", "", "", ""},
        {"O-12", "-", name12, refusal, "-", "-", "", "-"}, // the refusal of monitor 12, with its reason
        {"O-21", "", name21, "", "", "", "", ""},
        // What is left of a second record is not read, and the last separator is gone.
        {"", "1", test1, Uas(0x24, "FFF0"), Uas(0x24, "0000"), Uas(0x24, "0010"), counts, "No"},
    };
    EXPECT_EQ(Rows(form->LVOBDMID), expected);
    EXPECT_THAT(dialogs.messages, IsEmpty());
    // The separators between the monitors are grey, and the last one is gone.
    EXPECT_EQ(form->LVOBDMID->topLevelItem(3)->background(0).color(), QColor(0x80, 0x80, 0x80));
}

// The last row goes only when it is the separator: a refused last monitor keeps its row, so the user sees it was asked.
TEST_F(Scripted, OnBoardMonitorsOnCanKeepARefusedLastMonitorsRow) {
    Open(6, 0x7E8);
    ECU_SetSupportBits(0x7E8, 1, 5, 0x00, "80004000"); // monitors 01 and 12
    Select();
    adapter.replies["0601"] = CanReply("4601"
                                       "010A00E1000000FF");
    adapter.replies["0612"] = CanReply("7F0612");
    ReadUntilIdle("BBReadMode6", form->LVOBDMID);
    const std::vector<StringList> rows = Rows(form->LVOBDMID);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "O-01");
    EXPECT_EQ(rows[2], StringList(8, "")); // the separator between the two
    EXPECT_EQ(rows[3], (StringList{"O-12", "-", TR_GetText(PARAM_TextId(MonitorId, 0x12)), TR_GetText(NRC_TextId(0x12)),
                                   "-", "-", "", "-"})); // monitor 12's refusal
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(Scripted, OnBoardComponentRecordsWithMinimumAndMaximumLimits) {
    Open(5, 0x10);
    ECU_SetSupportBits(0x10, 1, 5, 0x00, "C0000000"); // test ids 01 and 02
    Select();
    form->PageControl1->setCurrentIndex(TAB_OnBoardTests);
    RunTicks(3);
    EXPECT_EQ(form->LVOBDMID->headerItem()->text(0).toStdString(), "TID");
    adapter.replies["0601"] = KLine({"4601"
                                     "8101000080",
                                     "4601"
                                     "0101000080",
                                     "4601"
                                     "80007F0080"});
    adapter.replies["0602"] = KLine({"4602"
                                     "8100400080",
                                     "4602"
                                     "01004000"});
    ReadUntilIdle("BBReadMode6", form->LVOBDMID);
    const std::string name1 = TR_GetText(PARAM_TextId(OnBoardTestId, 1));
    const std::string name2 = TR_GetText(PARAM_TextId(OnBoardTestId, 2));
    const std::string unit = TR_GetText(PARAM_UnitTextId(OnBoardTestId, 1));
    const std::vector<StringList> expected{
        // 0x81: a minimum for component 1, which the value reaches; 0x01: a maximum, which it passes.
        {"O-01", "1", name1, Tid(1, "0100"), Tid(1, "0080"), "-", unit, "Yes"},
        {"O-01", "1", name1, Tid(1, "0100"), "-", Tid(1, "0080"), unit, "No"},
        // 0x80: already a minimum, for component 0, and 0x7F is below it.
        {"O-01", "0", name1, Tid(1, "007F"), Tid(1, "0080"), "-", unit, "No"},
        {"O-02", "1", name2, Tid(2, "0040"), Tid(2, "0080"), "-", unit, "No"},
        {"", "", "", "", "", "", "", ""}, // cut short: an empty row, nothing from beyond the reply
    };
    EXPECT_EQ(Rows(form->LVOBDMID), expected);
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(Scripted, OnBoardTestsRefuseWithoutTheService) {
    Open(6, 0x7E8);
    ECU_AddService(0x7E8, 1, ECU_CurrentDataClass);
    Select();
    Click("BBReadMode6");
    RunTicks(3);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "This mode is not supported by the calculator");
}

} // namespace
