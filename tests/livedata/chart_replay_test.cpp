#include "chart_fixture.h"

#include "core/translation.h"
#include "livedata/chart_replay.h"

#include <QFile>
#include <QSlider>
#include <QTableWidget>

#include <map>

namespace {

using Axis = ChartPlot::Axis;

struct Replay : ChartFixture {
    Replay() { OpenChart(); }

    // Opens the file through the replay tab's button, as the user does.
    void Open(const std::string& path) {
        dialogs.filesToChoose.push_back(path);
        FChart->BBCHTOpen->click();
    }
    void OpenBytes(const std::string& bytes) {
        const std::string path = PathOf("record.txt");
        WriteFile(path, bytes);
        Open(path);
    }

    static std::string Stat(int row, int column) {
        const QTableWidgetItem* item = FChart->SGReplayStats->item(row, column);
        return item ? item->text().toStdString() : "missing";
    }
    static std::vector<std::string> StatsRow(int row) {
        return {Stat(row, 1), Stat(row, 2), Stat(row, 3), Stat(row, 4)};
    }
    static int Position() { return FChart->TBReplayScrool->value(); }
    static std::vector<QString> MarkLabels() {
        std::vector<QString> labels;
        for (const ChartPlot::Point& point : Series(ChartPlot::MarkSeries).points) {
            if (!point.IsNull())
                labels.push_back(point.label);
        }
        return labels;
    }
    static std::pair<double, double> View() {
        return {FChart->Chart->Minimum(Axis::Bottom), FChart->Chart->Maximum(Axis::Bottom)};
    }
};

// A run recorded against the built-in simulated car, on the K-line: each parameter has its own request.
struct RecordedRun : Replay {
    RecordedRun() {
        dialogs.onForm["FSelectMake"] = [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); };
        EXPECT_TRUE(ConnectToSimulation(10));
        dialogs.messages.clear();
        OpenChart();
    }

    // Three parameters, two marks; the run stops and its result window is left with Close.
    void Record() {
        ChooseKey(0, "O-0C-0");
        ChooseKey(1, "O-0D-0");
        ChooseKey(2, "O-05-0");
        FChart->BChartStart->click();
        ASSERT_TRUE(RunUntil([] { return CHT_MeasureCount() >= 9; }));
        FChart->BChartMark->click();
        ASSERT_TRUE(RunUntil([] { return CHT_MeasureCount() >= 21; }));
        FChart->BChartMark->click();
        ASSERT_TRUE(RunUntil([] { return CHT_MeasureCount() >= 30; }));
        FChart->BChartStop->click();
        ASSERT_TRUE(RunUntil([] { return FChartInfo->isVisible(); }));
        live = {Curve(1), Curve(2), Curve(3)};
        for (std::uint8_t slot = 0; slot < 3; ++slot)
            slotStats[slot] = CHT_GetSlotStats(slot);
    }

    std::array<std::vector<std::pair<double, double>>, 3> live;
    std::array<ChtSlotStats, 3> slotStats{};
};

TEST_F(RecordedRun, ARecordedRunReplaysWithTheSameSamplesMarksAndStatistics) {
    Record();
    FChartInfo->BBClose->click();
    ASSERT_TRUE(RunUntilIdle());
    const StringList lines = RecordLines();
    ASSERT_EQ(lines.size(), 3u + 30u + 2u);

    Open(CHT_RecordFilePath());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(CHT_GetReplayFlag(), 1);
    EXPECT_TRUE(FChart->PReplay->isVisibleTo(FChart));
    EXPECT_EQ(FChart->PCChart->currentWidget(), FChart->TSData);
    EXPECT_FALSE(FChart->CBPids[0]->isEnabled());
    EXPECT_TRUE(FChart->CBChartDuration->isEnabled());
    EXPECT_EQ(FChart->LFileName->text(), "LastAcquisition.txt");
    EXPECT_EQ(FChart->LFileSize->text().toStdString(),
              std::to_string(ReadFile(CHT_RecordFilePath()).size() / 1024 + 1) + " KB");
    EXPECT_FALSE(FChart->LFileDate->text().isEmpty());

    // Every record line is one sample of each curve, at the time the run drew it: the file's three decimals.
    ASSERT_EQ(CHT_ReplaySampleCount(), 30u);
    for (int way = 1; way <= 3; ++way) {
        const auto replayed = Curve(way);
        ASSERT_EQ(replayed.size(), 30u) << way;
        // The live curve drew a point only when its slot answered; each of those is in the replay.
        for (const auto& [time, value] : live[way - 1]) {
            EXPECT_TRUE(std::ranges::any_of(
                replayed,
                [&](const auto& point) { return std::abs(point.first - time) < 0.0006 && point.second == value; }))
                << way << " at " << time;
        }
    }
    EXPECT_EQ(MarkLabels(), (std::vector<QString>{"1", "2"}));
    EXPECT_EQ(FChart->Chart->Title(Axis::Left), "Engine RPM");
    EXPECT_EQ(FChart->Chart->Title(Axis::Right), "Vehicle speed");
    EXPECT_EQ(FChart->CBPids[0]->currentText(), "O-0C-0 Engine RPM");

    // The grid gives the range of the file's columns, whose largest values are those the task saw. (Before a slot's
    // first answer its column holds 0, so the smallest may be below the task's.)
    for (std::uint8_t slot = 0; slot < 3; ++slot) {
        float low = 1e9F;
        float high = -1e9F;
        for (std::size_t line = 3; line < lines.size(); ++line) {
            if (lines[line].starts_with("<m>"))
                continue;
            const float value = *UTL_StrToFloat(UTL_SplitToList(lines[line], ';')[slot + 1]);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        EXPECT_EQ(Stat(slot + 1, 1), "30");
        EXPECT_FLOAT_EQ(*UTL_StrToFloat(Stat(slot + 1, 2)), low) << int{slot};
        EXPECT_FLOAT_EQ(*UTL_StrToFloat(Stat(slot + 1, 3)), high) << int{slot};
        EXPECT_FLOAT_EQ(high, slotStats[slot].Max) << int{slot};
        EXPECT_FALSE(Stat(slot + 1, 4).empty());
    }
    EXPECT_THAT(StatsRow(4), ElementsAre("", "", "", ""));
    EXPECT_EQ(Stat(0, 1), "Samples");
    EXPECT_EQ(Stat(1, 0), "Bank 1");

    // The view opens at the last sample; the buttons step through the record.
    const StringList first = UTL_SplitToList(lines[3], ';');
    const StringList last = UTL_SplitToList(lines[lines.size() - 1], ';');
    EXPECT_EQ(Position(), 29);
    EXPECT_EQ(WayText(1), last[1] + " rpm");
    EXPECT_EQ(Panel(0), UTL_FloatToStr(*UTL_StrToFloat(last[0]), 3) + " sec");
    FChart->SBReplayStart->click();
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(WayText(1), first[1] + " rpm");
    EXPECT_EQ(WayText(2), first[2] + " km/h");
    EXPECT_EQ(WayText(3), first[3] + " °C");
    EXPECT_EQ(Panel(0), first[0] + " sec");
    FChart->SBReplayPrev->click(); // at the start: nothing
    EXPECT_EQ(Position(), 0);
    FChart->SBReplayNext->click();
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(WayText(1), UTL_SplitToList(lines[4], ';')[1] + " rpm");
    // The cursor is one vertical line at the shown sample's time.
    const auto& cursor = Series(ChartPlot::CursorSeries).points;
    ASSERT_EQ(cursor.size(), 2u);
    EXPECT_NEAR(cursor[0].x, *UTL_StrToFloat(UTL_SplitToList(lines[4], ';')[0]), 0.0006);
    EXPECT_EQ(cursor[0].x, cursor[1].x);
    // ...over the whole height of the value axis, as fitted to the curves in view.
    FChart->Chart->Replot();
    EXPECT_EQ(cursor[0].y, FChart->Chart->Minimum(Axis::Left));
    EXPECT_EQ(cursor[1].y, FChart->Chart->Maximum(Axis::Left));
    EXPECT_LT(cursor[0].y, cursor[1].y);
    FChart->SBReplayEnd->click();
    EXPECT_EQ(Position(), 29);
    FChart->SBReplayNext->click();
    EXPECT_EQ(Position(), 29);

    // Held down, a step button steps on every sixth tick until the end.
    FChart->SBReplayStart->click();
    FChart->SBReplayNext->setDown(true);
    RunTicks(6 * 5);
    EXPECT_EQ(Position(), 5);
    RunTicks(6 * 40);
    EXPECT_EQ(Position(), 29);
    FChart->SBReplayNext->setDown(false);
    FChart->SBReplayPrev->setDown(true);
    RunTicks(6 * 3);
    FChart->SBReplayPrev->setDown(false);
    EXPECT_EQ(Position(), 26);

    // Leaving the view: everything of the file goes, and the choosers are filled for the car again.
    FChart->SBClose->click();
    EXPECT_EQ(CHT_GetReplayFlag(), 0);
    EXPECT_FALSE(FChart->PReplay->isVisibleTo(FChart));
    EXPECT_TRUE(FChart->LFileName->text().isEmpty());
    EXPECT_THAT(StatsRow(1), ElementsAre("", "", "", ""));
    EXPECT_EQ(WayText(1), "");
    EXPECT_TRUE(Curve(1).empty());
    EXPECT_TRUE(FChart->CBPids[0]->isEnabled());
    EXPECT_GT(FChart->CBPids[0]->count(), 10);
    EXPECT_EQ(FChart->CBPids[0]->itemText(0), "Disabled");
}

TEST_F(RecordedRun, TheResultWindowShowsTheRunAndSavesItsRecord) {
    Record();
    EXPECT_EQ(FChartInfo->windowTitle(), "End of recording");
    const auto cell = [](int row) { return FChartInfo->SGStatsChart->item(row, 1)->text().toStdString(); };
    const auto label = [](int row) { return FChartInfo->SGStatsChart->item(row, 0)->text().toStdString(); };
    ASSERT_EQ(FChartInfo->SGStatsChart->rowCount(), 5);
    EXPECT_EQ(label(0), "Duration");
    EXPECT_EQ(cell(0), UTL_FormatFloat("0.00", CHT_ElapsedSeconds()) + " sec  (30 measure(s))");
    EXPECT_GT(CHT_ElapsedSeconds(), 0.1F);
    for (int way = 0; way < 3; ++way) {
        EXPECT_EQ(label(way + 1), "Bank " + std::to_string(way + 1));
        EXPECT_EQ(cell(way + 1), "Min = " + UTL_FormatFloat("0.00", slotStats[way].Min) + "  Max " +
                                     UTL_FormatFloat("0.00", slotStats[way].Max));
    }
    EXPECT_EQ(cell(4), "Not active");
    // The task waits for the window.
    RunTicks(10);
    EXPECT_NE(CHT_State(), 1);

    const std::string copy = PathOf("my run");
    dialogs.filesToChoose.push_back(copy);
    FChartInfo->BBSaveRecord->click();
    EXPECT_FALSE(FChartInfo->isVisible());
    EXPECT_EQ(ReadFile(copy + ".txt"), ReadFile(CHT_RecordFilePath()));
    EXPECT_EQ(dialogs.fileRequests.back().folder, SYS_GetDataFolder());
    EXPECT_EQ(dialogs.fileRequests.back().filter, "Text file (*,txt)|*.TXT");
    RunTicks(2);
    EXPECT_EQ(CHT_State(), 1);
}

// A chart run on a scripted CAN car, so that the figures are known.
struct ResultWindow : CanChart {
    ResultWindow() {
        adapter.replies["010D"] = "7E8 03 41 0D 3C";
        ChooseKey(0, "O-0D-0");
        FChart->BChartStart->click();
        EXPECT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 3; }));
        FChart->BChartStop->click();
        EXPECT_TRUE(RunUntil([] { return FChartInfo->isVisible(); }));
        TakeSeenEvents();
    }
    int ResultEvents() { return static_cast<int>(std::ranges::count(TakeSeenEvents(), EV_ChartResultClosed)); }
};

TEST_F(ResultWindow, SavingAsksForANameAndEveryWayOfLeavingTellsTheTask) {
    const std::string row1 = FChartInfo->SGStatsChart->item(1, 1)->text().toStdString();
    EXPECT_EQ(row1, "Min = 60.00  Max 60.00");
    EXPECT_EQ(FChartInfo->SGStatsChart->item(2, 1)->text(), "Not active");

    // Cancelled: the task has heard already, and the window stays.
    FChartInfo->BBSaveRecord->click();
    RunTicks(20);
    EXPECT_TRUE(FChartInfo->isVisible());
    EXPECT_EQ(ResultEvents(), 1);
    EXPECT_EQ(CHT_State(), 1);

    // A name in capitals keeps its ending; an existing file is overwritten only when the user agrees.
    const std::string kept = PathOf("record.TXT");
    WriteFile(kept, "old");
    dialogs.confirm = false;
    dialogs.filesToChoose.push_back(kept);
    FChartInfo->BBSaveRecord->click();
    EXPECT_FALSE(FChartInfo->isVisible());
    EXPECT_EQ(ReadFile(kept), "old");
    EXPECT_THAT(dialogs.Texts(), ElementsAre("This file already exists.\nDo you want to overwrite it?"));
    RunTicks(20);
    EXPECT_EQ(ResultEvents(), 1);

    dialogs.confirm = true;
    FChartInfo->show();
    dialogs.filesToChoose.push_back(kept);
    FChartInfo->BBSaveRecord->click();
    EXPECT_EQ(ReadFile(kept), ReadFile(CHT_RecordFilePath()));

    // No record to copy: the failure is told over the chart window, and the window stays open.
    QFile::remove(QString::fromStdString(CHT_RecordFilePath()));
    dialogs.messages.clear();
    FChartInfo->show();
    dialogs.filesToChoose.push_back(PathOf("again"));
    FChartInfo->BBSaveRecord->click();
    EXPECT_TRUE(FChartInfo->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_THAT(dialogs.messages[0].caption, testing::EndsWith("Error message"));
    EXPECT_EQ(dialogs.messages[0].text, "Failed to save file !");
    EXPECT_FALSE(SYS_FileExists(PathOf("again.txt")));
    RunTicks(20);
    TakeSeenEvents();

    // Close tells the task once more; so does Escape, though the window has no close box.
    FChartInfo->BBClose->click();
    RunTicks(20);
    EXPECT_EQ(ResultEvents(), 1);
    FChartInfo->show();
    FChartInfo->reject();
    RunTicks(20);
    EXPECT_EQ(ResultEvents(), 1);
}

// Closing the chart window during a run shows the result modally; the user's close of it lets the task go on.
TEST_F(CanChart, ClosingTheChartDuringARunShowsTheResultModally) {
    adapter.replies["010D"] = "7E8 03 41 0D 3C";
    ChooseKey(0, "O-0D-0");
    FChart->BChartStart->click();
    ASSERT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= 2; }));
    std::string duration;
    dialogs.onForm["FChartInfo"] = [&](QDialog&) {
        duration = FChartInfo->SGStatsChart->item(0, 1)->text().toStdString();
    };
    FChart->close();
    EXPECT_THAT(dialogs.forms, Contains("FChartInfo"));
    EXPECT_THAT(duration, testing::EndsWith("sec  (2 measure(s))"));
    EXPECT_FALSE(FChartInfo->isVisible());
    ASSERT_TRUE(RunUntil([] { return CHT_State() == 1; }));
}

struct HandMadeFile {
    const char* what;
    std::string bytes;
    std::uint32_t samples;
    std::vector<std::string> messages;
    std::vector<std::string> names; // of ways 1 and 2
    std::vector<std::string> texts; // of ways 1 and 2 at the last sample
    std::size_t marks;
};

TEST_F(Replay, HandMadeFilesReadAsFarAsTheyCanAndNeverCrash) {
    const std::vector<std::string> parseError{"File parsing error! "};
    const std::string header = "Time;Speed;Load\rTime;O-0D-0;O-04-0\rsec;km/h;%\r";
    const std::vector<HandMadeFile> files{
        {"the Windows program's encoding",
         "Temps;R\xE9gime;Temp\xE9rature\rTemps;O-0C-0;O-05-0\rs;tr/min;\xB0"
         "C\r"
         "0,000;850;20\r0,500;900;21\r",
         2,
         {},
         {"Régime", "Température"},
         {"900 tr/min", "21 °C"},
         0},
        {"the same in UTF-8",
         "Temps;Régime;Température\rTemps;O-0C-0;O-05-0\rs;tr/min;°C\r0.000;850;20\r0.500;900;21\r",
         2,
         {},
         {"Régime", "Température"},
         {"900 tr/min", "21 °C"},
         0},
        {"Cyrillic names",
         "Время;Обороты;Нагрузка\rВремя;O-0C-0;O-04-0\rсек;об/мин;-\r1.0;850;20\r",
         1,
         {},
         {"Обороты", "Нагрузка"},
         {"850 об/мин", "20 "},
         0},
        {"cut short", header + "0.0;10;1\r0.5;20;2\r1.0;3", 2, {}, {"Speed", "Load"}, {"20 km/h", "2 %"}, 0},
        {"line feeds too",
         "Time;Speed;Load\r\nTime;O-0D-0;O-04-0\r\nsec;km/h;%\r\n0.0;10;1\r\n0.5;20;2\r\n",
         2,
         {},
         {"Speed", "Load"},
         {"20 km/h", "2 %"},
         0},
        {"bad numbers",
         header + "0.0;10;1\r0.5;fast;2\r0.7;1e40;2\r9x;1;2\r1.0;;3\r1.5;30;3\r",
         2,
         parseError,
         {"Speed", "Load"},
         {"30 km/h", "3 %"},
         0},
        // The time axis could not scroll to these: each is a bad line, reported once for the file.
        {"a time no recording reaches", "1e19;1\r", 0, parseError, {"", ""}, {"", ""}, 0},
        {"times out of range among good ones",
         header + "0.0;10;1\r1e19;1;1\r-0.5;7;7\r2000000000;8;8\r1.0;20;2\r1e9;30;3\r",
         3,
         parseError,
         {"Speed", "Load"},
         {"30 km/h", "3 %"},
         0},
        {"a comment and a mark",
         "# made by hand\r" + header + "0.0;10;1\r<m> Mark1\r1.0;20;2\r",
         2,
         {},
         {"Speed", "Load"},
         {"20 km/h", "2 %"},
         1},
        {"marks only", "<m> Mark1\r<m> Mark2\r", 0, {}, {"", ""}, {"", ""}, 2},
        {"empty", "", 0, {}, {"", ""}, {"", ""}, 0},
        {"header only", header, 0, {}, {"Speed", "Load"}, {"", ""}, 0},
        {"seven values", header + "0.0;1;2;3;4;5;6;7\r", 1, {}, {"Speed", "Load"}, {"1 km/h", "2 %"}, 0},
        {"a line too long",
         header + "0.0;10;1\r" + std::string(100'000, '7') + "\r1.0;20;2\r",
         2,
         parseError,
         {"Speed", "Load"},
         {"20 km/h", "2 %"},
         0},
        // Names from control characters, a line of one stray byte, a time without values, then one sample.
        {"binary noise",
         std::string("\x00\xFF\xFE;\x01\r\xC3\r0.0\r", 12) + "1;2\r",
         1,
         {},
         {"\x01", ""},
         {"2 ", ""},
         0},
    };
    for (const HandMadeFile& file : files) {
        SCOPED_TRACE(file.what);
        dialogs.messages.clear();
        OpenBytes(file.bytes);
        EXPECT_EQ(dialogs.Texts(), file.messages);
        EXPECT_EQ(CHT_GetReplayFlag(), 1);
        EXPECT_EQ(CHT_ReplaySampleCount(), file.samples);
        EXPECT_EQ(Curve(1).size(), file.samples);
        EXPECT_EQ(MarkLabels().size(), file.marks);
        EXPECT_EQ(CHT_ReplayName(0), file.names[0]);
        EXPECT_EQ(CHT_ReplayName(1), file.names[1]);
        EXPECT_EQ(WayText(1), file.texts[0]);
        EXPECT_EQ(WayText(2), file.texts[1]);
        EXPECT_EQ(Stat(1, 1), file.samples ? std::to_string(file.samples) : "");
        // Stepping through whatever was read stays within it.
        FChart->SBReplayStart->click();
        FChart->SBReplayPrev->click();
        FChart->SBReplayNext->click();
        FChart->SBReplayEnd->click();
        EXPECT_EQ(Position(), file.samples ? static_cast<int>(file.samples) - 1 : 0);
        FChart->SBClose->click();
    }
}

// The parse-error box says something in every table, the Russian one included; a table that left the text empty
// would show a blank box, so such a text comes from English.
TEST_F(Replay, TheParseErrorBoxShowsATextInEveryLanguage) {
    const std::string header = "Time;Speed;Load\rTime;O-0D-0;O-04-0\rsec;km/h;%\r";
    const std::map<std::string, std::string> expected{{"en", "File parsing error! "},
                                                      {"fr", "Erreur lors de l'analyse du fichier ! "},
                                                      {"sv", "Fel vid tolkning av filen! "},
                                                      {"da", "Fejl ved indlæsning af filen! "},
                                                      {"nl", "Fout bij het inlezen van het bestand! "},
                                                      {"no", "Feil ved lesing av filen! "},
                                                      {"de", "Fehler beim Lesen der Datei! "},
                                                      {"es", "¡Error al analizar el archivo! "},
                                                      {"it", "Errore durante l'analisi del file! "},
                                                      {"fi", "Virhe tiedoston jäsentämisessä! "},
                                                      {"pt", "Erro ao interpretar o arquivo! "},
                                                      {"pl", "Błąd analizy pliku! "},
                                                      {"ru", "Ошибка разбора файла! "}};
    for (const auto& [code, text] : expected) {
        SCOPED_TRACE(code);
        TR_ForceLanguageTable(code);
        ASSERT_EQ(TR_GetText(0), code);
        dialogs.messages.clear();
        OpenBytes(header + "0.0;10;1\r" + std::string(100'000, '7') + "\r");
        EXPECT_THAT(dialogs.Texts(), ElementsAre(text));
        FChart->SBClose->click();
    }
    TR_SetLanguage("en");
}

// A file of the CAN-signal mode has no header: a mark between its samples leaves the curve drawn before it.
TEST_F(Replay, ASignalRecordKeepsItsCurveAcrossAMark) {
    OpenBytes("0.100;1.25\r0.200;1.50\r<m> Mark1\r0.300;1.75\r");
    EXPECT_EQ(Curve(1), (std::vector<std::pair<double, double>>{{0.1f, 1.25}, {0.2f, 1.5}, {0.3f, 1.75}}));
    EXPECT_EQ(MarkLabels(), (std::vector<QString>{"1"}));
    EXPECT_EQ(WayText(1), "1.75 ");
}

TEST_F(Replay, TheStatisticsAreTimeWeighted) {
    OpenBytes("Time;A;B\rTime;a;b\rsec;-;x\r1;10.0;5\r3;20.0;5\r");
    // (10 x 1 + 20 x 2) / 3, with one decimal more than the first value.
    EXPECT_THAT(StatsRow(1), ElementsAre("2", "10.0", "20.0", "16.67"));
    EXPECT_THAT(StatsRow(2), ElementsAre("2", "5", "5", "5.0"));
    EXPECT_EQ(WayText(1), "20.0 "); // a unit "-" is shown as nothing
    EXPECT_EQ(WayText(2), "5 x");

    OpenBytes("Time;A\rTime;a\rsec;u\r2.0;5\r");
    EXPECT_THAT(StatsRow(1), ElementsAre("1", "5", "5", "5.0"));
    EXPECT_THAT(StatsRow(2), ElementsAre("", "", "", ""));
}

// The smallest and largest values are shown with the first value's decimals, whatever the later ones have.
TEST_F(Replay, TheRangeKeepsTheFirstValuesDecimals) {
    OpenBytes("Time;A\rTime;a\rsec;-\r1;10.0\r3;20.25\r5;5\r");
    EXPECT_EQ(Stat(1, 2), "5.0");
    EXPECT_EQ(Stat(1, 3), "20.3");
    OpenBytes("Time;A\rTime;a\rsec;-\r1;7\r3;2.75\r5;9.5\r");
    EXPECT_EQ(Stat(1, 2), "3");
    EXPECT_EQ(Stat(1, 3), "10");
}

TEST_F(Replay, AFileThatCannotBeOpenedIsReportedAndKeepsTheLiveView) {
    dialogs.filesToChoose.push_back(PathOf("missing.txt"));
    FChart->BBCHTOpen->click();
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Open file failed"));
    EXPECT_EQ(CHT_GetReplayFlag(), 0);
    EXPECT_FALSE(FChart->PReplay->isVisibleTo(FChart));

    // Cancelled: nothing happens. The dialog starts in the data folder, then in the last file's folder.
    dialogs.messages.clear();
    FChart->BBCHTOpen->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.fileRequests[0].folder, SYS_GetDataFolder());
    EXPECT_EQ(dialogs.fileRequests[0].filter, "Text file (*,txt)|*.TXT");
    EXPECT_EQ(dialogs.fileRequests[1].folder, PathOf(""));
}

struct CursorCase {
    double viewMin, viewMax;
    float time;
    std::uint8_t force;
    double wantMin, wantMax;
};

TEST_F(Replay, TheCursorKeepsTheViewAroundIt) {
    FChart->CBChartDuration->setCurrentIndex(2); // 30 s
    const std::vector<CursorCase> cases{
        {0, 30, 27.5F, 0, 0.5, 30.5}, // past the right band
        {0, 30, 26, 0, 0, 30},        // inside: the view stays
        {100, 130, 102, 0, 99, 129},  // stepping back into the left band
        {0, 30, 0, 1, -3, 27},        // the start, forced
        {100, 130, 120, 1, 93, 123},  // forced, inside: the cursor lands at 90 %
    };
    for (const CursorCase& c : cases) {
        FChart->Chart->SetRange(Axis::Bottom, c.viewMin, c.viewMax);
        CHT_DrawReplayCursor(c.time, c.force);
        EXPECT_NEAR(View().first, c.wantMin, 1e-4) << c.time;
        EXPECT_NEAR(View().second, c.wantMax, 1e-4) << c.time;
    }
    EXPECT_EQ(Series(ChartPlot::CursorSeries).color, QColor(Qt::black));
    FChart->CBChartBackColor->setCurrentIndex(1);
    CHT_DrawReplayCursor(5, 0);
    EXPECT_EQ(Series(ChartPlot::CursorSeries).color, QColor(Qt::white));

    // A new span in the replay view always moves the view.
    OpenBytes("Time;A\rTime;a\rsec;u\r0;1\r10;2\r20;3\r");
    FChart->SBReplayStart->click();
    FChart->SBReplayNext->click();
    FChart->CBChartDuration->setCurrentIndex(3); // 60 s
    EXPECT_NEAR(View().first, -44, 1e-4);        // 10 s lies more than 6 s after -3: at 90 %
    EXPECT_NEAR(View().second, 16, 1e-4);
    // The cursor follows the value axis without widening it.
    FChart->SBReplayEnd->click();
    FChart->Chart->Replot();
    const double height = FChart->Chart->Maximum(Axis::Left) - FChart->Chart->Minimum(Axis::Left);
    for (int step = 0; step < 5; ++step) {
        FChart->SBReplayStart->click();
        FChart->Chart->Replot();
        FChart->SBReplayEnd->click();
        FChart->Chart->Replot();
    }
    EXPECT_NEAR(FChart->Chart->Maximum(Axis::Left) - FChart->Chart->Minimum(Axis::Left), height, 1e-9);
}

// Pictures for a person to look at, when QUENVAR_SHOTS names a folder.
TEST_F(RecordedRun, Screenshot) {
    const QString folder = qEnvironmentVariable("QUENVAR_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    Record();
    FChartInfo->grab().save(folder + "/replay-result-window.png");
    FChartInfo->BBClose->click();
    ASSERT_TRUE(RunUntilIdle());
    Open(CHT_RecordFilePath());
    FChart->resize(1000, 560);
    FChart->SBReplayStart->click();
    for (int step = 0; step < 12; ++step)
        FChart->SBReplayNext->click();
    FChart->Chart->Replot();
    FChart->grab().save(folder + "/replay-view.png");
    FChart->PCChart->setCurrentWidget(FChart->TSChartReplay);
    FChart->grab().save(folder + "/replay-tab.png");
}

} // namespace
