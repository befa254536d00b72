// The acquisition machine against a scripted adapter: what each section reads into the report data, the test tables,
// the answers that do not come, and cancelling.
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "link/obd_link.h"
#include "report/FRM_ReportGenerate.h"
#include "report/report_acquisition.h"
#include "report/report_data.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "vehicle/ecu_registry.h"

namespace {

constexpr std::uint16_t Engine = 0x7E8, Gearbox = 0x7E9, Brakes = 0x7EA;

struct Built {
    int count = 0;
    bool paused = false;
    std::shared_ptr<TReportData> first;
};
Built built;

void RecordBuild() {
    ++built.count;
    built.paused = !SCH_IsEnabled();
    built.first = RPT_Data(0);
}

TReportConfig AllSections(std::initializer_list<std::uint16_t> headers) {
    TReportConfig config;
    for (std::uint16_t header : headers)
        config.EcuHeader[config.EcuCount++] = header;
    config.IsStatutScanned = config.IsDtcScanned = config.IsFreezeScanned = config.IsPendingDtcScanned = 1;
    config.IsMode5Scanned = config.IsMode5Picture = config.IsMode6Scanned = 1;
    return config;
}

StringList Columns(const TReportOBDMID& row) {
    return {row.Tid, row.Cid, row.Desc, row.Value, row.Min, row.Max, row.Unit, row.Result};
}

struct ScriptedReport : AppFixture {
    ScriptedReport() {
        built = {};
        RPT_SetBuilder(RecordBuild);
        OpenLink(adapter);
        afterEachTick.push_back([this] {
            const std::uint8_t state = RPT_AcquisitionState();
            if (states.empty() || states.back() != state)
                states.push_back(state);
        });
    }
    ~ScriptedReport() override { RPT_SetBuilder(nullptr); }

    // A CAN engine ECU that supports PIDs 01, 13, 21 and 4D, freeze-frame PIDs 02 and 0C, two O2 sensors of bank 1
    // (TID 01 of service 05 for the first) and monitor 01 of service 06.
    void CanEngine(std::uint16_t header = Engine) {
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x00, "80002000");
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x20, "80000000"); // 21
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x40, "00080000"); // 4D
        ECU_SetSupportBits(header, 1, ECU_FreezeFrameClass, 0x00, "40100000");
        ECU_SetO2Layout(header, ECU_TwoBankLayoutPid, 0x03);
        ECU_SetSupportBits(header, 1, 10, 0x00, "80000000");
        ECU_SetSupportBits(header, 1, 5, 0x00, "80000000");
        const std::string id = HEX_FromU32(header, 3);
        adapter.replies["0101"] = id + " 06 41 01 82 07 E5 00";
        adapter.replies["07"] = id + " 04 47 01 01 36";
        adapter.replies["0121"] = id + " 04 41 21 00 64";
        adapter.replies["014D"] = id + " 04 41 4D 00 3C";
        adapter.replies["03"] = id + " 06 43 02 01 00 03 01";
        adapter.replies["020200"] = id + " 05 42 02 00 01 00";
        adapter.replies["020C00"] = id + " 05 42 0C 00 1A F8";
        adapter.replies["020201"] = id + " 05 42 02 01 03 01";
        adapter.replies["0601"] = id + " 10 0A 46 01 01 0A 00 10\r" + id + " 21 00 00 00 20 00 00 00";
    }

    void Use(ObdProtocol protocol) {
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
    }

    // Starts a report and waits until the machine is idle again.
    void Acquire(const TReportConfig& config, bool throughTheWindow = false) {
        RPT_SetConfig(std::make_shared<TReportConfig>(config));
        if (throughTheWindow)
            RPT_ShowGenerateForm();
        else
            EVQ_Post(EV_StartReport);
        ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() != 1; }));
        ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() == 1; }, 200'000));
    }

    SerialAdapter adapter;
    std::vector<std::uint8_t> states;
};

TEST_F(ScriptedReport, ACanEngineWithCodesFillsEverySection) {
    Use(6);
    CanEngine();
    ECU_SelectByHeader(Engine);
    Acquire(AllSections({Engine}));

    ASSERT_EQ(built.count, 1);
    EXPECT_TRUE(built.paused);
    EXPECT_TRUE(SCH_IsEnabled());
    const TReportData& data = *RPT_Data(0);
    EXPECT_EQ(data.EcuTitle.substr(0, 13), "Calculator 1:");
    EXPECT_EQ(data.MilStatus, "MIL Status: On");
    EXPECT_EQ(data.NbDtc, "2 Trouble Code(s)");
    EXPECT_EQ(data.NbPendingDtc, "1 Last Trouble Code(s)");
    EXPECT_EQ(data.SinceKms, "Since 100 km");
    EXPECT_NE(data.SinceTime, " ");
    EXPECT_EQ(data.DtcCount, 2);
    EXPECT_THAT(data.Dtcs, ElementsAre("P0100", "P0301"));
    ASSERT_EQ(data.DtcDetails.size(), 2u);
    // Frame 0 is read whole; frame 1 breaks off at its second PID, so the second code's frame is said to be
    // unanswered.
    EXPECT_THAT(data.DtcDetails[0], StartsWith("<b>Mass or volume air flow sensor A circuit</b>\r"
                                               "<u>Engine state when the fault(s) appeared\r</u>O-02-0  "));
    EXPECT_THAT(data.DtcDetails[0], HasSubstr("O-0C-0  Engine RPM     1726 rpm\r\n"));
    EXPECT_EQ(data.DtcDetails[1],
              "<b>Cylinder 1 misfire detected</b>\r<u>Engine state when the fault(s) appeared\r</u>No response");
    EXPECT_THAT(adapter.commands, Contains("020201"));
    EXPECT_THAT(adapter.commands, Contains("020C01"));
    EXPECT_THAT(data.PendingDtcs, ElementsAre("P0136"));
    EXPECT_THAT(data.PendingDtcDescs, ElementsAre("O2 sensor circuit (bank 1, sensor 2)"));

    // Sensor 1: no answer to service 05 (CAN), so its rows come from its monitor; sensor 2 has neither.
    EXPECT_THAT(data.O2SensorNames, ElementsAre("1: Bank 1 Sensor 1", "2: Bank 1 Sensor 2"));
    EXPECT_EQ(data.O2Config, 2);
    ASSERT_EQ(data.O2RowCount, 2);
    EXPECT_EQ(data.O2RowsPerSensor[0], 2);
    EXPECT_EQ(data.O2RowsPerSensor[1], 0);
    EXPECT_THAT(Columns(*data.O2Rows[0]),
                ElementsAre("PID", " ", "Description", "Value", "Min", "Max", "Units", "Result"));
    EXPECT_EQ(data.O2Rows[1]->Tid, "T-01");
    EXPECT_EQ(data.O2Rows[1]->Result, "Yes");

    // The service-06 table: the heading, the monitor's title and its one result.
    ASSERT_EQ(data.Mode6RowCount, 3u);
    EXPECT_THAT(Columns(*data.Mode6Rows[0]),
                ElementsAre("OBDMID", "TID", "Description", "Value", "Min", "Max", "Units", "Result"));
    EXPECT_EQ(data.Mode6Rows[1]->Tid, "O-01");
    EXPECT_EQ(data.Mode6Rows[2]->Tid, " ");
    EXPECT_EQ(data.Mode6Rows[2]->Cid, "1");
    EXPECT_THAT(data.Mode6Rows[2]->Desc, StartsWith("    "));
    EXPECT_EQ(data.Mode6Rows[2]->Result, "Yes");

    // Positions 2 and 3 keep what they were made with.
    for (std::size_t k : {1u, 2u}) {
        const TReportData& unused = *RPT_Data(k);
        EXPECT_EQ(unused.EcuTitle, "");
        EXPECT_EQ(unused.DtcCount, -1);
        EXPECT_EQ(unused.MilStatus, " ");
        EXPECT_EQ(unused.MilImage, 2);
        EXPECT_EQ(unused.O2Config, 255);
        EXPECT_TRUE(unused.Dtcs.empty());
    }
    EXPECT_EQ(ECU_CurrentHeader(), Engine);
}

// A test id that gets no answer, or only one from another unit, goes on with the next id rather than hanging.
TEST_F(ScriptedReport, TestsWithoutAnAnswerAreSkipped) {
    for (const char* answer : {"NO DATA", "7E9 10 0A 46 01 01 0A 00 10\r7E9 21 00 00 00 20 00 00 00"}) {
        SCOPED_TRACE(answer);
        Use(6);
        CanEngine();
        ECU_SetSupportBits(Engine, 1, 5, 0x00, "C0000000"); // monitors 01 and 02
        adapter.replies["050101"] = std::string(answer).substr(0, 3) == "NO " ? answer : "7E9 03 45 01 01";
        adapter.replies["0601"] = answer;
        adapter.replies["0602"] = "7E8 10 0A 46 02 01 0A 00 10\r7E8 21 00 00 00 20 00 00 00";
        ECU_SelectByHeader(Engine);
        built = {};
        Acquire(AllSections({Engine}));
        EXPECT_EQ(built.count, 1);
        const TReportData& data = *RPT_Data(0);
        // Sensor 1's test and monitor got nothing; sensor 2 has its monitor.
        EXPECT_EQ(data.O2RowsPerSensor[0], 0);
        EXPECT_EQ(data.O2RowsPerSensor[1], 2);
        // The heading, then monitor 02 after 01 got nothing.
        ASSERT_EQ(data.Mode6RowCount, 3u);
        EXPECT_EQ(data.Mode6Rows[1]->Tid, "O-02");
        EXPECT_THAT(adapter.commands, Contains("0602"));
    }
}

TEST_F(ScriptedReport, ThreeEcusRiseFromTwoToNinetyFivePercent) {
    Use(6);
    for (std::uint16_t header : {Engine, Gearbox, Brakes})
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_SelectByHeader(Gearbox);
    adapter.replies["0101"] = "7E8 06 41 01 00 07 E5 00\r7E9 06 41 01 00 07 E5 00\r7EA 06 41 01 00 07 E5 00";
    adapter.replies["07"] = "7E8 02 47 00\r7E9 02 47 00\r7EA 02 47 00";
    adapter.replies["03"] = "7E8 02 43 00\r7E9 02 43 00\r7EA 02 43 00";
    std::vector<int> percentages;
    afterEachTick.push_back([&] {
        if (RPT_GenerateForm()->isVisible())
            percentages.push_back(RPT_GenerateForm()->Progress);
    });
    Acquire(AllSections({Engine, Gearbox, Brakes}), true);
    ASSERT_EQ(built.count, 1);
    EXPECT_FALSE(RPT_GenerateForm()->isVisible());
    ASSERT_FALSE(percentages.empty());
    EXPECT_EQ(percentages.front(), 2);
    EXPECT_EQ(*std::max_element(percentages.begin(), percentages.end()), 95);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(RPT_Data(k)->EcuTitle.substr(0, 13), "Calculator " + std::to_string(k + 1) + ":");
        EXPECT_EQ(RPT_Data(k)->MilStatus, "MIL Status: Off");
        EXPECT_THAT(RPT_Data(k)->Dtcs, ElementsAre("P0000"));
        EXPECT_THAT(RPT_Data(k)->PendingDtcs, ElementsAre("P0000"));
    }
    // Back on the ECU selected before the report.
    EXPECT_EQ(ECU_CurrentHeader(), Gearbox);
}

TEST_F(ScriptedReport, CancelDuringTheSecondEcuBuildsNothingAndSelectsTheFirstEcuAgain) {
    Use(6);
    CanEngine();
    ECU_SetSupportBits(Gearbox, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_SelectByHeader(Engine);
    adapter.replies["0101"] = "7E8 06 41 01 82 07 E5 00\r7E9 06 41 01 00 07 E5 00";
    bool cancelled = false;
    afterEachTick.push_back([&] {
        if (!cancelled && ECU_CurrentHeader() == Gearbox && RPT_AcquisitionState() >= 5) {
            cancelled = true;
            EVQ_Post(EV_CancelReport);
        }
    });
    Acquire(AllSections({Engine, Gearbox}));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(built.count, 0);
    EXPECT_THAT(states, Contains(30));
    EXPECT_TRUE(SCH_IsEnabled());
    EXPECT_EQ(ECU_CurrentHeader(), Engine);
}

TEST_F(ScriptedReport, PendingCodesOfACanReplyLongerThanItsCountAreCutAndLogged) {
    ASSERT_TRUE(LOG_Open(false));
    Use(6);
    ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_SelectByHeader(Engine);
    adapter.replies["07"] = "7E8 07 47 01 01 36 08 01 00";
    TReportConfig config = AllSections({Engine});
    config.IsStatutScanned = config.IsDtcScanned = 0;
    Acquire(config);
    EXPECT_THAT(RPT_Data(0)->PendingDtcs, ElementsAre("P0136"));
    EXPECT_THAT(SessionRecords(), Contains(HasSubstr("XX")));
    EXPECT_THAT(SessionRecords(), Contains("<XX,8,12,2024,1,6>"));
    // The status section is off: its texts stay blank; the codes section is off: no "P0000".
    EXPECT_EQ(RPT_Data(0)->MilStatus, " ");
    EXPECT_EQ(RPT_Data(0)->NbDtc, " ");
    EXPECT_TRUE(RPT_Data(0)->Dtcs.empty());
}

TEST_F(ScriptedReport, TestResultsOfTheOtherProtocolsCompareWithTheirLimits) {
    Use(3);
    ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "80002000");
    ECU_SetO2Layout(0x10, ECU_TwoBankLayoutPid, 0x01);
    ECU_SetSupportBits(0x10, 1, 10, 0x00, "83000000"); // TIDs 01, 07 and 08
    ECU_SetSupportBits(0x10, 1, 5, 0x00, "C0000000");
    ECU_SelectByHeader(0x10);
    adapter.replies["0101"] = "48 6B 10 41 01 00 07 E5 00 CC";
    adapter.replies["050101"] = "48 6B 10 45 01 01 56 CC";
    adapter.replies["050701"] = "48 6B 10 45 07 01 40 10 30 CC";
    adapter.replies["050801"] = "48 6B 10 45 08 01 20 10 30 CC";
    adapter.replies["0601"] = "48 6B 10 46 01 81 00 10 00 20 CC";
    adapter.replies["0602"] = "48 6B 10 46 02 01 00 10 00 20 CC";
    TReportConfig config = AllSections({0x10});
    config.IsDtcScanned = config.IsPendingDtcScanned = 0;
    Acquire(config);
    const TReportData& data = *RPT_Data(0);

    // Service 05: a value alone leaves its limits and result blank; a value above its maximum fails.
    EXPECT_THAT(data.O2SensorNames, ElementsAre("1: Bank 1 Sensor 1"));
    ASSERT_EQ(data.O2RowCount, 4);
    EXPECT_EQ(data.O2Rows[0]->Tid, "PID");
    EXPECT_EQ(data.O2Rows[1]->Min, " ");
    EXPECT_EQ(data.O2Rows[1]->Result, " ");
    EXPECT_EQ(data.O2Rows[2]->Result, "No");
    EXPECT_EQ(data.O2Rows[3]->Result, "Yes");
    // Only on CAN does a sensor fall back on its monitor: 0601 is asked once, by the on-board section.
    EXPECT_EQ(std::count(adapter.commands.begin(), adapter.commands.end(), "0601"), 1);

    ASSERT_EQ(data.Mode6RowCount, 3u);
    EXPECT_THAT(Columns(*data.Mode6Rows[0]),
                ElementsAre("TID", "CID", "Description", "Value", "Min", "Max", "Units", "Result"));
    // Bit 7 of the component id: the limit is a minimum, and 0x10 is below it.
    EXPECT_EQ(data.Mode6Rows[1]->Cid, "1");
    EXPECT_EQ(data.Mode6Rows[1]->Max, "-");
    EXPECT_EQ(data.Mode6Rows[1]->Result, "No");
    EXPECT_EQ(data.Mode6Rows[2]->Cid, "1");
    EXPECT_EQ(data.Mode6Rows[2]->Min, "-");
    EXPECT_EQ(data.Mode6Rows[2]->Result, "Yes");
}

// Whatever goes wrong while the report is built, the scheduler runs again afterwards.
TEST_F(ScriptedReport, AReportThatFailsToBuildLeavesTheSchedulerRunning) {
    RPT_SetBuilder([] { throw std::runtime_error("no room for the pages"); });
    Use(6);
    ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_SelectByHeader(Engine);
    TReportConfig config = AllSections({Engine});
    Acquire(config);
    EXPECT_TRUE(SCH_IsEnabled());
    // And the next report runs.
    RPT_SetBuilder(RecordBuild);
    Acquire(config);
    EXPECT_EQ(built.count, 1);
}

} // namespace
