/*
 * Builds a checklist of the registered ECUs and stores the headers of the ticked ones, one to
 * three, in the shared report configuration. Each showing rebuilds the list with all rows ticked,
 * so earlier choices are not kept. Next checks the number of ticks, writes the headers and their
 * count, closes the page and opens the section page, while Previous goes back to the vehicle page.
 */
#include "report/FRM_ReportEcus.h"

#include "core/dialogs.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "platform/widgets.h"
#include "report/FRM_ReportFtcs.h"
#include "report/FRM_ReportVehicle.h"
#include "report/report_data.h"
#include "report/report_wizard.h"
#include "ui/FRM_Main.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

// Turns null when the owner deletes the dialog, so RPT_ShowEcusPage then creates a new one instead
// of using a dead pointer.
QPointer<TFReportEcus> page;

QString Text(std::int32_t id) {
    return QString::fromStdString(TR_GetText(id));
}

} // namespace

TFReportEcus::TFReportEcus(QWidget* owner)
    : QDialog(owner), LTitle(PLT_Named<QLabel>("LTitle")), LVEcus(PLT_Named<QTreeWidget>("LVEcus")),
      BSelectAll(PLT_Named<QPushButton>("BSelectAll")), BSelectNone(PLT_Named<QPushButton>("BSelectNone")),
      BPrev(PLT_Named<QPushButton>("BPrev")), BNext(PLT_Named<QPushButton>("BNext")) {
    setObjectName("FReportEcus");
    RPT_LayOutListPage(*this, LTitle, LVEcus, BSelectAll, BSelectNone, BPrev, BNext);
    connect(BNext, &QPushButton::clicked, this, &TFReportEcus::BNextClick);
    connect(BPrev, &QPushButton::clicked, this, &TFReportEcus::BPrevClick);
    connect(BSelectAll, &QPushButton::clicked, this, &TFReportEcus::BSelectAllClick);
    connect(BSelectNone, &QPushButton::clicked, this, &TFReportEcus::BSelectNoneClick);
    FormCreate();
}

void TFReportEcus::FormCreate() {
    setWindowTitle(QString::fromStdString(TR_WindowTitle(TR_GetText(348)))); // "ECU list"
    LTitle->setText(Text(345));
    RPT_SetUpCheckList(LVEcus, 17, 93); // "Enabled", "ECUs"
    RPT_SetListPageButtonTexts(BSelectAll, BSelectNone, BPrev, BNext);
}

void TFReportEcus::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; rebuilding the list then would lose the user's ticks.
    if (!event->spontaneous())
        FormShow();
}

void TFReportEcus::FormShow() {
    LVEcus->clear();
    for (std::uint8_t i = 0; i < ECU_Count(); ++i) {
        const std::uint16_t header = ECU_Header(i);
        std::string text = TR_GetText(68) + " : " + ECU_HeaderText(header).substr(0, 5);
        if (const std::string name = ECU_Name(header, static_cast<std::uint32_t>(OBD_Protocol())); !name.empty())
            text += " - " + name;
        auto* item = new QTreeWidgetItem(LVEcus, {QString(), QString::fromStdString(text)});
        // The header is kept as item data because the visible text is shortened and translated,
        // and BNextClick needs the number itself.
        item->setData(1, Qt::UserRole, header);
        item->setCheckState(0, Qt::Checked);
    }
}

void TFReportEcus::BNextClick() {
    const int checked = RPT_CheckedCount(LVEcus);
    if (checked == 0 || checked > 3) {
        // "Select at least one calculator to generate the report", "You can select a maximum of 3 calculators"
        DLG_DisplayMsg(TR_GetText(346), TR_GetText(checked == 0 ? 230 : 231), DlgStyle::Error, DlgParent::Screen);
        return;
    }
    // An existing configuration is reused, since it already holds the vehicle details from the
    // previous page.
    auto config = RPT_Config();
    if (!config) {
        config = std::make_shared<TReportConfig>();
        RPT_SetConfig(config);
    }
    std::uint8_t n = 0;
    for (int row = 0; row < LVEcus->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = LVEcus->topLevelItem(row);
        // With rows 0 and 2 ticked, their headers go to slots 0 and 1 and n ends at 2. Slots from
        // EcuCount on may keep old headers and must not be read.
        if (item->checkState(0) == Qt::Checked && n < config->EcuHeader.size())
            config->EcuHeader[n++] = static_cast<std::uint16_t>(item->data(1, Qt::UserRole).toUInt());
    }
    config->EcuCount = n;
    close();
    RPT_ShowFtcsPage();
}

void TFReportEcus::BPrevClick() {
    close();
    RPT_ShowVehiclePage();
}

void TFReportEcus::BSelectAllClick() {
    RPT_CheckAll(LVEcus, true);
}

void TFReportEcus::BSelectNoneClick() {
    RPT_CheckAll(LVEcus, false);
}

void RPT_ShowEcusPage() {
    if (!page)
        page = new TFReportEcus(MainForm);
    RPT_ShowPage(*page);
}

TFReportEcus* RPT_EcusPage() {
    return page;
}
