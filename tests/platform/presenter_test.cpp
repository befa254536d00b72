/*
 * Drives the presenter's Qt dialogs from inside their own modal loops. A zero-delay timer is armed
 * first, the blocking call then runs the loop that fires it, and the callback finds the dialog as
 * the active modal widget, checks it and closes it. A flag set in the callback is tested after the
 * call returns, so a dialog that never opened can't pass unnoticed. The name filter conversion
 * needs no dialog and is checked directly.
 */
#include "platform/presenter.h"
#include "support/core_fixture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

TEST(Presenter, FiltersMatchInEitherCase) {
    // The mask after the bar decides, not the one in the label: "*,txt" is dropped, and *.TXT
    // gives both spellings, lower case first.
    EXPECT_EQ(PLT_NameFilter("Text file (*,txt)|*.TXT"), "Text file (*.txt *.TXT)");
    EXPECT_EQ(PLT_NameFilter("Fichier image (*.*)|*.*"), "Fichier image (*)");
}

TEST(Presenter, EscapeAnswersCancelAndEnterOk) {
    for (const auto& [key, answer] : {std::pair{Qt::Key_Escape, false}, {Qt::Key_Return, true}}) {
        bool pressed = false;
        const QObject scope; // no key is pressed after this turn of the loop
        QTimer::singleShot(0, &scope, [key, &pressed] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(box);
            QTest::keyClick(box, key);
            pressed = true;
        });
        EXPECT_EQ(PLT_Presenter().ShowMessageBox({"Caption", "Sure?", BoxKind::OkCancel, "OK", "Cancel"}), answer);
        EXPECT_TRUE(pressed) << "the box was never shown to take the key";
    }
}

// Each file's name, size, type and date are shown whole, side by side, without scrolling, wherever the dialog is
// opened for reading or writing.
TEST(Presenter, TheFileDialogShowsEveryColumnWhole) {
    const QTemporaryDir folder;
    for (const auto& [name, bytes] : {std::pair{"a_long_record_name_of_a_drive.txt", 3456789}, {"short.txt", 222}}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, '0'));
    }
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "saving" : "opening");
        bool looked = false; // the checks below run only in the dialog's own loop
        // Goes at the end of each turn and takes an unfired timer with it, as the callback holds
        // references to this turn's locals.
        const QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            looked = true;
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            auto* view = dialog->findChild<QTreeView*>("treeView");
            // Qt's own dialog shows this tree only in its detail view, so list mode fails here.
            ASSERT_TRUE(view && view->isVisible());
            const auto* model = qobject_cast<const QFileSystemModel*>(view->model());
            const QModelIndex root = view->rootIndex();
            // QFileSystemModel fills its rows in the background; measured too early, the columns
            // would be compared with their headings alone.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }));
            // The dialog's columns are name, size, type and date.
            const QHeaderView* header = view->header();
            int columns = 0;
            for (int column = 0; column < 4; ++column) {
                int widest =
                    view->fontMetrics().horizontalAdvance(model->headerData(column, Qt::Horizontal).toString());
                for (int row = 0; row < model->rowCount(root); ++row)
                    widest = std::max(widest, view->fontMetrics().horizontalAdvance(
                                                  model->index(row, column, root).data().toString()));
                // Strictly wider, because a cell needs margins around its text.
                EXPECT_GT(header->sectionSize(column), widest) << column;
                columns += header->sectionSize(column);
            }
            EXPECT_LE(columns, view->viewport()->width()) << "no column is scrolled out of sight";
            // Ends the modal loop, so that ChooseFile returns with no file chosen.
            dialog->reject();
        });
        EXPECT_EQ(PLT_Presenter().ChooseFile({saving, folder.path().toStdString(), "", "Text file|*.txt"}),
                  std::nullopt);
        EXPECT_TRUE(looked) << "the dialog never opened";
    }
}

} // namespace
