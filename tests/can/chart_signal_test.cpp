// "Launch chart" against the simulated car: the chart window lists the example file's signals, and a run draws,
// shows and records what the database decodes from the monitored frames.
#include "can/FRM_CanBusSelect.h"
#include "can/can_fixture.h"
#include "core/environment.h"
#include "livedata/chart_fixture.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>

namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::Pair;

struct ChartOfCanSignals : CanFixture {
    void SetUp() override {
        ASSERT_TRUE(ConnectToSimulation(50));
        dialogs.messages.clear();
        dialogs.onForm["FCanBusSelect"] = [](QDialog& window) {
            auto& chooser = static_cast<TFCanBusSelect&>(window);
            chooser.RBOptions[0]->setChecked(true);
            chooser.BOK->click();
        };
    }

    // Monitoring with the example file loaded, then "Launch chart" with `user` working in the chart window.
    void InChartOfAnalyser(const std::function<void()>& user) {
        dialogs.onForm["FChart"] = [this, user](QDialog&) {
            RunTicks(2);
            user();
        };
        InAnalyser([&](TFCANalyser& window) {
            ASSERT_TRUE(UntilIdle());
            window.BCANStart->click();
            ASSERT_TRUE(UntilMonitoring());
            dialogs.filesToChoose = {UTL_PathJoin(SYS_GetAppFolder(), "can/Example.dbc")};
            window.PCCanAnalyser->setCurrentWidget(window.TSCAN_Messagerie);
            window.SBOpenDbc->click();
            window.SBChartDbc->click();
            window.BCANStop->click();
            ASSERT_TRUE(UntilIdle());
        });
        // Shown from within the analyser, which stays open beneath it.
        ASSERT_EQ(dialogs.onForm["FChart"].runs, 1) << "the chart window did not open once";
        ASSERT_FALSE(dialogs.forms.empty());
        EXPECT_EQ(dialogs.forms.back(), "FChart");
    }

    static std::vector<double> Values(int way) {
        std::vector<double> values;
        for (const auto& [time, value] : ChartFixture::Curve(way))
            values.push_back(value);
        return values;
    }

    static void Shoot(QWidget& window, const char* name) {
        if (const char* folder = std::getenv("QUENVAR_CAN_SHOTS"))
            window.grab().save(QString(folder) + "/" + name);
    }
};

TEST_F(ChartOfCanSignals, ARunDrawsShowsAndRecordsTheDecodedSignals) {
    InChartOfAnalyser([&] {
        ASSERT_EQ(CHT_State(), 11);
        QComboBox* speed = FChart->CBPids[0];
        ASSERT_EQ(speed->count(), 11); // "Disabled" and the file's ten signals
        EXPECT_EQ(speed->itemText(0), "Disabled");
        EXPECT_EQ(speed->itemText(1), "EngineSpeed");
        EXPECT_EQ(FChart->CBPids[1]->itemText(2), "CoolantTemp");
        speed->setCurrentIndex(1);
        FChart->CBPids[1]->setCurrentIndex(2);
        FChart->CBPids[2]->setCurrentIndex(6); // GearboxStatus's TorqueRequest, a signal of another message
        FChart->BChartStart->click();
        RunTicks(2);
        ASSERT_EQ(CHT_State(), 12);
        EXPECT_EQ(FChart->Chart->Title(ChartPlot::Axis::Left), "EngineSpeed");
        EXPECT_EQ(FChart->Chart->Title(ChartPlot::Axis::Right), "CoolantTemp");

        RunTicks(400);
        // The simulated car's three blocks carry 0607, 1607 and 1607 in the speed's bytes 5 and 6 (rpm = raw x 0.5),
        // and always 128 in the coolant's bits 29 to 36 (°C = raw - 40): an engine at idle and revved, warm.
        const std::vector<double> rpm = Values(1);
        ASSERT_GE(rpm.size(), 30u);
        EXPECT_THAT(rpm, Each(testing::AnyOf(771.5, 2819.5)));
        EXPECT_THAT(rpm, Contains(771.5));
        EXPECT_THAT(rpm, Contains(2819.5));
        EXPECT_THAT(Values(2), Each(88.0));
        EXPECT_THAT(ChartFixture::WayText(1), testing::AnyOf("771.5 rpm", "2819.5 rpm"));
        EXPECT_EQ(ChartFixture::WayText(2), "88 °C");
        // Its bytes 1 and 2 always hold 06 05: 0x0605 x 0.1.
        EXPECT_FALSE(Values(3).empty());
        EXPECT_THAT(Values(3), Each(testing::DoubleNear(154.1, 0.01)));
        EXPECT_EQ(ChartFixture::WayText(3), "154.1 Nm");
        // The curve's time axis follows the frames: a block every 100 ms, about 4 s in all.
        const auto curve = ChartFixture::Curve(1);
        EXPECT_NEAR(curve.back().first - curve.front().first, 4.0, 0.35);
        FChart->Chart->Replot();
        Shoot(*FChart, "cansig-chart.png");

        FChart->BChartStop->click();
        // The run ends with its result window; closing it leaves the chart in its CAN-signal mode.
        EXPECT_TRUE(RunUntil([] {
            if (FChartInfo && FChartInfo->isVisible())
                FChartInfo->BBClose->click();
            return CHT_State() == 11;
        }));
        const StringList lines = ChartFixture::RecordLines();
        ASSERT_GE(lines.size(), 3 * 30u);
        EXPECT_THAT(lines.front(), testing::MatchesRegex("[0-9]+\\.[0-9]{3};-?[0-9.]+"));
    });
}

TEST_F(ChartOfCanSignals, APausedRunTakesNoSamplesUntilItResumes) {
    InChartOfAnalyser([&] {
        FChart->CBPids[0]->setCurrentIndex(1);
        FChart->BChartStart->click();
        RunTicks(100);
        ASSERT_EQ(CHT_State(), 12);
        ASSERT_FALSE(ChartFixture::Curve(1).empty());

        FChart->BChartStart->click(); // pause
        RunTicks(2);
        ASSERT_EQ(CHT_State(), 13);
        const auto drawn = ChartFixture::Curve(1);
        const std::string shown = ChartFixture::WayText(1);
        const std::uint32_t counted = CHT_MeasureCount();
        const std::string elapsed = ChartFixture::Panel(0);
        RunTicks(200);
        EXPECT_EQ(ChartFixture::Curve(1), drawn);
        EXPECT_EQ(ChartFixture::WayText(1), shown);
        EXPECT_EQ(CHT_MeasureCount(), counted);
        EXPECT_EQ(ChartFixture::Panel(0), elapsed);

        FChart->BChartStart->click(); // resume
        RunTicks(100);
        ASSERT_EQ(CHT_State(), 12);
        const auto resumed = ChartFixture::Curve(1);
        ASSERT_GT(resumed.size(), drawn.size());
        // The frames of the pause leave a gap of about 2 s in the curve.
        EXPECT_GT(resumed[drawn.size()].first - drawn.back().first, 1.9);
        FChart->BChartStop->click();
        RunTicks(5);
        // Every sample counted was recorded, and none of the pause.
        EXPECT_EQ(ChartFixture::RecordLines().size(), CHT_MeasureCount());
    });
}

// Once the signal run is over and the analyser has stopped monitoring, the main window's chart button brings back the
// parameter chart, which measures the simulated car again.
TEST_F(ChartOfCanSignals, TheChartButtonLeadsBackToParameterCharting) {
    InChartOfAnalyser([&] {
        FChart->CBPids[0]->setCurrentIndex(1);
        FChart->BChartStart->click();
        RunTicks(100);
        ASSERT_EQ(CHT_State(), 12);
        FChart->BChartStop->click();
        ASSERT_TRUE(RunUntil([] {
            if (FChartInfo && FChartInfo->isVisible())
                FChartInfo->BBClose->click();
            return CHT_State() == 11;
        }));
        // The analyser still monitors: the chart button must not lead back, which would send it a header.
        EVQ_Post(EV_OpenChart);
        RunTicks(20);
        EXPECT_EQ(CHT_State(), 11);
        EXPECT_EQ(FChart->CBPids[0]->itemText(1), "EngineSpeed");
    });
    ASSERT_TRUE(UntilIdle());

    dialogs.onForm["FChart"] = [this](QDialog&) {
        ASSERT_TRUE(RunUntil([] { return CHT_State() == 1; }));
        QComboBox* way = FChart->CBPids[0];
        EXPECT_EQ(way->itemText(0), "Disabled");
        const int speed = way->findText("O-0D-0 ", Qt::MatchStartsWith);
        ASSERT_GE(speed, 1);
        EXPECT_EQ(way->findText("EngineSpeed"), -1);
        way->setCurrentIndex(speed);
        FChart->BChartStart->click();
        RunTicks(200);
        EXPECT_EQ(CHT_RunState(), ChtRunState::Running);
        EXPECT_FALSE(Values(1).empty());
        EXPECT_THAT(ChartFixture::WayText(1), testing::EndsWith("km/h"));
        // A parameter record again: its header lines, then the speed at each time.
        const StringList lines = ChartFixture::RecordLines();
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[2], "sec;km/h");
        EXPECT_THAT(lines.back(), testing::MatchesRegex("[0-9]+\\.[0-9]{3};[0-9]+"));
        FChart->BChartStop->click();
    };
    Click("BBChart");
    EXPECT_TRUE(RunUntil([] {
        if (FChartInfo && FChartInfo->isVisible())
            FChartInfo->BBClose->click();
        return CHT_State() == 1;
    }));
}

} // namespace
