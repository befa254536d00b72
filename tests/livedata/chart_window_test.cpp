#include "chart_fixture.h"

#include "core/settings_file.h"
#include "lang/language_table.h"
#include "ui/FRM_Main.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTableWidget>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Axis = ChartPlot::Axis;

struct ChartWindow : ChartFixture {
    static std::string Graphics(const char* key) { return PrefsIniFile().ReadString("Graphics", key, "missing"); }
};

TEST_F(ChartWindow, AFirstStartUsesTheDefaults) {
    dialogs.onForm["FChart"] = [&](QDialog& dialog) {
        // 50 px right of and below the main window, but no further right than the screen's edge.
        EXPECT_EQ(dialog.pos(),
                  QPoint(std::min(form->x() + 50, 1280 - dialog.frameGeometry().width()), form->y() + 50));
        EXPECT_EQ(dialog.size(), QSize(1000, 560));
        EXPECT_EQ(FChart->CBChartDuration->currentText(), "20 seconds");
        EXPECT_EQ(CHT_ChartDuration(), 20);
        EXPECT_TRUE(FChart->CBHorizGrid->isChecked());
        EXPECT_TRUE(FChart->Chart->Grid(Axis::Left));
        EXPECT_TRUE(FChart->Chart->Grid(Axis::Bottom));
        EXPECT_EQ(FChart->Chart->BackColor(), QColor(Qt::white));
        EXPECT_EQ(Series(0).width, 2);
        EXPECT_EQ(Series(0).color, QColor(255, 0, 0));
        EXPECT_EQ(Series(1).color, QColor(0, 128, 0));
        EXPECT_EQ(Series(7).color, QColor(128, 128, 128));
        EXPECT_EQ(dialog.windowTitle(), "Quenvar - Graph and log");
        EXPECT_EQ(StartCaption(), "Start");
        EXPECT_FALSE(FChart->BChartStop->isEnabled());
        EXPECT_EQ(FChart->CBStartCI->count(), 5);
        EXPECT_EQ(FChart->PCChart->tabText(0), "   Data   ");
        EXPECT_FALSE(FChart->PCChart->isTabVisible(3));
        for (std::uint8_t way = 0; way < 6; ++way)
            EXPECT_EQ(CHT_RememberedPid(way), -1);
    };
    Click("BBChart");
    EXPECT_THAT(dialogs.forms, ElementsAre("FChart"));
    EXPECT_EQ(Graphics("FW"), "1000");
    EXPECT_EQ(Graphics("Duration"), "1");
    EXPECT_EQ(Graphics("PID6"), "-1");
}

// Each way keeps its own remembered parameter, ways 5 and 6 too.
TEST_F(ChartWindow, TheSettingsComeBackAsTheyWereLeft) {
    RestartWith("[Graphics]\r\nPH=40\r\nPV=30\r\nFH=600\r\nFW=900\r\nDuration=2\r\nGridH=0\r\nBackColor=7\r\n"
                "LineWidth=3\r\nPID1=12\r\nPID4=13\r\nPID5=14\r\nPID6=5\r\n");
    EXPECT_EQ(FChart->pos(), QPoint(30, 40));
    EXPECT_EQ(FChart->size(), QSize(900, 600));
    EXPECT_EQ(CHT_ChartDuration(), 30);
    EXPECT_FALSE(FChart->Chart->Grid(Axis::Left));
    EXPECT_EQ(FChart->CBChartBackColor->currentIndex(), 1);
    EXPECT_EQ(FChart->Chart->BackColor(), QColor(Qt::black));
    EXPECT_EQ(Series(5).color, QColor(Qt::white)); // the replay cursor
    EXPECT_EQ(Series(0).width, 6);
    EXPECT_EQ(CHT_RememberedPid(0), 12);
    EXPECT_EQ(CHT_RememberedPid(3), 13);
    EXPECT_EQ(CHT_RememberedPid(4), 14);
    EXPECT_EQ(CHT_RememberedPid(5), 5);

    CHT_SetRememberedPid(4, 16);
    FChart->resize(700, 500);
    FChart->CBLineWidth->setCurrentIndex(0);
    FChart->show();
    FChart->close();
    EXPECT_EQ(Graphics("FW"), "700");
    EXPECT_EQ(Graphics("LineWidth"), "0");
    EXPECT_EQ(Graphics("BackColor"), "1");
    EXPECT_EQ(Graphics("PID4"), "13");
    EXPECT_EQ(Graphics("PID5"), "16");
    EXPECT_EQ(Graphics("PID6"), "5");
    EXPECT_EQ(Graphics("FM"), "0");

    // Maximised: only FM changes of the placement.
    FChart->show();
    FChart->setWindowState(Qt::WindowMaximized);
    FChart->close();
    EXPECT_EQ(Graphics("FM"), "1");
    EXPECT_EQ(Graphics("FW"), "700");
}

TEST_F(ChartWindow, APlacementOffTheWorkAreaBecomesZero) {
    const QRect area = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    RestartWith("[Graphics]\r\nPH=" + std::to_string(area.bottom() + 10) + "\r\nPV=-5000\r\nDuration=42\r\n");
    EXPECT_EQ(FChart->pos(), QPoint(0, 0));
    EXPECT_EQ(FChart->CBChartDuration->currentIndex(), -1);
    EXPECT_EQ(CHT_ChartDuration(), 30);
}

// The cycle-time panel holds "999 ms  (Avr 999)" whole in every language; the way panels share what is left.
TEST_F(ChartWindow, TheCycleTimeFitsItsPanelInEveryLanguage) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        RestartWith("[General]\nCurrent_lang=" + language.code);
        FChart->show();
        FChart->resize(1000, 560);
        CHT_ShowCycleText(" 999 " + TR_GetText(710) + "  (" + TR_GetText(43) + " 999)");
        QApplication::processEvents();
        const QLabel* panel = FChart->StatusPanels[1];
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()))
            << language.code << ": " << panel->text().toStdString();
        int total = 0;
        for (int way = 0; way < 6; ++way)
            total += FChart->StatusPanels[way]->sizeHint().width();
        EXPECT_NEAR(total, 1000 - 20, 3) << language.code; // the way panels share it in whole pixels
        FChart->hide();
    }
}

TEST_F(ChartWindow, TheLayoutFollowsTheWidthAndTheBandFolds) {
    FChart->show();
    FChart->resize(500, 560);
    EXPECT_EQ(FChart->GBPID[0]->width(), 150);
    EXPECT_EQ(FChart->GBPID[1]->x(), 155);
    EXPECT_EQ(FChart->GBPID[3]->x(), 465);
    EXPECT_EQ(FChart->GBPID[4]->width(), 0);
    EXPECT_EQ(FChart->StatusPanels[0]->sizeHint().width(), 90);
    EXPECT_EQ(FChart->StatusPanels[2]->sizeHint().width(), 70);
    EXPECT_TRUE(FChart->StatusPanels[6]->isHidden());
    FChart->resize(1220, 560);
    EXPECT_EQ(FChart->GBPID[0]->width(), 300);

    FChart->SBHideBand->click();
    FChart->SBHideBand->click();
    EXPECT_EQ(FChart->PCChart->height(), 29);
    EXPECT_TRUE(FChart->SBHideBand->isHidden());
    QTest::mouseClick(FChart->PCChart->tabBar(), Qt::LeftButton);
    EXPECT_EQ(FChart->PCChart->height(), 147);
    EXPECT_FALSE(FChart->SBHideBand->isHidden());
}

TEST_F(ChartWindow, TheDisplayOptionsAndTheAxisRanges) {
    FChart->show();
    FChart->CBDisplayWay[0]->click();
    EXPECT_FALSE(Series(0).visible);
    EXPECT_FALSE(FChart->Chart->AxisVisible(Axis::Left));
    CHT_SetRightAxisTitle("");
    EXPECT_FALSE(FChart->Chart->AxisVisible(Axis::Right));

    EXPECT_FALSE(FChart->BLeftAxisApply->isEnabled());
    FChart->CBLeftAuto->click();
    EXPECT_TRUE(FChart->BLeftAxisApply->isEnabled());
    FChart->ELeftAxisMinValue->setText("x");
    FChart->ELeftAxisMaxValue->setText("100");
    const double before = FChart->Chart->Maximum(Axis::Left);
    FChart->BLeftAxisApply->click();
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Wrong input!"));
    EXPECT_EQ(FChart->Chart->Maximum(Axis::Left), before);
    FChart->ELeftAxisMinValue->setText("50");
    FChart->ELeftAxisMaxValue->setText("10");
    FChart->BLeftAxisApply->click();
    EXPECT_EQ(FChart->Chart->Minimum(Axis::Left), 10);
    EXPECT_EQ(FChart->Chart->Maximum(Axis::Left), 50);
    EXPECT_FALSE(FChart->Chart->Automatic(Axis::Left));

    dialogs.filesToChoose = {PathOf("shot"), PathOf("shot2.BMP"), PathOf("x.bmp.png")};
    for (int shot = 0; shot < 3; ++shot)
        FChart->BBSnapShot->click();
    for (const char* name : {"shot.bmp", "shot2.BMP.bmp", "x.bmp.png"})
        EXPECT_TRUE(QFileInfo(QString::fromStdString(PathOf(name))).size() > 0) << name;
    EXPECT_EQ(dialogs.fileRequests.at(0).filter, "Picture file (*,bmp)|*.BMP");
    FChart->BBSnapShot->click(); // cancelled: nothing
    EXPECT_EQ(dialogs.fileRequests.size(), 4u);
}

TEST_F(ChartWindow, EachWayDrawsAtMostOneSamplePerTick) {
    FChart->show();
    CHT_ClearChart();
    CHT_PostSample(0, 1.0f, 10);
    CHT_PostSample(0, 1.5f, 20); // dropped: one already waits
    CHT_PostSample(1, 2.0f, 5);
    CHT_PostSample(6, 3.0f, 5); // no such way
    CHT_DrawPendingSamples();
    CHT_DrawPendingSamples();
    EXPECT_EQ(Curve(1), (std::vector<std::pair<double, double>>{{1.0, 10}}));
    EXPECT_EQ(Curve(2), (std::vector<std::pair<double, double>>{{2.0, 5}}));
    EXPECT_EQ(Series(ChartPlot::MarkSeries).points.size(), 2u); // a null point per drawn sample
    // Drawn in way order: the axis follows way 2's time.
    EXPECT_EQ(FChart->Chart->Maximum(Axis::Bottom), 3);
    // However many points came in, one redraw is waiting.
    EXPECT_TRUE(FChart->Chart->ReplotQueued());
    const int replots = FChart->Chart->ReplotCount();
    QCoreApplication::processEvents();
    EXPECT_EQ(FChart->Chart->ReplotCount(), replots + 1);
    CHT_PostSample(0, 1.2f, 30);
    CHT_DrawPendingSamples();
    EXPECT_EQ(Curve(1).size(), 2u);
}

// The next request waits in the event queue when a sample is drawn: the redraw comes after it, while the ECU
// answers, and never later than 40 ms of the program's clock.
TEST_F(ChartWindow, TheRedrawWaitsForTheLinksEvents) {
    FChart->show();
    CHT_ClearChart();
    const auto passes = [](int count) {
        for (int pass = 0; pass < count; ++pass)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    passes(3);
    const int replots = FChart->Chart->ReplotCount();
    EVQ_Post(EV_RawDone);
    CHT_PostSample(0, 1.0f, 10);
    CHT_DrawPendingSamples();
    passes(5);
    EXPECT_EQ(FChart->Chart->ReplotCount(), replots) << "drawn before the waiting event was taken";
    EVQ_Fetch();
    EXPECT_EQ(EVQ_Current(), EV_RawDone);
    passes(5);
    EXPECT_EQ(FChart->Chart->ReplotCount(), replots + 1);

    // A queue that never empties still sees its curve drawn.
    EVQ_Post(EV_RawDone);
    CHT_PostSample(0, 2.0f, 20);
    CHT_DrawPendingSamples();
    passes(5);
    EXPECT_EQ(FChart->Chart->ReplotCount(), replots + 1);
    clock.AdvanceMs(40);
    passes(5);
    EXPECT_EQ(FChart->Chart->ReplotCount(), replots + 2);
    EXPECT_FALSE(FChart->Chart->ReplotQueued());
    EVQ_Fetch();
}

// Wide traces are drawn as thin lines side by side: each width still covers as many pixels across the line.
TEST_F(ChartWindow, EachTraceWidthIsAsWideAsItsChoice) {
    FChart->show();
    FChart->resize(800, 500);
    FChart->CBChartBackColor->setCurrentIndex(0);
    const int widths[] = {1, 2, 4, 6};
    for (int choice = 0; choice < 4; ++choice) {
        CHT_ClearChart();
        FChart->CBLineWidth->setCurrentIndex(choice);
        FChart->Chart->SetAutomatic(Axis::Left, false);
        FChart->Chart->SetRange(Axis::Left, 0, 100);
        FChart->Chart->SetRange(Axis::Bottom, 0, 10);
        FChart->Chart->AddPoint(0, 0, 50);
        FChart->Chart->AddPoint(0, 10, 50); // a level line across the plot
        FChart->Chart->Replot();
        const QImage picture = FChart->Chart->grab().toImage();
        const int x = picture.width() / 2;
        int red = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const QColor pixel = picture.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
        }
        EXPECT_EQ(red, widths[choice]) << FChart->CBLineWidth->currentText().toStdString();
    }
}

TEST_F(ChartWindow, TheTimeAxisShowsTheLastSpan) {
    FChart->show();
    const struct {
        float time;
        double minimum, maximum;
    } cases[] = {{5.7f, 0, 6}, {100.2f, 80, 101}, {0.3f, 0, 1}, {21.5f, 1, 22}};
    for (const auto& [time, minimum, maximum] : cases) {
        CHT_ScrollTimeAxis(time);
        EXPECT_EQ(FChart->Chart->Minimum(Axis::Bottom), minimum) << time;
        EXPECT_EQ(FChart->Chart->Maximum(Axis::Bottom), maximum) << time;
    }
    CHT_ClearChart();
    EXPECT_EQ(FChart->Chart->Minimum(Axis::Bottom), 0);
    EXPECT_EQ(FChart->Chart->Maximum(Axis::Bottom), 21);
}

// A time no recording reaches leaves the axis within what a recording can show: NaN changes nothing, and times past
// 10^9 s either way are taken as 10^9 s, so the axis stays finite (their casts to whole seconds were undefined).
TEST_F(ChartWindow, TimesNoRecordingReachesKeepTheAxisDefined) {
    FChart->show();
    CHT_ScrollTimeAxis(21.5f);
    CHT_ScrollTimeAxis(std::nanf(""));
    EXPECT_EQ(FChart->Chart->Minimum(Axis::Bottom), 1);
    EXPECT_EQ(FChart->Chart->Maximum(Axis::Bottom), 22);
    const float huge = std::numeric_limits<float>::infinity();
    for (const float time : {1e19f, huge}) {
        CHT_ScrollTimeAxis(time);
        EXPECT_EQ(FChart->Chart->Maximum(Axis::Bottom), 1e9) << time;
    }
    for (const float time : {-1e19f, -huge}) {
        CHT_ScrollTimeAxis(time);
        EXPECT_EQ(FChart->Chart->Minimum(Axis::Bottom), 0) << time;
        EXPECT_TRUE(std::isfinite(FChart->Chart->Maximum(Axis::Bottom))) << time;
    }
}

TEST_F(ChartWindow, MarksLandOnTheLatestSampleAndCountFromOneAfterAClear) {
    FChart->show();
    CHT_ClearChart();
    CHT_PostSample(0, 4.0f, 7);
    CHT_DrawPendingSamples();
    CHT_ClearChart();
    CHT_PlaceMark(); // nothing since the clear: way 1's previous sample
    CHT_PostSample(5, 6.0f, 3);
    CHT_DrawPendingSamples();
    CHT_PlaceMark(); // way 6 alone has a point
    CHT_PostSample(2, 8.0f, 9);
    CHT_PlaceMark();
    std::vector<std::tuple<double, double, QString>> marks;
    for (const ChartPlot::Point& point : Series(ChartPlot::MarkSeries).points) {
        if (!point.IsNull())
            marks.emplace_back(point.x, point.y, point.label);
    }
    EXPECT_THAT(marks, ElementsAre(std::tuple{4.0, 7.0, QString("1")}, std::tuple{6.0, 3.0, QString("2")},
                                   std::tuple{8.0, 9.0, QString("3")}));
    EXPECT_EQ(CHT_MarkCount(), 3u);
}

TEST_F(ChartWindow, TheChooserServicesAnswerForTheirNumbersOnly) {
    FChart->show();
    EXPECT_EQ(CHT_ChooserCount(7), -1);
    EXPECT_EQ(CHT_ChooserIndex(10), 255);
    EXPECT_EQ(CHT_ChooserText(7), "");
    EXPECT_EQ(CHT_ChooserText(8), "None");
    CHT_ChooserClear(0);
    EXPECT_EQ(CHT_ChooserText(0), "");
    for (const char* item : {"Disabled", "O-0C-0 Engine speed", "O-0D-0 Vehicle speed"})
        CHT_ChooserAdd(0, item);
    CHT_ChooserSetText(0, "O-0D-0 Vehicle speed");
    EXPECT_EQ(CHT_ChooserIndex(0), 2);
    CHT_ChooserSelectText(0, "o-0c-0 ENGINE SPEED");
    EXPECT_EQ(CHT_ChooserIndex(0), 1);
    CHT_ChooserSelectText(0, "nothing");
    EXPECT_EQ(CHT_ChooserIndex(0), 1);
    CHT_ChooserSetText(0, "");
    EXPECT_EQ(CHT_ChooserIndex(0), -1);
    CHT_ChooserSetText(10, "12,5");
    EXPECT_EQ(FChart->EStartVal->text(), "12,5");
    CHT_ChooserSetIndex(13, 4);
    EXPECT_EQ(CHT_ChooserText(13), "<");
    CHT_SetWayComboItem(4, "x");
    EXPECT_EQ(FChart->CBPids[4]->count(), 0);
    CHT_SetWayComboItem(3, "Replayed");
    EXPECT_EQ(CHT_ChooserText(3), "Replayed");
}

TEST_F(ChartWindow, AWayTextOfThreeLinesIsShownSmaller) {
    FChart->show();
    FChart->resize(1000, 560);
    CHT_SetWayText(1, "1500 rpm");
    EXPECT_EQ(FChart->REPidTextDisp[0]->font().pointSize(), 12);
    CHT_SetWayText(1, "a rather long value text that cannot fit on two lines of the way's display at all");
    EXPECT_EQ(FChart->REPidTextDisp[0]->font().pointSize(), 6);
    EXPECT_EQ(Panel(2), "a rather long value text that cannot fit on two lines of the way's display at all");
    CHT_SetWayText(7, "nowhere");
    CHT_SetWayText(0, "nowhere");
    EXPECT_EQ(Panel(2), "a rather long value text that cannot fit on two lines of the way's display at all");
}

// The remembered choice comes back in the choosers, unless one of it is no longer offered.
TEST_F(ChartWindow, TheRememberedParametersArePreselected) {
    ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0, "18000000"); // PIDs 04 and 05
    ECU_SelectByHeader(0x7E8);
    const std::int32_t load = *PARAM_FindByKey(ParamClass::CurrentData, "O-04-0");
    const std::int32_t coolant = *PARAM_FindByKey(ParamClass::CurrentData, "O-05-0");
    CHT_SetRememberedPid(0, coolant);
    CHT_SetRememberedPid(5, load);
    OpenChart();
    EXPECT_EQ(CHT_ChooserText(0), Item("O-05-0"));
    EXPECT_EQ(CHT_ChooserText(1), "");
    EXPECT_EQ(CHT_ChooserText(5), Item("O-04-0"));
    EXPECT_EQ(FChart->CBStopTrig->count(), FChart->CBPids[0]->count());
    EXPECT_EQ(CHT_ChooserIndex(9), 0);
    // A second opening keeps the lists as they are.
    FChart->CBPids[0]->setCurrentIndex(0);
    EVQ_Post(EV_OpenChart);
    RunTicks(2);
    EXPECT_EQ(CHT_ChooserIndex(0), 0);

    CHT_ClearDisplay();
    CHT_SetRememberedPid(2, *PARAM_FindByKey(ParamClass::CurrentData, "O-0C-0")); // not supported
    OpenChart();
    for (std::uint8_t way = 0; way < 6; ++way)
        EXPECT_EQ(CHT_ChooserText(way), "Disabled") << int{way};
}

struct PidChooser : ChartFixture {
    PidChooser() {
        FChart->show();
        for (const char* item : {"Disabled", "O-05-0 Engine coolant temperature", "O-0C-0 Engine speed",
                                 "O-0F-0 Intake air Temperature", "O-5C-0 Température d'huile"})
            CHT_ChooserAdd(0, item);
        for (std::uint8_t way = 1; way < 4; ++way)
            for (int item = 0; item < FChart->CBPids[0]->count(); ++item)
                CHT_ChooserAdd(way, FChart->CBPids[0]->itemText(item).toStdString());
    }

    static StringList Entries() {
        StringList entries;
        for (int row = 0; row < FPIDSelect->LBPID->count(); ++row)
            entries.push_back(FPIDSelect->LBPID->item(row)->text().toStdString());
        return entries;
    }
};

// Escape on the chart window closes it, and its chooser with it.
TEST_F(PidChooser, ClosingTheChartClosesItsChooser) {
    FChart->SBPIDWay[1]->click();
    ASSERT_TRUE(FPIDSelect->isVisible());
    QTest::keyClick(FChart, Qt::Key_Escape);
    EXPECT_FALSE(FChart->isVisible());
    EXPECT_FALSE(FPIDSelect->isVisible());
}

TEST_F(PidChooser, TheSearchNarrowsTheListAndTheChoiceGoesToItsCurve) {
    FChart->setGeometry(100, 80, 1000, 700);
    FChart->SBPIDWay[3]->click();
    ASSERT_TRUE(FPIDSelect->isVisible());
    const QRect chart = FChart->frameGeometry();
    EXPECT_EQ(chart.height() - FChart->height() + FPIDSelect->height(), chart.height() - 150);
    EXPECT_EQ(FPIDSelect->y(), chart.top() + 75);
    EXPECT_EQ(Entries().size(), 5u);
    EXPECT_EQ(FPIDSelect->ESearch->placeholderText(), "Search...");
    EXPECT_EQ(FPIDSelect->LBPID->item(1)->background().color(), QColor(166, 202, 240));
    EXPECT_EQ(FPIDSelect->LBPID->item(2)->background().color(), QColor(Qt::white));

    FPIDSelect->ESearch->setText("TEMP");
    EXPECT_THAT(Entries(), ElementsAre("O-05-0 Engine coolant temperature", "O-0F-0 Intake air Temperature",
                                       "O-5C-0 Température d'huile"));
    FPIDSelect->ESearch->setText("temperature");
    EXPECT_EQ(Entries().size(), 3u);

    // Pressing another curve's button keeps the search; the choice goes to that curve.
    FChart->SBPIDWay[1]->click();
    EXPECT_EQ(FPIDSelect->ESearch->text(), "temperature");
    FPIDSelect->LBPID->item(2)->setSelected(true);
    FPIDSelect->BSelect->click();
    EXPECT_FALSE(FPIDSelect->isVisible());
    EXPECT_EQ(CHT_ChooserText(1), "O-5C-0 Température d'huile");
    EXPECT_EQ(CHT_ChooserText(0), "Disabled");

    // Reopened: a fresh search with nothing chosen, so Select cannot be pressed; Cancel changes nothing.
    FChart->SBPIDWay[3]->click();
    EXPECT_EQ(FPIDSelect->ESearch->text(), "");
    EXPECT_FALSE(FPIDSelect->BSelect->isEnabled());
    const int before = CHT_ChooserIndex(3);
    FPIDSelect->BCancel->click();
    EXPECT_FALSE(FPIDSelect->isVisible());
    EXPECT_EQ(CHT_ChooserIndex(3), before);
}

// A search that leaves matches offers the first of them, so Select or Return never closes having set nothing; one
// that leaves none keeps Select disabled.
TEST_F(PidChooser, ASearchSelectsItsFirstMatchOrDisablesSelect) {
    const struct {
        const char* search;
        const char* selected; // "" for none
    } cases[] = {
        {"", ""},
        {"temp", "O-05-0 Engine coolant temperature"},
        {"ÉRATURE D'", "O-5C-0 Température d'huile"},
        {"speed", "O-0C-0 Engine speed"},
        {"no such sensor", ""},
    };
    FChart->SBPIDWay[2]->click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        FPIDSelect->ESearch->setText(QString::fromUtf8(c.search));
        const QList<QListWidgetItem*> selected = FPIDSelect->LBPID->selectedItems();
        EXPECT_EQ(selected.isEmpty() ? std::string() : selected.front()->text().toStdString(), c.selected);
        EXPECT_EQ(FPIDSelect->BSelect->isEnabled(), *c.selected != 0);
    }
    // A click on an entry enables Select again; the first match is what Select hands over.
    FPIDSelect->ESearch->clear();
    FPIDSelect->LBPID->item(3)->setSelected(true);
    EXPECT_TRUE(FPIDSelect->BSelect->isEnabled());
    FPIDSelect->ESearch->setText("speed");
    FPIDSelect->BSelect->click();
    EXPECT_FALSE(FPIDSelect->isVisible());
    EXPECT_EQ(CHT_ChooserText(2), "O-0C-0 Engine speed");
}

// Each entry's text is drawn 2 px below the entry's top: the entry is tall enough for the whole text, so the tails of
// "g", "p" and "y" are not cut by the next entry (they were, by 3 px); the selected entry's text is drawn in the
// highlighted-text colour on its green, as a list box prepares it, not black on green.
TEST_F(PidChooser, EntriesShowTheirWholeTextAndTheSelectedOneInTheHighlightedColour) {
    FChart->SBPIDWay[0]->click();
    QListWidget* list = FPIDSelect->LBPID;
    const int textHeight = QFontMetrics(list->font()).height();
    for (int row = 0; row < list->count(); ++row)
        EXPECT_GE(list->visualItemRect(list->item(row)).height(), 2 + textHeight) << row;

    FPIDSelect->ESearch->setText("speed");
    ASSERT_EQ(list->selectedItems().size(), 1);
    const QRect entry = list->visualItemRect(list->selectedItems().front());
    const QImage picture = list->viewport()->grab(entry).toImage();
    int lightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lightest = std::max(lightest, picture.pixelColor(x, y).lightness());
    const QColor text = list->palette().color(QPalette::HighlightedText);
    EXPECT_GE(lightest, text.lightness() - 40) << "the selected text is as light as " << text.name().toStdString();
    FPIDSelect->BCancel->click();
}

// Every parameter item the chart can list with its name from `name` (the language of the day unless told), the
// longest names included.
void ListEveryParameter(const std::function<std::string(std::int32_t)>& name = TR_GetText) {
    for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, ParamClass::CurrentData); ++index)
        CHT_ChooserAdd(0, PARAM_Key(ParamClass::CurrentData, index) + ' ' +
                              name(PARAM_TextId(ParamClass::CurrentData, index)));
}

// Every entry of the open PID chooser is read whole, unless the window already takes the screen's width.
void ExpectEveryEntryWhole() {
    const QListWidget* list = FPIDSelect->LBPID;
    const int room = list->viewport()->width() - 5;
    const bool screenWide = FPIDSelect->width() >= FChart->screen()->availableGeometry().width();
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        EXPECT_TRUE(screenWide || list->fontMetrics().horizontalAdvance(text) <= room) << text.toStdString();
    }
}

bool Whole(const QLabel* label) {
    return label->x() >= 0 && label->geometry().right() < label->parentWidget()->width() &&
           label->width() >= label->fontMetrics().horizontalAdvance(label->text());
}

struct CutTexts : ChartFixture {};

// The trigger-wait window, the PID chooser and the result window widen to their texts in every language.
TEST_F(CutTexts, TheChartsSmallWindowsShowTheirTextsWholeInEveryLanguage) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        SCOPED_TRACE(language.code);
        RestartWith("[General]\nCurrent_lang=" + language.code);
        FChart->show();
        FChart->setGeometry(100, 80, 1000, 700);

        // A long parameter name with its threshold and unit: both ends can be read.
        const std::uint32_t longest = [] {
            std::uint32_t widest = 0;
            std::size_t length = 0;
            for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, ParamClass::CurrentData); ++index) {
                const std::size_t n =
                    QString::fromStdString(TR_GetText(PARAM_TextId(ParamClass::CurrentData, index))).size();
                if (n > length)
                    std::tie(widest, length) = std::pair{index, n};
            }
            return widest;
        }();
        CHT_WaitWindowShow();
        const int centre = FTriggerWait->geometry().center().x();
        CHT_WaitWindowCondition(TR_GetText(PARAM_TextId(ParamClass::CurrentData, longest)) + " => 1234.5 " +
                                TR_GetText(PARAM_UnitTextId(ParamClass::CurrentData, longest)));
        CHT_WaitWindowValue("1234.5 km/h");
        for (const QLabel* label : {FTriggerWait->LText, FTriggerWait->LCondition, FTriggerWait->LCurrValue})
            EXPECT_TRUE(Whole(label)) << label->text().toStdString();
        EXPECT_GE(FTriggerWait->width(), 415);
        EXPECT_NEAR(FTriggerWait->geometry().center().x(), centre, 1);
        EXPECT_NEAR(FTriggerWait->BCancel->geometry().center().x(), FTriggerWait->width() / 2, 1);
        CHT_WaitWindowClose();

        CHT_ChooserClear(0);
        CHT_ChooserAdd(0, TR_GetText(18)); // "Disabled"
        ListEveryParameter();
        FChart->SBPIDWay[0]->click();
        ExpectEveryEntryWhole();
        EXPECT_GE(FPIDSelect->width(), 363);
        FPIDSelect->BCancel->click();

        // The result window: "Длительность" and the figures beside it are whole.
        FChartInfo->show();
        const QTableWidget* grid = FChartInfo->SGStatsChart;
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QString text = grid->item(row, column)->text();
                EXPECT_LE(grid->fontMetrics().horizontalAdvance(text), grid->columnWidth(column) - 4)
                    << text.toStdString();
            }
        }
        EXPECT_GE(grid->columnWidth(0), 60);
        EXPECT_LE(grid->geometry().right(), FChartInfo->width() - 20);
        EXPECT_NEAR(FChartInfo->BBClose->geometry().center().x(), FChartInfo->width() / 2, 1);
        FChartInfo->BBClose->click();
        FChart->hide();
    }
}

// Russian is not offered in the language list, but its names are the longest: the chooser fits them too.
TEST_F(CutTexts, ThePidChooserFitsRussianNames) {
    FChart->show();
    CHT_ChooserClear(0);
    ListEveryParameter([](std::int32_t id) { return std::string((*LANG_TableRU.texts)[id]); });
    FChart->SBPIDWay[0]->click();
    ASSERT_GT(FPIDSelect->LBPID->count(), 50);
    ExpectEveryEntryWhole();
    EXPECT_GT(FPIDSelect->width(), 363);
}

} // namespace
