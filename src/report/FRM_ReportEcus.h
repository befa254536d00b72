// The report wizard's choice of ECUs, shown only when more than one answered.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class TFReportEcus : public QDialog {
public:
    // Belongs to the main window, which outlives every report.
    explicit TFReportEcus(QWidget* owner);

    QLabel* LTitle;
    QTreeWidget* LVEcus;
    QPushButton *BSelectAll, *BSelectNone, *BPrev, *BNext;

    void FormShow();
    void BNextClick();
    void BPrevClick();
    void BSelectAllClick();
    void BSelectNoneClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};

void RPT_ShowEcusPage();
TFReportEcus* RPT_EcusPage();
