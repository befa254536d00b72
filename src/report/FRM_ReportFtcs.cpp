/*
 * Offers the report's sections as a checklist and turns the ticks into flags of the shared
 * configuration. The Sections table ties a row to its text, its settings key and its flag, and
 * both FormShow and BNextClick walk it in the same order. Ticks are loaded from the settings at
 * each showing and saved only by Next, so leaving with Previous drops the changes.
 */
#include "report/FRM_ReportFtcs.h"

#include "core/dialogs.h"
#include "core/translation.h"
#include "platform/widgets.h"
#include "report/FRM_ReportEcus.h"
#include "report/FRM_ReportGenerate.h"
#include "report/FRM_ReportVehicle.h"
#include "report/report_data.h"
#include "report/report_wizard.h"
#include "ui/FRM_Main.h"
#include "vehicle/ecu_registry.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

QPointer<TFReportFtcs> page;

QString Text(std::int32_t id) {
    return QString::fromStdString(TR_GetText(id));
}

// The rows in their order, each a section flag of the configuration and its key.
constexpr struct {
    std::int32_t text;
    const char* key;
    // A pointer to member, so that one loop can set the flag of each row in whichever
    // configuration is current.
    std::uint8_t TReportConfig::*flag;
} Sections[] = {
    {126, "IsStatutScanned", &TReportConfig::IsStatutScanned},
    {161, "IsDtcScanned", &TReportConfig::IsDtcScanned},
    {151, "IsFreezeScanned", &TReportConfig::IsFreezeScanned},
    {162, "IsPendingDtcScanned", &TReportConfig::IsPendingDtcScanned},
    {200, "IsMode5Scanned", &TReportConfig::IsMode5Scanned},
    {207, "IsMode5Picture", &TReportConfig::IsMode5Picture},
    {209, "IsMode6Scanned", &TReportConfig::IsMode6Scanned},
};

} // namespace

TFReportFtcs::TFReportFtcs(QWidget* owner)
    : QDialog(owner), LTitle(PLT_Named<QLabel>("LTitle")), LVFcts(PLT_Named<QTreeWidget>("LVFcts")),
      BSelectAll(PLT_Named<QPushButton>("BSelectAll")), BSelectNone(PLT_Named<QPushButton>("BSelectNone")),
      BPrev(PLT_Named<QPushButton>("BPrev")), BNext(PLT_Named<QPushButton>("BNext")) {
    setObjectName("FReportFtcs");
    RPT_LayOutListPage(*this, LTitle, LVFcts, BSelectAll, BSelectNone, BPrev, BNext);
    connect(BNext, &QPushButton::clicked, this, &TFReportFtcs::BNextClick);
    connect(BPrev, &QPushButton::clicked, this, &TFReportFtcs::BPrevClick);
    connect(BSelectAll, &QPushButton::clicked, this, &TFReportFtcs::BSelectAllClick);
    connect(BSelectNone, &QPushButton::clicked, this, &TFReportFtcs::BSelectNoneClick);
    FormCreate();
}

void TFReportFtcs::FormCreate() {
    setWindowTitle(QString::fromStdString(TR_WindowTitle(TR_GetText(226)))); // "Detail of the diagnostic "
    LTitle->setText(Text(227));
    RPT_SetUpCheckList(LVFcts, 17, 228); // "Enabled", "Function"
    RPT_SetListPageButtonTexts(BSelectAll, BSelectNone, BPrev, BNext);
}

void TFReportFtcs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window system event, such as a restore, must not reload the ticks over those the user has
    // just changed.
    if (!event->spontaneous())
        FormShow();
}

void TFReportFtcs::FormShow() {
    LVFcts->clear();
    const IniFile prefs = RPT_PrefsFile();
    for (const auto& section : Sections) {
        auto* item = new QTreeWidgetItem(LVFcts, {QString(), Text(section.text)});
        // A key that the settings do not hold yet counts as ticked, so a first report starts with
        // all sections chosen.
        item->setCheckState(0, prefs.ReadBool("Report", section.key, true) ? Qt::Checked : Qt::Unchecked);
    }
}

void TFReportFtcs::BNextClick() {
    // Tested before anything is written, so a refused click leaves both the settings and the
    // configuration as they were.
    if (RPT_CheckedCount(LVFcts) == 0) {
        // "Select at least one function  to generate the report"
        DLG_DisplayMsg(TR_GetText(227), TR_GetText(229), DlgStyle::Error, DlgParent::Screen);
        return;
    }
    auto config = RPT_Config();
    if (!config) {
        config = std::make_shared<TReportConfig>();
        RPT_SetConfig(config);
    }
    IniFile prefs = RPT_PrefsFile();
    // Row n must stay Sections[n]: sorting or inserting rows in the list would store ticks under
    // the wrong key. The second bound keeps extra rows from reading past the table.
    for (int row = 0; row < LVFcts->topLevelItemCount() && row < static_cast<int>(std::size(Sections)); ++row) {
        const bool checked = LVFcts->topLevelItem(row)->checkState(0) == Qt::Checked;
        prefs.WriteBool("Report", Sections[row].key, checked);
        (*config).*Sections[row].flag = checked ? 1 : 0;
    }
    close();
    RPT_ShowGenerateForm();
}

void TFReportFtcs::BPrevClick() {
    close();
    // Mirrors the choice in the vehicle page's BNextClick: with one ECU or none the ECU page was
    // passed over on the way here, so it is passed over on the way back too.
    if (ECU_Count() > 1)
        RPT_ShowEcusPage();
    else
        RPT_ShowVehiclePage();
}

void TFReportFtcs::BSelectAllClick() {
    RPT_CheckAll(LVFcts, true);
}

void TFReportFtcs::BSelectNoneClick() {
    RPT_CheckAll(LVFcts, false);
}

void RPT_ShowFtcsPage() {
    if (!page)
        page = new TFReportFtcs(MainForm);
    RPT_ShowPage(*page);
}

TFReportFtcs* RPT_FtcsPage() {
    return page;
}
