/*
 * Drives the list of saved diagnostics and the box that asks for a record's name, as a user would.
 * Both windows are modal, so a test first stores a handler in `dialogs.onForm` and then opens the
 * window, which runs the handler while it is up. Renaming opens the name box from inside the
 * list's handler, so the box's handler has to be in place before the list is shown. Results are
 * checked in the rows of the window, in the history records or its file, and in the preferences.
 */
#include "core/environment.h"
#include "platform/ini_file.h"
#include "support/app_fixture.h"
#include "tasks/diag_history.h"
#include "ui/FRM_DiagLoadRecord.h"
#include "ui/FRM_DiagSaveRecord.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

struct DiagnosisWindows : AppFixture {
    // The assertion returns from this helper alone: after a failed write the test goes on, without
    // the record.
    static void Saved(const std::string& name) {
        TDRM_DiagRecord record;
        record.name = name;
        record.date = "03/05/2024 14:02";
        ASSERT_EQ(HIST_WriteRecord(record, false), HistResult::Ok);
    }

    // Shows the list window, lets `user` act in it, and gives its rows as they were then.
    StringList ShowList(const std::function<void(TFLoadDiag&)>& user = {}) {
        StringList rows;
        dialogs.onForm["FLoadDiag"] = [&](QDialog& dialog) {
            auto& window = static_cast<TFLoadDiag&>(dialog);
            if (user)
                user(window);
            // The rows are read after `user` has acted, so deletions and renames made in the
            // window are included. If the window never opens, the result is empty and differs even
            // from the notice's row.
            for (int row = 0; row < window.LVRecord->topLevelItemCount(); ++row) {
                const QTreeWidgetItem* item = window.LVRecord->topLevelItem(row);
                rows.push_back(item->text(0).toStdString() + " | " + item->text(1).toStdString());
            }
        };
        LDIAG_ShowModal();
        return rows;
    }

    static void Select(TFLoadDiag& window, int row) {
        window.LVRecord->setCurrentItem(window.LVRecord->topLevelItem(row));
    }

    // `typed` is copied into the handler, which runs later, when the name box opens, and so
    // outlives this call's argument.
    void RenameTo(const std::string& typed) {
        dialogs.onForm["FDiagSaveRecord"] = [typed](QDialog& box) {
            Find<QLineEdit>(box, "ERecordName")->setText(QString::fromStdString(typed));
            Find<QPushButton>(box, "BOK")->click();
        };
    }
};

TEST_F(DiagnosisWindows, TheListRemembersItsSizeAndSaysWhenItIsEmpty) {
    EXPECT_THAT(ShowList([](TFLoadDiag& window) {
                    EXPECT_EQ(window.size(), QSize(421, 337));
                    EXPECT_EQ(window.LVRecord->columnWidth(0), 200);
                    EXPECT_EQ(window.LVRecord->columnWidth(1), 150);
                    EXPECT_EQ(window.windowTitle(), "Review a diagnostic");
                    EXPECT_EQ(window.BOK->text(), "Open");
                    // The new size and column width must be kept when the window closes; the
                    // second showing below starts from them.
                    window.resize(500, 400);
                    window.LVRecord->setColumnWidth(0, 250);
                    // Nothing to open, delete or rename on the notice's row.
                    Select(window, 0);
                    window.BOKClick();
                    window.BDeleteClick();
                    window.RenameRecordClick();
                }),
                ElementsAre("No recording | "));
    // Had Rename acted on the notice's row, the name box would be listed here as well; had Delete
    // acted, its question would be among the messages.
    EXPECT_THAT(dialogs.forms, ElementsAre("FLoadDiag"));
    EXPECT_THAT(dialogs.messages, IsEmpty());
    ShowList([](TFLoadDiag& window) {
        EXPECT_EQ(window.size(), QSize(500, 400));
        EXPECT_EQ(window.LVRecord->columnWidth(0), 250);
    });
    // The default of 0 makes a missing key fail the check.
    EXPECT_EQ(IniFile(UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini")).ReadInteger("LoadDiag", "FW", 0), 500);
}

TEST_F(DiagnosisWindows, DeleteAsksFirstAndRenameTakesTheNewName) {
    for (const char* name : {"first", "second"})
        Saved(name);
    // The answer given to the confirmation question: refused here, so both rows stay, and accepted
    // further down.
    dialogs.confirm = false;
    EXPECT_THAT(ShowList([](TFLoadDiag& window) {
                    Select(window, 0);
                    window.BDeleteClick();
                }),
                ElementsAre("first | 03/05/2024 14:02", "second | 03/05/2024 14:02"));
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Please confirm delete"));

    dialogs.confirm = true;
    RenameTo("   ");
    EXPECT_THAT(ShowList([](TFLoadDiag& window) {
                    Select(window, 1);
                    window.RenameRecordClick(); // a blank name is no name: the old one stays
                    Select(window, 0);
                    window.BDeleteClick();
                }),
                ElementsAre("second | 03/05/2024 14:02"));
    // Loads the records again, so that the check does not rest on the window's rows alone.
    HIST_LoadList();
    // Stops the test on a wrong count, since the next line reads element 0.
    ASSERT_EQ(HIST_Records().size(), 1u);
    EXPECT_EQ(HIST_Records()[0].name, "second");

    dialogs.onForm["FDiagSaveRecord"] = [](QDialog& box) { Find<QPushButton>(box, "BCancel")->click(); };
    EXPECT_THAT(ShowList([](TFLoadDiag& window) {
                    Select(window, 0);
                    window.RenameRecordClick(); // Cancel keeps the name
                    // Deletes through the context menu's action instead of the button; the
                    // confirmation is still answered with yes.
                    Find<QMenu>(window, "PMRecord")->findChild<QAction*>("DeleteRecord")->trigger();
                }),
                ElementsAre("No recording | "));
}

// A record needs a name that can be told apart in the list: while the box is empty or blank, OK is disabled and does
// nothing, and nothing reaches the file, neither for a new record nor for a rename.
TEST_F(DiagnosisWindows, AnEmptyOrBlankNameIsNotTaken) {
    Saved("kept");
    // Taken once, before the loop. The refused names must therefore come first in the table: the
    // accepted ones rename the record and change the file.
    const std::string before = ReadFile(HIST_FileName());
    const struct {
        const char* typed;
        bool taken;
        const char* name;
    } cases[] = {
        {"", false, ""},      {" ", false, ""}, {"   ", false, ""},
        {"\t \t", false, ""}, {"a", true, "a"}, {"  Golf  ", true, "Golf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        // Starts as the opposite of what is expected, so the check fails if the handler never
        // runs.
        bool enabled = !c.taken;
        bool open = false;
        dialogs.onForm["FDiagSaveRecord"] = [&](QDialog& box) {
            Find<QLineEdit>(box, "ERecordName")->setText(QString::fromStdString(c.typed));
            enabled = Find<QPushButton>(box, "BOK")->isEnabled();
            static_cast<TFDiagSaveRecord&>(box).BOKClick(); // also when the button is disabled
            open = box.isVisible();
        };
        // A refused name gives an empty string, not the old name, and an accepted one loses its
        // outer blanks: "  Golf  " comes back as "Golf".
        EXPECT_EQ(DSREC_AskRecordName("old name"), c.name);
        EXPECT_EQ(enabled, c.taken);
        EXPECT_EQ(open, !c.taken);

        // The handler set above is still in place and types the same text, this time for a rename
        // started from the list.
        ShowList([](TFLoadDiag& window) {
            Select(window, 0);
            window.RenameRecordClick();
        });
        if (!c.taken) {
            EXPECT_EQ(ReadFile(HIST_FileName()), before);
        }
    }
    // The box opens with its OK disabled when it has no name yet, as for a new record.
    dialogs.onForm["FDiagSaveRecord"] = [](QDialog& box) {
        EXPECT_FALSE(Find<QPushButton>(box, "BOK")->isEnabled());
        Find<QLineEdit>(box, "ERecordName")->setText("x");
        EXPECT_TRUE(Find<QPushButton>(box, "BOK")->isEnabled());
        Find<QLineEdit>(box, "ERecordName")->setText(" ");
        EXPECT_FALSE(Find<QPushButton>(box, "BOK")->isEnabled());
    };
    // "x" was acceptable for a moment, but OK was never pressed, so nothing is returned. The same
    // holds for "named" below, although the box opened with OK enabled.
    EXPECT_EQ(DSREC_AskRecordName(""), "");
    dialogs.onForm["FDiagSaveRecord"] = [](QDialog& box) { EXPECT_TRUE(Find<QPushButton>(box, "BOK")->isEnabled()); };
    EXPECT_EQ(DSREC_AskRecordName("named"), "");
}

// Pictures for a person to look at, when QUENVAR_SHOTS names a folder.
TEST_F(DiagnosisWindows, Screenshot) {
    const QString folder = qEnvironmentVariable("QUENVAR_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    Saved("Golf IV 1.9 TDI – before the garage");
    Saved("Clio [client 42] = second visit");
    ShowList([&](TFLoadDiag& window) {
        Select(window, 1);
        window.grab().save(folder + "/history-list.png");
    });
    // Has to be set before the list is shown again, because the rename there opens this box. OK is
    // not pressed, so the typed text serves the picture alone.
    dialogs.onForm["FDiagSaveRecord"] = [&](QDialog& box) {
        Find<QLineEdit>(box, "ERecordName")->setText("Clio, second visit");
        box.grab().save(folder + "/history-name-box.png");
    };
    ShowList([](TFLoadDiag& window) {
        Select(window, 1);
        window.RenameRecordClick();
    });
}

} // namespace
