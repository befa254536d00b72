#include "core/environment.h"
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "support/app_fixture.h"
#include "tasks/diag_history.h"
#include "tasks/diag_record.h"
#include "tasks/dtc_task.h"
#include "tasks/refused_writes.h"
#include "ui/FRM_DiagLoadRecord.h"
#include "ui/FRM_DiagSaveRecord.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

StringList Grid(const QTableWidget* grid) {
    StringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* name = grid->item(row, 0);
        const QTableWidgetItem* state = grid->item(row, 1);
        rows.push_back((name ? name->text() : "").toStdString() + ": " + (state ? state->text() : "").toStdString() +
                       (state ? " " + state->foreground().color().name().toStdString() : ""));
    }
    return rows;
}

struct SavedDiagnoses : AppFixture {
    SavedDiagnoses() {
        afterEachTick.push_back([this] {
            readsEnded += EVQ_Current() == EV_DtcReadEnded;
            saveAnswers += EVQ_Current() == EV_DiagnosisSaved;
            replies += EVQ_Current() == EV_Reply;
        });
        dialogs.WhenShown("FSelectMake", [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); });
        NameWith("Golf – café [1] = x");
    }

    void Connect() {
        ASSERT_TRUE(ConnectToSimulation(10));
        dialogs.messages.clear();
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    }

    void Read() {
        const int ended = readsEnded;
        Click("BBReadDTC");
        ASSERT_TRUE(RunUntil([&] { return readsEnded > ended; }));
    }

    // The name the user types in the name box; Cancel when none.
    void NameWith(std::optional<std::string> name) {
        dialogs.WhenShown("FDiagSaveRecord", [name](QDialog& box) {
            if (!name) {
                Find<QPushButton>(box, "BCancel")->click();
                return;
            }
            Find<QLineEdit>(box, "ERecordName")->setText(QString::fromStdString(*name));
            Find<QPushButton>(box, "BOK")->click();
        });
    }

    void Save() {
        const int answers = saveAnswers;
        Click("BBSaveDtc");
        ASSERT_TRUE(RunUntil([&] { return saveAnswers > answers; }));
    }

    // Opens the saved diagnosis of that row through the list window.
    void Open(int row) {
        dialogs.onForm["FLoadDiag"] = [row](QDialog& window) {
            auto* list = Find<QTreeWidget>(window, "LVRecord");
            list->setCurrentItem(list->topLevelItem(row));
            Find<QPushButton>(window, "BOK")->click();
        };
        Click("BBReloadDtc");
        RunTicks(3);
    }

    // The lamp's picture as it is drawn: fitted into its label, or cut at the label's edge.
    std::string LampPicture() const {
        const QPixmap picture = form->IMil->pixmap();
        const QSizeF size = picture.deviceIndependentSize();
        const QSize frame = form->IMil->size();
        return std::to_string(qRound(size.width())) + "x" + std::to_string(qRound(size.height())) +
               (size.width() <= frame.width() && size.height() <= frame.height() ? " inside" : " cut");
    }

    // What the Diagnostic tab shows, the description of every code included.
    StringList Tab() {
        StringList shown{"lamp " + std::to_string(SCR_GetMilImage()) + " " + LampPicture(),
                         Find<QLabel>(*form, "LMILStatusRes")->text().toStdString(),
                         SCR_GetDtcConfirmed(),
                         SCR_GetDtcPending(),
                         SCR_GetMilDistance(),
                         SCR_GetMilDuration(),
                         SCR_IsPid41TabVisible() ? "this cycle shown" : "this cycle hidden"};
        // A hidden page shows nothing, and nothing of it is kept.
        for (const StringList& grid :
             {Grid(form->SGPID01), SCR_IsPid41TabVisible() ? Grid(form->SGPID41) : StringList{}})
            shown.insert(shown.end(), grid.begin(), grid.end());
        auto* codes = Find<QListWidget>(*form, "LBCode");
        for (int row = 0; row < codes->count(); ++row) {
            codes->setCurrentRow(row);
            RunTicks(2);
            shown.push_back(codes->item(row)->text().toStdString() + ": " +
                            Find<QTextEdit>(*form, "REDtcDesc")->toPlainText().toStdString());
        }
        return shown;
    }

    int readsEnded = 0;
    int saveAnswers = 0;
    int replies = 0;
};

TEST_F(SavedDiagnoses, ADiagnosisComesBackAfterARestartAsItWasShown) {
    Connect();
    PREFS_SetMode2WithMode3(true);
    Read();
    ASSERT_EQ(DTCT_FreezeTexts().size(), 2u);
    const StringList before = Tab();
    ASSERT_THAT(before, Contains(HasSubstr("Engine state when the fault(s) appeared")));
    EXPECT_EQ(before[0], "lamp 1 85x63 inside");

    replies = 0;
    Save();
    EXPECT_EQ(replies, 0) << "the record's own step was taken for a reply";
    HIST_LoadList();
    ASSERT_EQ(HIST_Records().size(), 1u);
    EXPECT_EQ(HIST_Records()[0].name, "Golf – café [1] = x");

    Restart();
    EXPECT_THAT(Find<QListWidget>(*form, "LBCode")->count(), 0);
    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    Open(0);
    EXPECT_EQ(Tab(), before);
    EXPECT_THAT(dialogs.messages, IsEmpty());

    // A second round keeps it too: no blank creeps into a caption.
    Save();
    Restart();
    Open(1);
    EXPECT_EQ(Tab(), before);
}

TEST_F(SavedDiagnoses, TheThisCycleGridComesBackWithItsTitlesOrHidden) {
    Connect();
    Read();
    // The simulated car has a compression-ignition engine; a spark-ignition one and a hidden page as well.
    DTCT_SetSparkMonitorTitles();
    for (std::int16_t row = 0; row < 10; ++row)
        SCR_Pid41SetCell(1, row, TR_GetText(row % 3 == 0 ? 33 : row % 3 == 1 ? 144 : 145));
    const StringList spark = Tab();
    Save();
    SCR_SetPid41TabVisible(false);
    const StringList hidden = Tab();
    Save();

    Restart();
    Open(0);
    EXPECT_EQ(Tab(), spark);
    EXPECT_EQ(Grid(form->SGPID41)[9], "EGR and/or VVT system: not supported #000000");
    Open(1);
    EXPECT_EQ(Tab(), hidden);
    EXPECT_FALSE(SCR_IsPid41TabVisible());
}

TEST_F(SavedDiagnoses, AnEmptyTabIsReadFirstOrNothingIsSaved) {
    // Cancel in the question: nothing saved, and the answer still comes.
    dialogs.confirm = false;
    Save();
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Would you like reading trouble codes before saving?"));
    EXPECT_EQ(HIST_CountRecords(), 0u);

    // OK without a link: the read is refused, nothing saved.
    dialogs.confirm = true;
    dialogs.messages.clear();
    Save();
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre("Would you like reading trouble codes before saving?", "Interface not connected"));
    EXPECT_EQ(HIST_CountRecords(), 0u);

    // OK with a link: the codes are read, then saved.
    Connect();
    Save();
    HIST_LoadList();
    ASSERT_EQ(HIST_Records().size(), 1u);
    EXPECT_EQ(HIST_Records()[0].codes, DREC_DtcListText());
    EXPECT_EQ(HIST_Records()[0].codes, "01000000|01100000|");
}

TEST_F(SavedDiagnoses, TheClearGoesOnWhateverTheSaveDoes) {
    Connect();
    Read();
    PREFS_SetSaveDiagBeforeErase(true);
    // Cancel in the name box: nothing saved, the clear goes on at once.
    NameWith(std::nullopt);
    Click("BBClear");
    // Well before the trouble-code task would stop waiting.
    EXPECT_TRUE(RunUntil(
        [&] {
            return !dialogs.messages.empty() && dialogs.messages.back().text == "Trouble codes successfully deleted";
        },
        DTCT_SaveWaitTicks * 10 / 2));
    EXPECT_EQ(HIST_CountRecords(), 0u);

    // A request that comes while a save is under way is answered at once, and the save still answers its own.
    RunTicks(300);
    TakeEvents();
    dialogs.forms.clear();
    saveAnswers = 0;
    EVQ_Post(EV_SaveDiagnosis);
    EVQ_Post(EV_SaveDiagnosis);
    RunTicks(10);
    EXPECT_EQ(saveAnswers, 2);
    EXPECT_THAT(dialogs.forms, ElementsAre("FDiagSaveRecord"));
}

TEST_F(SavedDiagnoses, AFailedSaveShowsOneMessageAndKeepsTheOldFile) {
    Connect();
    Read();
    Save();
    const std::string before = ReadFile(HIST_FileName());
    dialogs.messages.clear();
    {
        const RefusedWrites readOnly(SYS_GetPrefsFolder());
        Save();
    }
    EXPECT_EQ(ReadFile(HIST_FileName()), before);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_THAT(dialogs.messages[0].text, HasSubstr("This file could not be saved:\n" + HIST_FileName()));
}

TEST_F(SavedDiagnoses, DamagedRecordsShowWhatTheyHold) {
    TDRM_DiagRecord record;
    record.milImage = 77;
    record.monitors = "1|1|0|";
    record.thisCycleShown = true;
    record.monitorsThisCycle = "1|";
    std::string codes = "zz|0143|";
    for (int i = 0; i < 70; ++i)
        codes += "01000000|";
    record.codes = codes;
    record.lines = {"frame"};
    DREC_ShowRecord(record);
    EXPECT_EQ(SCR_GetMilImage(), 2);
    EXPECT_EQ(Find<QListWidget>(*form, "LBCode")->count(), 60);
    EXPECT_EQ(Grid(form->SGPID01)[0], "Misfire: Completed #008000");
    EXPECT_EQ(Grid(form->SGPID01)[1], "Fuel system:  #000000"); // too short a text: left empty
    EXPECT_EQ(Grid(form->SGPID41)[3], "Catalyst:  #000000");

    DREC_ShowRecord(TDRM_DiagRecord());
    EXPECT_THAT(Tab(), Contains(HasSubstr("P0000")));
}

} // namespace
