#include "chart_fixture.h"

#include "core/session_log.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_SelectMake.h"

#include <QApplication>

#include <ranges>

namespace {

constexpr const char* SixKeys[] = {"O-0C-0", "O-0D-0", "O-05-0", "O-04-0", "O-0F-0", "O-11-0"};
constexpr const char* Combined = "010C0D05040F11";

// The combined reply of the six PIDs on 11-bit CAN, in three frames: engine speed rpm x 4, then 50 km/h, 50 °C,
// load 0x80, 24 °C and throttle 0x33.
std::string CombinedReply(int rpm) {
    const std::string speed = HEX_FromU32(static_cast<std::uint32_t>(rpm * 4), 4);
    return "7E8 10 0E 41 0C " + speed.substr(0, 2) + ' ' + speed.substr(2) +
           " 0D 32\r7E8 21 05 5A 04 80 0F 40 11\r7E8 22 33 00 00 00 00 00 00";
}

// Answers "010D" with the speeds in turn, the last one from then on; `next` counts the requests answered.
auto SpeedReplies(std::vector<int> speeds, std::size_t& next) {
    return [speeds = std::move(speeds), &next](const std::string& command) -> std::optional<std::string> {
        if (command != "010D")
            return std::nullopt;
        const int speed = speeds[std::min(next++, speeds.size() - 1)];
        return "7E8 03 41 0D " + HEX_FromU32(static_cast<std::uint32_t>(speed), 2) + "\r\r>";
    };
}

struct SixOnCan : CanChart {
    SixOnCan() {
        adapter.script = [this](const std::string& command) -> std::optional<std::string> {
            if (command != Combined)
                return std::nullopt;
            const int rpm = rpms[answered++ % rpms.size()];
            return CombinedReply(rpm) + "\r\r>";
        };
        for (std::uint8_t way = 0; way < 6; ++way)
            ChooseKey(way, SixKeys[way]);
    }

    std::vector<int> rpms{800, 2000, 1500};
    std::size_t answered = 0;
};

TEST_F(SixOnCan, SixParametersGoInOneCombinedRequestAndAreDecodedAndDrawn) {
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 3; }));
    EXPECT_EQ(StartCaption(), "Pause");
    EXPECT_TRUE(FChart->BChartStop->isEnabled());
    EXPECT_FALSE(FChart->CBPids[0]->isEnabled());

    for (const std::string& command : adapter.commands)
        EXPECT_TRUE(command == Combined || command.starts_with("AT")) << command;
    EXPECT_THAT(adapter.commands, Contains("ATSH7DF"));

    // The third reply carried 1500 rpm; the others keep their values.
    EXPECT_EQ(WayText(1), "1500 rpm");
    EXPECT_EQ(WayText(2), "50 km/h");
    EXPECT_EQ(WayText(3), "50 °C");
    EXPECT_EQ(WayText(4), "50.2 %");
    EXPECT_EQ(WayText(5), "24 °C");
    EXPECT_EQ(WayText(6), "20.0 %");
    for (int way = 1; way <= 6; ++way)
        EXPECT_EQ(Panel(way + 1), WayText(way)) << way;

    const ChtSlotStats rpm = CHT_GetSlotStats(0);
    EXPECT_EQ(rpm.Valid, 1);
    EXPECT_FLOAT_EQ(rpm.Min, 800);
    EXPECT_FLOAT_EQ(rpm.Max, 2000);
    EXPECT_FLOAT_EQ(CHT_GetSlotStats(1).Min, 50);
    EXPECT_FLOAT_EQ(CHT_GetSlotStats(1).Max, 50);
    EXPECT_EQ(CHT_GetSlotStats(6).Valid, 0);

    // The status bar: elapsed time since the start of the cycle, and this and the mean request period.
    const double elapsed = CHT_ElapsedSeconds();
    EXPECT_EQ(Panel(0), ' ' + UTL_FormatFloat("0.00", elapsed) + " sec");
    EXPECT_THAT(Panel(1), testing::MatchesRegex(" [0-9]+ ms  \\(Avr [0-9]+\\)"));
    EXPECT_THAT(Panel(1), testing::EndsWith("(Avr " + UTL_FormatFloat("0", elapsed / 3 * 1000) + ")"));

    // One point per way per tick, each reply drawn.
    for (int way = 1; way <= 6; ++way)
        EXPECT_EQ(Curve(way).size(), 3u) << way;
    EXPECT_DOUBLE_EQ(Curve(1)[1].second, 2000);
    EXPECT_EQ(FChart->Chart->Title(ChartPlot::Axis::Left), "Engine RPM");
    EXPECT_EQ(FChart->Chart->Title(ChartPlot::Axis::Right), "Vehicle speed");
}

TEST_F(SixOnCan, StartPauseResumeAndStopFromTheButtons) {
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return answered >= 2; }));
    FChart->BChartStart->click();
    RunTicks(20);
    EXPECT_EQ(StartCaption(), "Resume");
    EXPECT_EQ(CHT_RunState(), ChtRunState::Paused);
    const std::size_t whilePaused = answered;
    RunTicks(50);
    EXPECT_EQ(answered, whilePaused);

    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return answered >= whilePaused + 2; }));
    EXPECT_EQ(StartCaption(), "Pause");

    adapter.commands.clear();
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(StartCaption(), "Start");
    EXPECT_FALSE(FChart->BChartStop->isEnabled());
    EXPECT_TRUE(FChart->CBPids[0]->isEnabled());
    EXPECT_FALSE(CHT_RecordFileIsOpen());
    // Nothing more is asked for; the remembered choice is the run's.
    EXPECT_THAT(adapter.commands, Not(Contains(Combined)));
    EXPECT_EQ(CHT_RememberedPid(5), *PARAM_FindByKey(ParamClass::CurrentData, "O-11-0"));
}

TEST_F(SixOnCan, TheRecordFileHoldsTheHeaderTheDataAndTheMarks) {
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 1; }));
    FChart->BChartMark->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 2; }));
    FChart->BChartMark->click();
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());

    const StringList lines = RecordLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Time;Engine RPM;Vehicle speed;Coolant temperature;Calculated load value;"
                        "Intake air temperature;Absolute Throttle sensor position");
    EXPECT_EQ(lines[1], "Time;O-0C-0;O-0D-0;O-05-0;O-04-0;O-0F-0;O-11-0");
    EXPECT_EQ(lines[2], "sec;rpm;km/h;°C;%;°C;%");
    EXPECT_THAT(lines[3], testing::MatchesRegex("[0-9]+\\.[0-9]{3};800\\.00;50;50;50\\.2;24;20\\.0"));
    EXPECT_EQ(lines[4], "<m> Mark1");
    EXPECT_THAT(lines[5], testing::MatchesRegex("[0-9]+\\.[0-9]{3};2000\\.00;50;50;50\\.2;24;20\\.0"));
    EXPECT_EQ(lines[6], "<m> Mark2");
    // The marks sit on way 1's latest points, numbered from 1.
    const auto& marks = Series(ChartPlot::MarkSeries).points;
    std::vector<std::pair<double, QString>> labelled;
    for (const ChartPlot::Point& point : marks) {
        if (!point.IsNull())
            labelled.emplace_back(point.y, point.label);
    }
    EXPECT_THAT(labelled, ElementsAre(std::pair{800.0, QString("1")}, std::pair{2000.0, QString("2")}));
}

TEST_F(CanChart, ARunWithOnlyTheFourthSlotWritesOneColumn) {
    adapter.replies["010D"] = "7E8 03 41 0D 3C";
    ChooseKey(3, "O-0D-0");
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 2; }));
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());
    const StringList lines = RecordLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Time;Vehicle speed");
    EXPECT_EQ(lines[2], "sec;km/h");
    EXPECT_THAT(lines[3], testing::EndsWith(";60"));
    EXPECT_EQ(WayText(4), "60 km/h");
    EXPECT_EQ(WayText(1), "");
}

// A failed exchange beeps and asks again; the run does not stop by itself.
TEST_F(SixOnCan, AFailedRequestIsSentAgain) {
    int silent = 2;
    adapter.script = [&](const std::string& command) -> std::optional<std::string> {
        if (command != Combined)
            return std::nullopt;
        if (silent-- > 0)
            return "NO DATA\r\r>";
        return CombinedReply(900) + "\r\r>";
    };
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 1; }));
    EXPECT_EQ(std::ranges::count(adapter.commands, std::string(Combined)), 3);
    EXPECT_EQ(WayText(1), "900 rpm");
}

// Many clone adapters and some units answer each PID alone but not a request for several, or only the PIDs they
// support. The combined request stays the first choice; a run that it does not serve goes on one PID at a time, said
// once in the status, without a beep per cycle.
TEST_F(CanChart, ARunGoesOnWhenTheCarRefusesCombinedRequestsOrAnswersPartly) {
    const std::map<std::string, std::string> singles{
        {"010C", "7E8 04 41 0C 1F 40"}, {"010D", "7E8 03 41 0D 32"}, {"0105", "7E8 03 41 05 5A"},
        {"0104", "7E8 03 41 04 80"},    {"010F", "7E8 03 41 0F 40"}, {"0111", "7E8 03 41 11 33"},
    };
    const StringList all{"2000 rpm", "50 km/h", "50 °C", "50.2 %", "24 °C", "20.0 %"};
    const struct {
        const char* what;
        std::string combinedReply;
        StringList wayTexts;
        bool oneAtATime;
    } cases[] = {
        {"NO DATA to the combined request", "NO DATA", all, true},
        {"a reply that holds none of the asked PIDs", "7E8 03 41 1C 06", all, true},
        {"two of the six", "7E8 06 41 0C 0C 80 05 5A", {"800 rpm", "", "50 °C", "", "", ""}, false},
        {"two of the six in another order", "7E8 06 41 05 5A 0C 0C 80", {"800 rpm", "", "50 °C", "", "", ""}, false},
        {"all six", CombinedReply(900), {"900 rpm", "50 km/h", "50 °C", "50.2 %", "24 °C", "20.0 %"}, false},
    };
    for (std::uint8_t way = 0; way < 6; ++way)
        ChooseKey(way, SixKeys[way]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        adapter.replies = singles;
        adapter.replies[Combined] = c.combinedReply;
        adapter.commands.clear();
        dialogs.opened.clear();
        FChart->BChartStart->click();
        ASSERT_TRUE(RunUntil([] { return CHT_State() != 1; }));
        ASSERT_TRUE(RunUntil([&] {
            return CHT_MeasureCount() >= 20 && std::ranges::all_of(std::views::iota(1, 7), [&](int way) {
                       return Curve(way).size() >= (c.wayTexts[way - 1].empty() ? 0u : 2u);
                   });
        }));
        StringList requests;
        for (const std::string& command : adapter.commands) {
            if (!command.starts_with("AT"))
                requests.push_back(command);
        }
        ASSERT_GE(requests.size(), 8u);
        if (c.oneAtATime) {
            // One combined request, then each PID in turn for the rest of the run.
            EXPECT_THAT(StringList(requests.begin(), requests.begin() + 8),
                        ElementsAre(Combined, "010C", "010D", "0105", "0104", "010F", "0111", "010C"));
            EXPECT_EQ(std::ranges::count(requests, std::string(Combined)), 1);
            EXPECT_EQ(FChart->StatusNote->text().toStdString(), std::string(Combined) + ": Not supported");
            EXPECT_FALSE(FChart->StatusNote->isHidden());
        } else {
            EXPECT_THAT(requests, testing::Each(Combined));
            EXPECT_TRUE(FChart->StatusNote->isHidden());
        }
        EXPECT_THAT(dialogs.opened, Not(Contains(HasSubstr("beep.wav"))));
        for (int way = 1; way <= 6; ++way) {
            EXPECT_EQ(WayText(way), c.wayTexts[way - 1]) << way;
            EXPECT_EQ(Curve(way).empty(), c.wayTexts[way - 1].empty()) << way;
            EXPECT_EQ(CHT_GetSlotStats(static_cast<std::uint8_t>(way - 1)).Valid, c.wayTexts[way - 1].empty() ? 0 : 1);
        }
        FChart->BChartStop->click();
        ASSERT_TRUE(RunUntilIdle());
    }
}

// A unit that answers nothing at all: each failure beeps, and the combined request is tried again between single ones.
TEST_F(SixOnCan, ACarThatAnswersNothingKeepsTheCombinedRequest) {
    adapter.script = {};
    FChart->BChartStart->click();
    RunTicks(300);
    StringList requests;
    for (const std::string& command : adapter.commands) {
        if (!command.starts_with("AT"))
            requests.push_back(command);
    }
    ASSERT_GE(requests.size(), 6u);
    EXPECT_THAT(StringList(requests.begin(), requests.begin() + 6),
                ElementsAre(Combined, "010C", Combined, "010D", Combined, "0105"));
    EXPECT_THAT(dialogs.opened, Contains(HasSubstr("beep.wav")));
    EXPECT_TRUE(FChart->StatusNote->isHidden());
    EXPECT_EQ(CHT_MeasureCount(), 0u);
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());
}

// A Fiat on 29-bit CAN with three manufacturer rows: the chart lists them after the computed items, and a run with
// one of them asks each item alone, a manufacturer row on its own header, and ends on the functional header.
struct FiatChart : ChartFixture {
    FiatChart() {
        OpenLink(adapter);
        UseProtocol(adapter, 7);
        ECU_ResetAll();
        ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_SelectByHeader(0x10);
        dialogs.onForm["FSelectMake"] = [](QDialog& window) {
            auto* list = Find<QListWidget>(window, "LBMake");
            list->setCurrentItem(list->findItems("Fiat", Qt::MatchExactly).front());
            Find<QPushButton>(window, "BNext")->click();
        };
        SMAKE_ShowModal();
        ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "00100000"); // PID 0C
        for (const std::uint8_t second : {0x01, 0x04})
            ECU_AddTriple(0x10, 1, 0x22, 0x20, second);
        ECU_AddTriple(0x10, 1, 0x22, 0x10, 0x04);
        adapter.replies["010C"] = "18DAF110 04 41 0C 0C 80";
        adapter.replies["221004"] = "18DAF110 05 62 10 04 65 90";
        OpenChart();
    }
    ~FiatChart() override { OEM_ResetSession(); }

    SerialAdapter adapter;
};

TEST_F(FiatChart, ManufacturerRowsAreChartedOnTheirOwnHeader) {
    const StringList items{"Disabled",
                           "O-0C-0 Engine RPM",
                           Item("C-0C-0"),
                           "M-01-0 Mileage",
                           "M-02-0 Over revolution count",
                           "M-09-0 Battery voltage"};
    for (const QComboBox* chooser : {FChart->CBPids[0], FChart->CBPids[5]}) {
        StringList listed;
        for (int item = 0; item < chooser->count(); ++item)
            listed.push_back(chooser->itemText(item).toStdString());
        EXPECT_EQ(listed, items);
    }
    EXPECT_EQ(FChart->CBStartTrig->itemText(5).toStdString(), "M-09-0 Battery voltage");
    EXPECT_EQ(FChart->CBStopTrig->count(), 6);

    // With a standard row: each in turn, on the header each needs.
    ChooseKey(0, "M-09-0");
    ChooseKey(1, "O-0C-0");
    adapter.commands.clear();
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([] { return CHT_MeasureCount() >= 3; }));
    EXPECT_EQ(WayText(1), "13.000 Volt");
    EXPECT_EQ(WayText(2), "800 rpm");
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(adapter.commands,
              UTL_SplitToList("ATSHDA10F1 221004 ATSHDB33F1 010C ATSHDA10F1 221004 ATSHDB33F1 010C ATSHDB33F1", ' '));
    EXPECT_EQ(Curve(1).size(), 2u);
    EXPECT_EQ(Curve(2).size(), 1u);

    // Alone: the run stops on the unit's own header and puts the functional one back once the request still out
    // has ended, however fast the result window is left.
    FChart->CBPids[1]->setCurrentIndex(0); // "Disabled"
    adapter.commands.clear();
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([] { return CHT_State() != 1; }));
    ASSERT_TRUE(RunUntil([] { return CHT_MeasureCount() >= 2; }));
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(adapter.commands, UTL_SplitToList("ATSHDA10F1 221004 221004 221004 ATSHDB33F1", ' '));
    EXPECT_EQ(RecordLines()[1], "Time;M-09-0");
}

// The built-in simulated car answers on protocol 5 (K-line), where each parameter has its own request.
struct SimulatedChart : ChartFixture {
    SimulatedChart() {
        dialogs.onForm["FSelectMake"] = [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); };
        EXPECT_TRUE(ConnectToSimulation(10));
        dialogs.messages.clear();
    }
};

TEST_F(SimulatedChart, SixParametersAreRequestedInTurnDecodedAndDrawn) {
    dialogs.onForm["FChart"] = [&](QDialog&) {
        RunTicks(3);
        ASSERT_GT(FChart->CBPids[0]->count(), 10);
        EXPECT_EQ(FChart->CBPids[0]->itemText(0), "Disabled");
        EXPECT_EQ(FChart->CBStartTrig->itemText(0), "None");
        for (std::uint8_t way = 0; way < 6; ++way)
            ChooseKey(way, SixKeys[way]);
        FChart->BChartStart->click();
        // Each reply fills one way more: the slots are asked for one after the other.
        for (int replies = 1; replies <= 6; ++replies) {
            ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= static_cast<std::uint32_t>(replies); }));
            for (int way = 1; way <= 6; ++way)
                EXPECT_EQ(WayText(way).empty(), way > replies) << replies << ' ' << way;
        }
        // The car's first answers: 0AF0 = 700 rpm, 05 km/h, 0x55 - 40 °C, load 0x12, 0x35 - 40 °C, 0x0A.
        EXPECT_EQ(WayText(1), "700 rpm");
        EXPECT_EQ(WayText(2), "5 km/h");
        EXPECT_EQ(WayText(3), "45 °C");
        EXPECT_EQ(WayText(4), "7.1 %");
        EXPECT_EQ(WayText(5), "13 °C");
        EXPECT_EQ(WayText(6), "3.9 %");
        ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 12; }));
        EXPECT_EQ(WayText(1), "2748 rpm");
        EXPECT_FLOAT_EQ(CHT_GetSlotStats(0).Min, 700);
        EXPECT_FLOAT_EQ(CHT_GetSlotStats(0).Max, 2748);
        EXPECT_EQ(Curve(1).size(), 2u);
        EXPECT_EQ(Curve(6).size(), 2u);
        // A round-robin record line repeats the values of the slots that did not answer.
        FChart->BChartStop->click();
        ASSERT_TRUE(RunUntilIdle());
        const StringList lines = RecordLines();
        ASSERT_EQ(lines.size(), 3u + 12u);
        EXPECT_THAT(lines[3 + 6], testing::EndsWith(";2748.00;5;45;7.1;13;3.9"));
    };
    Click("BBChart");
    EXPECT_THAT(dialogs.forms, Contains("FChart"));
    EXPECT_FALSE(FChart->isVisible());
}

// Closing the window during a run stops it and shows the result once, modally.
TEST_F(SixOnCan, ClosingTheWindowDuringARunStopsItAndShowsTheResultOnce) {
    int modal = 0;
    int plain = 0;
    CHT_SetResultWindow([&] { ++plain; },
                        [&] {
                            ++modal;
                            EVQ_Post(EV_ChartResultClosed);
                        });
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 1; }));
    FChart->close();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(modal, 1);
    EXPECT_EQ(plain, 0);
    EXPECT_FALSE(CHT_RecordFileIsOpen());
    CHT_SetResultWindow({}, {});
}

// However a run ends, the result window counts the samples that the record file holds. Closing the window shows the
// result before the stop reaches the task, with a reply's event still waiting and the ticks going on under the result
// window: that reply is not a sample of the run.
TEST_F(SixOnCan, TheResultCountsTheSamplesOfTheRecordFile) {
    enum class End { StopButton, ClosingTheWindow };
    for (const End end : {End::StopButton, End::ClosingTheWindow}) {
        SCOPED_TRACE(static_cast<int>(end));
        if (!FChart->isVisible())
            OpenChart();
        std::string duration;
        dialogs.onForm["FChartInfo"] = [&](QDialog&) {
            duration = FChartInfo->SGStatsChart->item(0, 1)->text().toStdString();
            RunTicks(30);
            FChartInfo->BBClose->click();
        };
        FChart->BChartStart->click();
        RunTicks(2);
        // Up to a tick that took the link's end of a reply: the task's event for it waits in the queue.
        TakeSeenEvents();
        ASSERT_TRUE(RunUntil([&] {
            const std::vector<EventCode> seen = TakeSeenEvents();
            return CHT_MeasureCount() >= 6 && !seen.empty() && seen.back() == EV_Reply && EVQ_HasWaiting();
        }));
        if (end == End::StopButton) {
            FChart->BChartStop->click();
            ASSERT_TRUE(RunUntil([&] {
                if (FChartInfo->isVisible()) {
                    duration = FChartInfo->SGStatsChart->item(0, 1)->text().toStdString();
                    FChartInfo->BBClose->click();
                }
                return CHT_State() == 1;
            }));
        } else {
            FChart->close();
            ASSERT_TRUE(RunUntilIdle());
        }
        const std::size_t samples = RecordLines().size() - 3;
        ASSERT_GE(samples, 6u);
        EXPECT_EQ(CHT_MeasureCount(), samples);
        EXPECT_THAT(duration, testing::EndsWith("  (" + std::to_string(samples) + " measure(s))"));
        EXPECT_EQ(duration,
                  UTL_FormatFloat("0.00", CHT_ElapsedSeconds()) + " sec  (" + std::to_string(samples) + " measure(s))");
    }
    dialogs.onForm.erase("FChartInfo");
}

// The last request of a stopped run whose end never comes, its reply lost on the way, holds the chart for 10 s after
// the result window closes and no longer: the chart is then idle and a Start runs again.
TEST_F(SixOnCan, ALastRequestThatNeverEndsIsGivenUpTenSecondsAfterTheResultWindowCloses) {
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return answered >= 2; }));
    bool stopped = false;
    bool lost = false;
    afterEachTick.push_back([&] {
        if (!stopped || lost)
            return;
        std::vector<EventCode> kept;
        for (EVQ_Fetch(); EVQ_Current() != EV_None; EVQ_Fetch()) {
            const bool end = EVQ_Current() == EV_RawDone || EVQ_Current() == EV_RawFailed;
            if (end && !lost)
                lost = true;
            else
                kept.push_back(EVQ_Current());
        }
        for (const EventCode event : kept)
            EVQ_Post(event);
    });
    FChart->BChartStop->click();
    stopped = true;
    ASSERT_TRUE(RunUntil([&] { return lost && FChartInfo && FChartInfo->isVisible(); }));
    const std::size_t asked = adapter.commands.size();
    const auto sentSince = [&] {
        return StringList(adapter.commands.begin() + static_cast<std::ptrdiff_t>(asked), adapter.commands.end());
    };
    FChartInfo->BBClose->click();
    RunTicks(1 + 990);
    EXPECT_NE(CHT_State(), 1) << "given up before 10 s";
    EXPECT_THAT(sentSince(), IsEmpty());
    ASSERT_TRUE(RunUntil([] { return CHT_State() == 1; }, 300)) << "still held after 10 s";
    EXPECT_EQ(sentSince(), StringList{"ATSH7DF"}); // back on the functional address

    const std::size_t before = answered;
    FChart->BChartStart->click();
    EXPECT_TRUE(RunUntil([&] { return answered > before; }));
}

TEST_F(CanChart, RefusedStartsShowTheirMessagesAndChangeNothing) {
    adapter.replies["010D"] = "7E8 03 41 0D 3C";
    ChooseKey(0, "O-0D-0");
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 1; }));
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(Curve(1).size(), 1u);

    LOG_Open(false);
    LOG_Start();
    const auto refused = [&](const std::function<void()>& setUp, const char* message) {
        dialogs.messages.clear();
        setUp();
        FChart->BChartStart->click();
        RunTicks(2);
        EXPECT_THAT(dialogs.Texts(), ElementsAre(message));
        EXPECT_EQ(CHT_State(), 1);
        // The chart, the value texts and the session log stay as they were.
        EXPECT_EQ(Curve(1).size(), 1u);
        EXPECT_EQ(WayText(1), "60 km/h");
        EXPECT_EQ(CHT_RunState(), ChtRunState::Stopped);
    };
    refused(
        [] {
            ChooseKey(CHT_StopTriggerChooser, "O-0D-0");
            FChart->EStopVal->setText("fast");
        },
        "Trigger stop condition is not correct");
    refused(
        [] {
            FChart->CBStartTrig->setCurrentIndex(1);
            FChart->EStartVal->clear();
            FChart->EStopVal->clear();
        },
        "Trigger stop condition is not correct"); // both wrong: the stop trigger is read first
    refused([] { FChart->CBStopTrig->setCurrentIndex(0); }, "Trigger start condition is not correct");
    refused(
        [] {
            FChart->CBStartTrig->setCurrentIndex(0);
            for (QComboBox* list : FChart->CBPids)
                list->setCurrentIndex(0);
        },
        "Please choose at least one parameter ID to log!");
    OBD_Request(1, 0x0D);
    RunTicks(5);
    EXPECT_THAT(SessionRecords(), Contains(StartsWith("<OR,")));

    OBD_SetTransportState(TransportState::Closed);
    refused([] {}, "Interface not connected");
}

TEST_F(CanChart, AStartTriggerWaitsInItsWindowAndAStopTriggerEndsTheRun) {
    std::size_t next = 0;
    adapter.script = SpeedReplies({10, 20, 31, 40, 55, 60, 70}, next);
    ChooseKey(0, "O-0D-0");
    ChooseKey(CHT_StartTriggerChooser, "O-0D-0");
    FChart->CBStartCI->setCurrentIndex(0); // >
    FChart->EStartVal->setText("30");
    ChooseKey(CHT_StopTriggerChooser, "O-0D-0");
    FChart->CBStopCI->setCurrentIndex(1); // =>
    FChart->EStopVal->setText("60");
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return FTriggerWait->LCurrValue->text() == "20 km/h"; }));
    EXPECT_TRUE(FTriggerWait->isVisible());
    EXPECT_EQ(FTriggerWait->LCondition->text(), "Vehicle speed > 30 km/h");
    EXPECT_EQ(FTriggerWait->windowTitle(), "Triggers waiting");
    EXPECT_EQ(CHT_MeasureCount(), 0u);

    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(FTriggerWait->isVisible());
    EXPECT_EQ(CHT_RunState(), ChtRunState::Stopped);
    // The trigger line at 0, then the run's samples up to the stop value.
    const StringList lines = RecordLines();
    ASSERT_EQ(lines.size(), 3u + 4u);
    EXPECT_EQ(lines[3], "0.000;31");
    EXPECT_THAT(lines[4], testing::EndsWith(";40"));
    EXPECT_THAT(lines.back(), testing::EndsWith(";60"));
    EXPECT_EQ(CHT_MeasureCount(), 3u);
    EXPECT_EQ(next, 6u);
}

// However the run is stopped, the wait for its start trigger ends with it, and the run lasted nothing: its result
// takes no time from the run before it.
TEST_F(CanChart, StoppingDuringTheTriggerWaitClosesItsWindowAndReportsNoDuration) {
    adapter.replies["010D"] = "7E8 03 41 0D 05";
    ChooseKey(0, "O-0D-0");
    std::string duration;
    const auto stopped = [&] {
        return RunUntil([&] {
            if (FChartInfo->isVisible()) {
                duration = FChartInfo->SGStatsChart->item(0, 1)->text().toStdString();
                FChartInfo->BBClose->click();
            }
            return CHT_State() == 1;
        });
    };
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([] { return CHT_MeasureCount() >= 3; }));
    FChart->BChartStop->click();
    ASSERT_TRUE(stopped());
    ASSERT_THAT(duration, testing::EndsWith("  (3 measure(s))"));
    EXPECT_NE(duration.substr(0, 4), "0.00");
    clock.AdvanceMs(500'000);

    ChooseKey(CHT_StartTriggerChooser, "O-0D-0");
    FChart->EStartVal->setText("100");
    for (const bool byCancel : {false, true}) {
        SCOPED_TRACE(byCancel);
        FChart->BChartStart->click();
        RunTicks(20);
        ASSERT_TRUE(FTriggerWait->isVisible());
        EXPECT_EQ(FTriggerWait->LCurrValue->text(), "5 km/h"); // the trigger replies came
        duration.clear();
        (byCancel ? static_cast<QAbstractButton*>(FTriggerWait->BCancel) : FChart->BChartStop)->click();
        ASSERT_TRUE(stopped());
        EXPECT_FALSE(FTriggerWait->isVisible());
        EXPECT_EQ(CHT_MeasureCount(), 0u);
        EXPECT_FLOAT_EQ(CHT_ElapsedSeconds(), 0);
        EXPECT_EQ(duration, "0.00 sec  (0 measure(s))");
        clock.AdvanceMs(500'000);
    }
}

// A performance test ends on the sample that meets its stop condition: that sample is drawn as well as recorded.
TEST_F(CanChart, APerformanceTestDrawsTheSampleThatEndedIt) {
    std::size_t next = 0;
    adapter.script = SpeedReplies({0, 0, 12, 29, 63, 114, 120}, next);
    FChart->SBDA_0_100->click();
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([] { return FChartInfo->isVisible(); }));
    EXPECT_EQ(FChartInfo->SGStatsChart->item(1, 1)->text(), "Min = 29.00  Max 114.00");
    std::vector<double> drawn;
    for (const auto& point : Curve(1))
        drawn.push_back(point.second);
    EXPECT_THAT(drawn, ElementsAre(29, 63, 114));
    EXPECT_DOUBLE_EQ(Curve(1).back().first, *UTL_StrToFloat(UTL_SplitToList(RecordLines().back(), ';')[0]));
    EXPECT_THAT(RecordLines().back(), testing::EndsWith(";114"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(next, 6u);
}

// A trigger request that fails is only asked again: a parameter request sent in its place would have its reply taken
// for the trigger's.
TEST_F(CanChart, AFailedTriggerRequestIsAskedAgainAlone) {
    int silent = 2;
    adapter.script = [&](const std::string& command) -> std::optional<std::string> {
        if (command == "010D")
            return silent-- > 0 ? "NO DATA\r\r>" : "7E8 03 41 0D 50\r\r>";
        return std::nullopt;
    };
    ChooseKey(0, "O-0C-0");
    ChooseKey(CHT_StartTriggerChooser, "O-0D-0");
    FChart->EStartVal->setText("70");
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return FTriggerWait->LCurrValue->text() == "80 km/h"; }));
    StringList requests;
    for (const std::string& command : adapter.commands) {
        if (!command.starts_with("AT"))
            requests.push_back(command);
    }
    ASSERT_GE(requests.size(), 3u);
    EXPECT_THAT(std::vector(requests.begin(), requests.begin() + 3), ElementsAre("010D", "010D", "010D"));
    FChart->BChartStop->click();
    ASSERT_TRUE(RunUntilIdle());
}

struct PerformanceTests : CanChart {
    struct Controls {
        std::string startTrigger, startKind, startValue, stopTrigger, stopKind, stopValue, way1, way2, way5;
        bool operator==(const Controls&) const = default;
    };

    static Controls Read() {
        return {CHT_ChooserText(8),  CHT_ChooserText(12), CHT_ChooserText(10), CHT_ChooserText(9), CHT_ChooserText(13),
                CHT_ChooserText(11), CHT_ChooserText(0),  CHT_ChooserText(1),  CHT_ChooserText(4)};
    }
};

void PrintTo(const PerformanceTests::Controls& c, std::ostream* out) {
    *out << c.startTrigger << '|' << c.startKind << '|' << c.startValue << '|' << c.stopTrigger << '|' << c.stopKind
         << '|' << c.stopValue << '|' << c.way1 << '|' << c.way2 << '|' << c.way5;
}

TEST_F(PerformanceTests, TheEightButtonsSetUpTheirRuns) {
    const std::string speed = Item("O-0D-0");
    const std::string distance = Item("C-0D-0");
    const std::string coolant = Item("O-05-0");
    const struct {
        bool imperial;
        const char* button;
        const char* caption;
        Controls controls;
    } cases[] = {
        {false, "SBDA_0_100", "0-100 kph", {speed, ">", "0", speed, "=>", "100", speed, "", coolant}},
        {false, "SBDA_80_120", "80-120 kph", {speed, "=>", "80", speed, "=>", "120", speed, "", coolant}},
        {false, "SBDA_400m", "400m DA", {distance, ">", "0", distance, "=>", "0.400", distance, "", coolant}},
        {false, "SBDA_1000m", "1000m DA", {distance, ">", "0", distance, "=>", "1.000", distance, "", coolant}},
        {true, "SBDA_0_100", "0-60 mph", {speed, ">", "0", speed, "=>", "60", speed, "", coolant}},
        {true, "SBDA_80_120", "30-70 mph", {speed, "=>", "30", speed, "=>", "70", speed, "", coolant}},
        {true, "SBDA_400m", "1/8 mile", {distance, ">", "0", distance, "=>", "0.125", distance, "", coolant}},
        {true, "SBDA_1000m", "1/4 mile", {distance, ">", "0", distance, "=>", "0.25", distance, "", coolant}},
    };
    for (const auto& test : cases) {
        PREFS_SetUnit(test.imperial ? 1 : 0);
        FChart->hide();
        FChart->show();
        ChooseKey(1, "O-0C-0");
        ChooseKey(4, "O-05-0");
        auto* button = Find<QToolButton>(*FChart, test.button);
        EXPECT_EQ(button->text().toStdString(), test.caption);
        button->click();
        EXPECT_EQ(Read(), test.controls) << test.caption;
    }
    PREFS_SetUnit(0);
    FChart->SB_Trigger_None->click();
    EXPECT_EQ(CHT_ChooserIndex(8), 0);
    EXPECT_EQ(CHT_ChooserIndex(13), 0);
    EXPECT_EQ(CHT_ChooserText(11), "");
}

TEST_F(PerformanceTests, WithoutTheVehicleSpeedTheyWarnAndChangeNothing) {
    ECU_ResetAll();
    ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0, "80000000");
    ECU_SelectByHeader(0x7E8);
    const Controls before = Read();
    for (const char* button : {"SBDA_0_100", "SBDA_400m"})
        Find<QToolButton>(*FChart, button)->click();
    EXPECT_EQ(Read(), before);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].caption, "Quenvar - Warning");
    EXPECT_EQ(dialogs.messages[0].text, "PID 0x0D (vehicle speed) not supported.Can not support this function");
}

// The CAN analyser hands its signals to the chart in this mode.
TEST_F(CanChart, APausedSignalRunStopsAsARunningOneDoes) {
    std::array<std::uint16_t, 6> charted{9, 9, 9, 9, 9, 9};
    CHT_SetSignalSource({.count = [] { return 3u; },
                         .defined = [](std::uint32_t k) { return k != 1; },
                         .name = [](std::uint32_t k) { return "Signal " + std::to_string(k); },
                         .unitOfSlot = [](std::uint16_t) { return std::string("bar"); },
                         .setChartSignals = [&](const auto& signals) { charted = signals; }});
    EVQ_Post(EV_ChartSignalMode);
    RunTicks(2);
    EXPECT_EQ(CHT_State(), 11);
    EXPECT_EQ(FChart->CBPids[0]->count(), 3); // "Disabled" and the two defined signals
    FChart->CBPids[0]->setCurrentIndex(2);
    FChart->BChartStart->click();
    RunTicks(2);
    EXPECT_EQ(charted[0], 2);
    CHT_AddSample(0, 12.5f, 1.25f, 2);
    RunTicks(1);
    EXPECT_EQ(WayText(1), "1.25 bar");
    // A sample for no way of the chart is neither recorded nor counted: the result's count is the record's.
    const std::uint32_t counted = CHT_MeasureCount();
    CHT_AddSample(6, 12.6f, 7.0f, 2);
    RunTicks(1);
    EXPECT_EQ(CHT_MeasureCount(), counted);
    FChart->BChartStart->click();
    RunTicks(2);
    EXPECT_EQ(CHT_State(), 13);
    adapter.commands.clear();
    FChart->BChartStop->click();
    RunTicks(1);
    EXPECT_EQ(CHT_State(), 14);
    ASSERT_TRUE(FChartInfo->isVisible());
    FChartInfo->BBClose->click();
    RunTicks(5);
    EXPECT_EQ(CHT_State(), 11);               // the result seen, back to the signal mode's idle state
    EXPECT_THAT(adapter.commands, IsEmpty()); // no header sent to a monitoring adapter
    EXPECT_EQ(charted, (std::array<std::uint16_t, 6>{}));
    EXPECT_EQ(RecordLines().size(), 1u);
    CHT_SetSignalSource({});
}

} // namespace
