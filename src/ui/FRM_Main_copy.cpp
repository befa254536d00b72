// The copy menu of the result lists: a value, or a whole row, onto the clipboard.
#include "core/system_utils.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "ui/main_controls.h"

namespace {

// Sub-item n is column n + 1; the captions are in column 0.
QString SubItem(const QTreeWidgetItem* row, int n) {
    return row->text(n + 1);
}

QString CellText(const QTreeWidget* list, const QTreeWidgetItem* row) {
    const QString name = list->objectName();
    if (name == "LVFreeze" || name == "LVSensors" || name == "LVInfosDetails")
        return SubItem(row, 1) + ' ' + SubItem(row, 2); // value and unit
    if (name == "LVO2Sensors")
        return SubItem(row, 1) + ' ' + SubItem(row, 4);
    if (name == "LVOBDMID")
        return SubItem(row, 2) + ' ' + SubItem(row, 5);
    if (name == "LVInfos")
        return SubItem(row, 1);
    return SubItem(row, 0);
}

QString LineText(const QTreeWidget* list, const QTreeWidgetItem* row) {
    QString line = row->text(0);
    for (int column = 1; column < list->columnCount(); ++column)
        line += ' ' + row->text(column);
    return line;
}

// The caption carries the text between double quotes, which the text itself therefore never holds. An ampersand is
// doubled so that the menu shows it rather than taking it for a shortcut.
QString Caption(QString text) {
    text.replace('"', '\'').replace('&', "&&");
    return ToQt(TR_GetText(44)) + " \"" + text + '"'; // "Copy"
}

void CopyFromCaption(const QMenu* menu, int entry) {
    const QList<QAction*> items = menu->actions();
    if (entry >= items.size())
        return;
    const QString caption = items[entry]->text();
    const qsizetype quote = caption.indexOf('"');
    if (quote < 0)
        return;
    QString text = caption.mid(quote + 1, caption.size() - quote - 2);
    SYS_CopyToClipboard(text.replace("&&", "&").toStdString());
}

} // namespace

void TMainForm::PMCopyPopup(QWidget* component) {
    auto* list = qobject_cast<QTreeWidget*>(component);
    if (!list)
        return;
    for (QAction* item : PMCopy->actions())
        delete item;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* row = selected.contains(list->currentItem()) ? list->currentItem() : selected.first();
    QAction* cell = PMCopy->addAction(Caption(CellText(list, row)));
    cell->setObjectName("CopyCell");
    connect(cell, &QAction::triggered, this, &TMainForm::CopyCellClick);
    QAction* line = PMCopy->addAction(Caption(LineText(list, row)));
    line->setObjectName("CopyLine");
    connect(line, &QAction::triggered, this, &TMainForm::CopyLineClick);
}

void TMainForm::CopyCellClick() {
    CopyFromCaption(PMCopy, 0);
}

void TMainForm::CopyLineClick() {
    CopyFromCaption(PMCopy, 1);
}
