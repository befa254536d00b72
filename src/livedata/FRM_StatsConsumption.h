// The trip statistics window: four grids with the figures of the running or last trip, refreshed every 300 ms while
// shown, and two exports: an HTML report of the grids and a copy of the trip record file. The consumption task shows
// it modally at the end of every trip.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

class TFConsStats : public QDialog {
public:
    explicit TFConsStats(QWidget* owner);
    ~TFConsStats() override;

    void FormShow();
    void FormClose();
    void TmrUpdateTimer();
    void BCloseClick();
    void BSaveHtmlClick();
    void BSaveDataClick();

    QLabel* const LGlobalInfos;
    QTableWidget* const SGGlobalInfos;
    QLabel* const LVelocity;
    QTableWidget* const SGVelocity;
    QLabel* const LEngineIdle;
    QTableWidget* const SGEngineIdle;
    QLabel* const LGearShift;
    QTableWidget* const SGGearShift;
    QPushButton* const BSaveHtml;
    QPushButton* const BSaveData;
    QPushButton* const BClose;
    QTimer* const TmrUpdate;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

extern TFConsStats* FConsStats;

void CSTAT_CreateWindow(QWidget* mainWindow);
// Not modal, from the dashboard.
void CSTAT_Show();
// At the end of a trip: closes the window when it is open, then shows it modally.
void CSTAT_Close();
void CSTAT_FillGrids();
bool CSTAT_IsShown();

// The HTML report's fragments; every line ends with a carriage return alone.
std::string CSTAT_WriteHtmlHead();
std::string CSTAT_WriteHtmlTripTable();
std::string CSTAT_WriteHtmlVelocityTable();
std::string CSTAT_WriteHtmlIdleTable();
std::string CSTAT_WriteHtmlGearTable();
std::string CSTAT_WriteHtmlFooter();
// The accented capitals and small letters of the page's own texts, and the euro sign, as character references.
std::string CSTAT_HtmlEscape(const std::string& text);
// A text put into the page: markup characters as references, so that a currency such as "<$>" stays text.
std::string CSTAT_HtmlText(const std::string& text);
