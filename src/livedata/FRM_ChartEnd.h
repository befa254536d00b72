// The chart result window: at the end of a chart run it shows how long the run lasted, how many replies it processed
// and the smallest and largest value of the first four ways, and it can keep a copy of the run's record file. Leaving
// it, by either button or by Escape, tells the chart task (EV_ChartResultClosed).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TFChartInfo : public QDialog {
public:
    explicit TFChartInfo(QWidget* owner);
    ~TFChartInfo() override;

    void FormShow();
    void BBCloseClick();
    void BBSaveRecordClick();

    QLabel* const LChartStats;
    QTableWidget* const SGStatsChart;
    QPushButton* const BBSaveRecord;
    QPushButton* const BBClose;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FitToTexts();

    // The press that closes the window has posted the event already.
    bool posted = false;
};

extern TFChartInfo* FChartInfo;
