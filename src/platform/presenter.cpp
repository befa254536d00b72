#include "platform/presenter.h"

#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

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
