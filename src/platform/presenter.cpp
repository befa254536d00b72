#include "platform/presenter.h"

#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeView>

namespace {

Presenter realPresenter;
Presenter* current = &realPresenter;

QMessageBox::Icon IconOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::WarningOkCancel:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

// Qt's own file dialog sizes its detail columns for short samples ("128.88 GB", "10/29/81 02:02PM") and opens
// narrower still, which cuts every size and date: each column gets the room of its widest likely text, and the
// dialog, once its parts have their sizes, the width that shows them all.
class FileColumnsFit : public QObject {
public:
    FileColumnsFit(QFileDialog& dialog, QTreeView& view) : QObject(&dialog), dialog(dialog), view(view) {
        QHeaderView* header = view.header();
        const QFontMetrics metrics(view.font());
        const QLocale locale = QLocale::system();
        // Name, size (a few bytes, or most of a gigabyte), type and date, as the dialog's model writes them.
        const QStringList samples[] = {
            {QString(32, 'n')},
            {locale.formattedDataSize(1023), locale.formattedDataSize(1000 * 1024 * 1024 - 1)},
            {"plain text document", "Folder"},
            {locale.toString(QDateTime(QDate(2026, 12, 29), QTime(23, 59, 59)), QLocale::ShortFormat)},
        };
        // Room for the cell's margins and the header's sort arrow.
        const int padding = metrics.horizontalAdvance("MMM");
        for (int column = 0; column < 4 && column < header->count(); ++column) {
            int width = metrics.horizontalAdvance(view.model()->headerData(column, Qt::Horizontal).toString());
            for (const QString& sample : samples[column])
                width = std::max(width, metrics.horizontalAdvance(sample));
            header->resizeSection(column, width + padding);
            columns += width + padding;
        }
        dialog.installEventFilter(this);
    }

protected:
    // At its showing, before it reaches the screen, the dialog's parts have their sizes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog && event->type() == QEvent::Show) {
            const int missing =
                columns + view.verticalScrollBar()->sizeHint().width() + 2 * view.frameWidth() - view.width();
            // Its size alone: the dialog centres itself on its owner next, unless it has been moved.
            if (missing > 0)
                dialog.resize(dialog.width() + missing, dialog.height());
            PLT_KeepOnMainScreen(dialog);
            dialog.removeEventFilter(this);
        }
        return false;
    }

private:
    QFileDialog& dialog;
    QTreeView& view;
    int columns = 0;
};

void FitFileColumns(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    if (auto* view = dialog.findChild<QTreeView*>("treeView"); view && view->model())
        new FileColumnsFit(dialog, *view);
}

} // namespace

void Presenter::ShowModal(QDialog& dialog) {
    dialog.exec();
}

bool Presenter::ShowMessageBox(const MessageBox& box) {
    QMessageBox window(IconOf(box.kind), ToQt(box.caption), ToQt(box.text).remove('\r'), QMessageBox::Ok,
                       PLT_OwnerWindow());
    window.setTextFormat(Qt::PlainText);
    window.button(QMessageBox::Ok)->setText(ToQt(box.okCaption));
    if (box.kind == BoxKind::OkCancel || box.kind == BoxKind::WarningOkCancel)
        window.addButton(QMessageBox::Cancel)->setText(ToQt(box.cancelCaption));
    return window.exec() == QMessageBox::Ok;
}

std::optional<std::string> Presenter::ChooseFile(const FileRequest& request) {
    QFileDialog dialog(PLT_OwnerWindow(), {}, ToQt(request.folder), ToQt(PLT_NameFilter(request.filter)));
    dialog.setAcceptMode(request.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(ToQt(request.fileName));
    FitFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

std::optional<std::uint32_t> Presenter::ChooseColor(std::uint32_t initial) {
    const QColor color = QColorDialog::getColor(PLT_Color(initial), PLT_OwnerWindow());
    if (!color.isValid())
        return std::nullopt;
    return color.blue() << 16 | color.green() << 8 | color.red();
}

bool Presenter::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(ToQt(url)));
}

bool Presenter::StartProgram(const std::string& program, const std::string& argument) {
    QProcess process;
    process.setProgram(ToQt(program));
    if (!argument.empty())
        process.setArguments({ToQt(argument)});
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

Presenter& PLT_Presenter() {
    return *current;
}

void PLT_SetPresenter(Presenter* presenter) {
    current = presenter ? presenter : &realPresenter;
}

std::string PLT_NameFilter(const std::string& filter) {
    const QString text = ToQt(filter);
    const QString description = text.section('|', 0, 0).remove(QRegularExpression(R"(\s*\([^()]*\)\s*$)"));
    const QString pattern = text.section('|', 1).remove(' ');
    // Both cases are listed because some desktops' own file dialogs match them exactly.
    const QString patterns = pattern == "*.*" || pattern.isEmpty() ? "*" : pattern.toLower() + ' ' + pattern.toUpper();
    return (description + " (" + patterns + ')').toStdString();
}
