// The report wizard's choice of sections, kept in section "Report" of the settings.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class TFReportFtcs : public QDialog {
public:
    // Belongs to the main window, which outlives every report.
    explicit TFReportFtcs(QWidget* owner);

    QLabel* LTitle;
    QTreeWidget* LVFcts;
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

void RPT_ShowFtcsPage();
TFReportFtcs* RPT_FtcsPage();
