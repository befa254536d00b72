// The last page of the report wizard: shows the acquisition's progress with a Cancel button, and at its end builds the
// report from the template and opens its preview, from which it is printed or exported to PDF.
#pragma once

#include "report/report_datasets.h"
#include "report/report_layout.h"
#include "report/report_template.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class TFReportGenerate : public QDialog {
public:
    // Belongs to the main window, which outlives every report.
    explicit TFReportGenerate(QWidget* owner);

    QLabel* LReport1;
    QLabel* LReport2;
    QProgressBar* PBReport;
    QPushButton* BCancel;
    QPlainTextEdit* MDebug;
    QTimer* TmrDisplay;

    RptTemplate frxDiagReport;
    TReportDataSets DataSets;

    std::uint8_t Progress = 0;
    std::string StatusText;
    // The pages of the report built last, as the preview shows them.
    RptDocument Prepared;

    void FormShow();
    void TmrDisplayTimer();
    void BCancelClick();
    void FormClose();
    // Quick export from the preview: asks for the file and writes the prepared pages.
    void ExportPdf();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void CentreLabel(QLabel* label);
};

// Created on the first report, then kept; null before.
TFReportGenerate* RPT_GenerateForm();
// Shows it without waiting, which starts the acquisition.
void RPT_ShowGenerateForm();

void RPT_FormStart();
void RPT_FormSetProgress(std::uint8_t percentage);
void RPT_FormSetText(const std::string& text);
void RPT_FormCloseDone();
void RPT_FormCloseCancel();
// Fills the template, lays it out and shows the preview; returns when the preview is closed.
void RPT_BuildReport();
