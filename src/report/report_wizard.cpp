#include "report/report_wizard.h"

#include "core/environment.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/widgets.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

IniFile RPT_PrefsFile() {
    return IniFile(UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini"));
}

void RPT_ShowPage(QDialog& page) {
    // Before its first showing a page without a size of its own has not taken its layout's yet: take it now, as
    // showing would, so that the page is centred by the size it opens with.
    if (!page.isVisible() && !page.testAttribute(Qt::WA_Resized))
        page.adjustSize();
    if (QWidget* owner = PLT_OwnerWindow()) {
        const QRect frame = owner->frameGeometry();
        page.move(frame.center() - QPoint(page.width() / 2, page.height() / 2));
    }
    page.show();
}

void RPT_LayOutListPage(QDialog& page, QLabel* title, QTreeWidget* list, QPushButton* all, QPushButton* none,
                        QPushButton* previous, QPushButton* next) {
    page.setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    page.resize(420, 300);
    auto* choices = new QHBoxLayout;
    choices->addWidget(all);
    choices->addWidget(none);
    choices->addStretch();
    choices->addWidget(previous);
    choices->addWidget(next);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(title);
    layout->addWidget(list);
    layout->addLayout(choices);
}

void RPT_SetListPageButtonTexts(QPushButton* all, QPushButton* none, QPushButton* previous, QPushButton* next) {
    all->setText(QString::fromStdString(TR_GetText(47)));
    none->setText(QString::fromStdString(TR_GetText(48)));
    previous->setText(QString::fromStdString(TR_GetText(375)));
    next->setText(QString::fromStdString(TR_GetText(31)));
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
