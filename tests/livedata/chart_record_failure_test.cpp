// A chart run whose record file cannot be made or written: the user is told once a run, with the message of every
// failed save in the language in use, and the result window counts only what the file holds.
#include "chart_fixture.h"

#include "platform/files.h"
#include "support/table_texts.h"

#include <csignal>
#include <sys/resource.h>

namespace {

const PinnedTexts& Pinned = SaveFailureTexts;

// Engine speed and vehicle speed in one request, 800 rpm and 50 km/h.
struct TwoOnCan : CanChart {
    TwoOnCan() {
        adapter.replies["010C0D"] = "7E8 06 41 0C 0C 80 0D 32";
        ChooseKey(0, "O-0C-0");
        ChooseKey(1, "O-0D-0");
    }

    // Runs until `samples` replies were processed, stops, and reads the result window's duration row as it was shown.
    std::string Run(std::uint32_t samples) {
        std::string duration;
        FChart->BChartStart->click();
        RunTicks(2); // the run starts, its count from 0
        EXPECT_TRUE(RunUntil([&] { return CHT_MeasureCount() >= samples; }));
        FChart->BChartMark->click();
        FChart->BChartStop->click();
        EXPECT_TRUE(RunUntil([&] {
            if (FChartInfo->isVisible()) {
                duration = FChartInfo->SGStatsChart->item(0, 1)->text().toStdString();
                saveOffered = FChartInfo->BBSaveRecord->isEnabled();
                FChartInfo->BBClose->click();
            }
            return CHT_State() == 1;
        }));
        return duration;
    }

    bool saveOffered = false;
};

TEST_F(TwoOnCan, ARecordThatCannotBeMadeOrWrittenIsToldOnceARunAndNotCounted) {
    const struct {
        const char* what;
        const char* language;
        bool openFails;
        int writesTaken; // then every write fails
        StringList onDisk;
        std::uint32_t counted;
    } cases[] = {
        {"cannot be made", "de", true, 0, {"an earlier run"}, 0},
        {"full after the first line", "fr", false, 1, {"Temps;Régime moteur;Vitesse du véhicule"}, 0},
        {"full after two samples",
         "en",
         false,
         5,
         {"Time;Engine RPM;Vehicle speed", "Time;O-0C-0;O-0D-0", "sec;rpm;km/h", "*;800.00;50", "*;800.00;50"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TR_ForceLanguageTable(c.language);
        const std::string record = CHT_RecordFilePath(); // its name follows the language
        const std::string expected =
            TableText(Pinned, c.language, 1738) + "\n" + record + "\n" + TableText(Pinned, c.language, 1739);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            WriteFile(record, "an earlier run\r");
            dialogs.messages.clear();
            int writes = 0;
            PLT_SetFileFault([&](FileStep step, const std::string& path) {
                if (path != record)
                    return false;
                return step == FileStep::Open ? c.openFails : step == FileStep::Write && ++writes > c.writesTaken;
            });
            const std::string duration = Run(6);
            PLT_SetFileFault({});

            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].caption, TableText(Pinned, c.language, 178));
            EXPECT_EQ(dialogs.messages[0].text, expected);
            const StringList lines = RecordLines();
            ASSERT_EQ(lines.size(), c.onDisk.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (c.onDisk[i].starts_with('*'))
                    EXPECT_THAT(lines[i], testing::MatchesRegex("[0-9]+\\.[0-9]{3}" + c.onDisk[i].substr(1)));
                else
                    EXPECT_EQ(lines[i], c.onDisk[i]);
            }
            EXPECT_GE(CHT_MeasureCount(), 6u);
            EXPECT_EQ(duration, UTL_FormatFloat("0.00", CHT_ElapsedSeconds()) + " " + TR_GetText(709) + "  (" +
                                    std::to_string(c.counted) + " " + TR_GetText(607) + ")");
            // What is on the disk is not this run's when the file could not be made.
            EXPECT_EQ(saveOffered, !c.openFails);
        }
    }
}

// A disk that fills up takes part of a line: the record ends with the last whole line, which the result counts.
TEST_F(TwoOnCan, AFullDiskLeavesTheRecordEndingWithAWholeLine) {
    // The header (62 bytes) and three samples of 16 fit; the fourth only in part. Unlike permissions, this also stops
    // root.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const rlimit room{120, unlimited.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &room);
    const std::string duration = Run(6);
    setrlimit(RLIMIT_FSIZE, &unlimited);

    const std::string bytes = ReadFile(CHT_RecordFilePath());
    EXPECT_EQ(bytes.size(), 62u + 3 * 16);
    EXPECT_TRUE(bytes.ends_with(";800.00;50\r"));
    EXPECT_EQ(RecordLines().size(), 3u + 3);
    EXPECT_THAT(duration, testing::EndsWith("  (3 measure(s))"));
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre(StartsWith("This file could not be saved:\n" + CHT_RecordFilePath() + "\n")));
}

// On a healthy disk the result counts every sample, and nothing is said.
TEST_F(TwoOnCan, AWrittenRecordCountsEverySample) {
    TR_ForceLanguageTable("de");
    const std::string duration = Run(4);
    const StringList lines = RecordLines();
    ASSERT_EQ(lines.size(), 3 + CHT_MeasureCount() + 1); // the header, the samples and the mark
    EXPECT_EQ(lines.back(), "<m> Markierung1");
    EXPECT_THAT(duration, testing::EndsWith("  (" + std::to_string(CHT_MeasureCount()) + " Messung(en))"));
    EXPECT_TRUE(saveOffered);
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

} // namespace
