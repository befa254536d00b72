// The first page of the report wizard: the vehicle and its owner, prefilled from a VIN the ECUs gave.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFReportVehicle : public QDialog {
public:
    // Belongs to the main window, which outlives every report.
    explicit TFReportVehicle(QWidget* owner);

    QLabel *LOwner, *LImmat, *LVin, *LMileage, *LBrand, *LModel, *LYear, *LMotor;
    QLineEdit *EOwner, *EImmat, *EVin, *EMileage, *EBrand, *EModel, *EYear, *EMotor;
    QPushButton *BReportSettings, *BCancel, *BNext;

    void FormShow();
    void BNextClick();
    void BCancelClick();
    void BReportSettingsClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};

// Created on first use, then kept.
void RPT_ShowVehiclePage();
TFReportVehicle* RPT_VehiclePage();
