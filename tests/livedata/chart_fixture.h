// The real main window and chart window offscreen, with helpers to choose parameters and read what the chart shows.
#pragma once

#include "core/environment.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "livedata/FRM_Chart.h"
#include "livedata/FRM_ChartEnd.h"
#include "livedata/FRM_PIDSelect.h"
#include "livedata/FRM_WaitTrigger.h"
#include "livedata/chart_plot.h"
#include "livedata/chart_record.h"
#include "livedata/chart_task.h"
#include "support/app_fixture.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

struct ChartFixture : AppFixture {
    // As the main window's chart button does, without waiting in a modal loop.
    void OpenChart() {
        EVQ_Post(EV_StopLiveData);
        EVQ_Post(EV_OpenChart);
        FChart->show();
        RunTicks(3);
    }

    // Selects the item of that key in a PID chooser.
    static void ChooseKey(std::uint8_t chooser, const std::string& key) {
        QComboBox* list = chooser < 6                          ? FChart->CBPids[chooser]
                          : chooser == CHT_StartTriggerChooser ? FChart->CBStartTrig
                                                               : FChart->CBStopTrig;
        const int index = list->findText(QString::fromStdString(key + ' '), Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << key;
        list->setCurrentIndex(index);
    }

    static std::string Item(const std::string& key) {
        const std::uint32_t index = *PARAM_FindByKey(ParamClass::CurrentData, key);
        return key + ' ' + TR_GetText(PARAM_TextId(ParamClass::CurrentData, index));
    }

    static std::string WayText(int way) { return FChart->REPidTextDisp[way - 1]->toPlainText().toStdString(); }
    static std::string Panel(int panel) { return FChart->StatusPanels[panel]->text().toStdString(); }
    static std::string StartCaption() { return FChart->BChartStart->text().toStdString(); }
    static const ChartPlot::Series& Series(int series) { return FChart->Chart->GetSeries(series); }
    // The points of a way's curve, without the null ones.
    static std::vector<std::pair<double, double>> Curve(int way) {
        static constexpr int WaySeries[] = {0, 1, 2, 3, 6, 7};
        std::vector<std::pair<double, double>> points;
        for (const ChartPlot::Point& point : Series(WaySeries[way - 1]).points) {
            if (!point.IsNull())
                points.emplace_back(point.x, point.y);
        }
        return points;
    }

    // The record file, split at its carriage returns.
    static StringList RecordLines() {
        std::string bytes = ReadFile(CHT_RecordFilePath());
        EXPECT_EQ(bytes.find('\n'), std::string::npos);
        StringList lines = UTL_SplitToList(bytes, '\r');
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }

    // The result window of a stopped run is closed as the user would.
    bool RunUntilIdle() {
        return RunUntil([] {
            if (FChartInfo && FChartInfo->isVisible())
                FChartInfo->BBClose->click();
            return CHT_State() == 1;
        });
    }
};

// A CAN car behind a scripted adapter on a pseudo-terminal: one engine unit, 0x7E8, of kind 1.
struct CanChart : ChartFixture {
    CanChart() {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0, "BE3FF811");
        ECU_SelectByHeader(0x7E8);
        OpenChart();
    }

    SerialAdapter adapter;
};
