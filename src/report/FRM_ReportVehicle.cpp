/*
 * Collects the details of the vehicle and its owner, then writes them to the shared configuration
 * and to the settings. Each showing installs a new configuration and fills some edits from decoded
 * ECU data, while the reused dialog keeps the other texts between showings. Next copies the edits,
 * closes the page and chooses the following one by the number of ECUs: with several the ECU page
 * stores their headers, otherwise this page stores the single header itself and goes straight to
 * the sections.
 */
#include "report/FRM_ReportVehicle.h"

#include "core/FRM_Preferences.h"
#include "core/translation.h"
#include "platform/widgets.h"
#include "report/FRM_ReportEcus.h"
#include "report/FRM_ReportFtcs.h"
#include "report/report_data.h"
#include "report/report_wizard.h"
#include "tasks/oem/makes.h"
#include "ui/FRM_Main.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/vin_decoder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

namespace {

QPointer<TFReportVehicle> page;

QString Text(std::int32_t id) {
    return QString::fromStdString(TR_GetText(id));
}

std::string Typed(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

TFReportVehicle::TFReportVehicle(QWidget* owner)
    : QDialog(owner), LOwner(PLT_Named<QLabel>("LOwner")), LImmat(PLT_Named<QLabel>("LImmat")),
      LVin(PLT_Named<QLabel>("LVin")), LMileage(PLT_Named<QLabel>("LMileage")), LBrand(PLT_Named<QLabel>("LBrand")),
      LModel(PLT_Named<QLabel>("LModel")), LYear(PLT_Named<QLabel>("LYear")), LMotor(PLT_Named<QLabel>("LMotor")),
      EOwner(PLT_Named<QLineEdit>("EOwner")), EImmat(PLT_Named<QLineEdit>("EImmat")),
      EVin(PLT_Named<QLineEdit>("EVin")), EMileage(PLT_Named<QLineEdit>("EMileage")),
      EBrand(PLT_Named<QLineEdit>("EBrand")), EModel(PLT_Named<QLineEdit>("EModel")),
      EYear(PLT_Named<QLineEdit>("EYear")), EMotor(PLT_Named<QLineEdit>("EMotor")),
      BReportSettings(PLT_Named<QPushButton>("BReportSettings")), BCancel(PLT_Named<QPushButton>("BCancel")),
      BNext(PLT_Named<QPushButton>("BNext")) {
    setObjectName("FReportVehicle");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QLineEdit*> rows[] = {{LOwner, EOwner},     {LImmat, EImmat}, {LVin, EVin},
                                                   {LMileage, EMileage}, {LBrand, EBrand}, {LModel, EModel},
                                                   {LYear, EYear},       {LMotor, EMotor}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        fields->addWidget(label, row, 0);
        // The row number advances only here, after the label has been placed in the same row.
        fields->addWidget(edit, row++, 1);
        edit->setMinimumWidth(260);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BReportSettings);
    buttons->addStretch();
    buttons->addWidget(BCancel);
    buttons->addWidget(BNext);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The order in which Tab moves: the edits from top to bottom, then Next before Cancel and the
    // settings button, although the buttons are laid out the other way round.
    QWidget* order[] = {EOwner, EImmat, EVin, EMileage, EBrand, EModel, EYear, EMotor, BNext, BCancel, BReportSettings};
    // Links neighbours in pairs, so 11 widgets need 10 calls; i + 1 keeps the last pair inside the
    // array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    BNext->setDefault(true);
    connect(BNext, &QPushButton::clicked, this, &TFReportVehicle::BNextClick);
    connect(BCancel, &QPushButton::clicked, this, &TFReportVehicle::BCancelClick);
    connect(BReportSettings, &QPushButton::clicked, this, &TFReportVehicle::BReportSettingsClick);
    FormCreate();
}

void TFReportVehicle::FormCreate() {
    setWindowTitle(QString::fromStdString(TR_WindowTitle(TR_GetText(391)))); // "Information about the vehicle"
    LOwner->setText(Text(392));
    LImmat->setText(Text(393));
    LVin->setText(Text(1448));
    LMileage->setText(Text(1317));
    LBrand->setText(Text(385));
    LModel->setText(Text(379));
    LYear->setText(Text(394));
    LMotor->setText(Text(387));
    BReportSettings->setText(Text(420));
    BCancel->setText(Text(34));
    BNext->setText(Text(31));
}

void TFReportVehicle::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Without this test, restoring a minimised window would replace the configuration and write
    // the decoded values over the user's corrections.
    if (!event->spontaneous())
        FormShow();
}

void TFReportVehicle::FormShow() {
    // Also happens on a return from a later page, so the ECUs and flags stored there are dropped.
    // The vehicle details are not lost, because BNextClick copies them again from the edits.
    RPT_SetConfig(std::make_shared<TReportConfig>());
    // The first valid VIN of the registry fills what its decoding gives; the other edits keep their texts.
    for (std::uint8_t i = 0; i < ECU_Count() && i < ECU_MaxCount; ++i) {
        // A longer text is cut to the length of a VIN before it is checked; an ECU whose text
        // fails the check is passed over.
        const std::string vin = ECU_GetVin(i).substr(0, VIN_Length);
        if (VIN_Check(vin) != 0)
            continue;
        const VinInfo info = VIN_Decode(vin);
        EVin->setText(QString::fromStdString(vin));
        // A part that the decoding leaves empty must not erase what the user typed earlier.
        if (!info.maker.empty())
            EBrand->setText(QString::fromStdString(info.maker));
        if (!info.model.empty())
            EModel->setText(QString::fromStdString(info.model));
        if (!info.engine.empty()) {
            std::string engine = info.engine;
            // With engine "1.6" and power 90 the edit gets "1.6 (90", the unit text and ")". A
            // power of 0 means that none was decoded, so the bracket is left out.
            if (info.power != 0)
                engine += " (" + std::to_string(info.power) + TR_GetText(256) + ")"; // "Hp"
            EMotor->setText(QString::fromStdString(engine));
        }
        // One valid VIN ends the search, even if its decoding gave no maker, model or engine.
        break;
    }
    // The make selected in the program is only a fallback: it replaces neither a decoded brand nor
    // one already in the edit.
    if (EBrand->text().isEmpty() && OEM_MakeCode() != 0)
        EBrand->setText(QString::fromStdString(OEM_MakeName()));
    // Grey marks the edits that already hold a text, white the empty ones. The colours are set at
    // showing and do not follow the typing.
    for (QLineEdit* edit : {EOwner, EVin, EMileage, EBrand, EModel, EMotor, EYear, EImmat})
        PLT_SetColor(edit, QPalette::Base, edit->text().isEmpty() ? 0xFFFFFF : 0xC0C0C0);
}

void TFReportVehicle::BNextClick() {
    auto config = RPT_Config();
    if (!config) {
        config = std::make_shared<TReportConfig>();
        RPT_SetConfig(config);
    }
    config->Owner = Typed(EOwner);
    config->Vin = Typed(EVin);
    config->Mileage = Typed(EMileage);
    config->Brand = Typed(EBrand);
    config->Model = Typed(EModel);
    config->Year = Typed(EYear);
    config->Immat = Typed(EImmat);
    config->Motor = Typed(EMotor);
    // The same eight texts go to section "Report" of the settings, under keys named like the
    // configuration's fields.
    IniFile prefs = RPT_PrefsFile();
    const std::pair<const char*, const QLineEdit*> keys[] = {
        {"Owner", EOwner}, {"Vin", EVin},     {"Mileage", EMileage}, {"Brand", EBrand},
        {"Model", EModel}, {"Immat", EImmat}, {"Year", EYear},       {"Motor", EMotor}};
    for (const auto& [key, edit] : keys)
        prefs.WriteString("Report", key, Typed(edit));
    close();
    if (ECU_Count() > 1) {
        RPT_ShowEcusPage();
    } else {
        // The ECU page is left out with one ECU or none, so its work is done here: the current ECU
        // becomes the only entry. RPT_ShowFtcsPage must come after it, because later pages do not
        // set the headers.
        config->EcuCount = 1;
        config->EcuHeader[0] = ECU_CurrentHeader();
        RPT_ShowFtcsPage();
    }
}

void TFReportVehicle::BCancelClick() {
    close();
}

void TFReportVehicle::BReportSettingsClick() {
    // This page stays open behind the preferences, and its edits keep their texts.
    PREFS_ShowDialog(PrefsPage::Report);
}

void RPT_ShowVehiclePage() {
    if (!page)
        page = new TFReportVehicle(MainForm);
    RPT_ShowPage(*page);
}

TFReportVehicle* RPT_VehiclePage() {
    return page;
}
