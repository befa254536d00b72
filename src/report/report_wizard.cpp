#include "report/report_wizard.h"

#include "core/environment.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/widgets.h"

#include <QDialog>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

IniFile RPT_PrefsFile() {
    return IniFile(UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini"));
}

void RPT_ShowPage(QDialog& page) {
    if (QWidget* owner = PLT_OwnerWindow()) {
        const QRect frame = owner->frameGeometry();
        page.move(frame.center() - QPoint(page.width() / 2, page.height() / 2));
    }
    page.show();
}

void RPT_SetUpCheckList(QTreeWidget* list, int firstTitle, int secondTitle) {
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    list->setHeaderLabels(
        {QString::fromStdString(TR_GetText(firstTitle)), QString::fromStdString(TR_GetText(secondTitle))});
    list->header()->setStretchLastSection(true);
    // The design width, or the caption's where a language's word for "Enabled" is longer.
    list->setColumnWidth(0, std::max(70, list->header()->sectionSizeHint(0)));
}

void RPT_CheckAll(QTreeWidget* list, bool checked) {
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        list->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

int RPT_CheckedCount(const QTreeWidget* list) {
    int count = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        count += list->topLevelItem(row)->checkState(0) == Qt::Checked;
    return count;
}
