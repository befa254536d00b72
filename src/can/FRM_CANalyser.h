// The CAN-bus analyser: the monitored frames ("Measurement"), the filters ("Filters") and the message database
// ("Messaging"). It is created on first use, kept until the program ends and shown modally while the scheduler runs
// on, so the monitoring task works underneath it.
#pragma once

#include "can/can_frames.h"
#include "core/dialogs.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// The frame list over the frame store: rows are added in one batch per tick, never one widget per frame.
class CanFrameModel final : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void ApplyBatch(const CAN_FrameBatch& batch);
    void SetFirstCaption(const QString& caption);

private:
    int shownRows = 0;
    QString firstCaption;
};

struct CAN_SaveOptions {
    std::uint8_t time = 1;
    std::uint8_t identifier = 1;
    std::uint8_t dlc = 1;
    std::uint8_t data = 1;
    char separator = ' ';
};

class TFCANalyser : public QDialog {
public:
    explicit TFCANalyser(QWidget* owner);
    ~TFCANalyser() override;

    // Measurement.
    void BCANStartClick();
    void BCANStopClick();
    void CBCanDisplayTypeChange();
    void SaveWithTimeClick();
    void SaveNoTimeClick();
    void Copy1Click();
    void Clear1Click();
    void SBHelpClick();
    // Filters.
    void CBSWFilterOnClick();
    void ChangeFilterKind();
    void BAddFilterListClick();
    void BRemoveFilterListClick();
    void CBHWFilterOnClick();
    void BHWFilterUpdateClick();
    void BHWFilterTestClick();
    // Messaging.
    void SBNewDbcClick();
    void SBOpenDbcClick();
    void SBSaveDbcClick();
    void SBDbcStatsClick();
    void SBCollapseDbcClick();
    void SBExpandDbcClick();
    void SBChartDbcClick();
    void AddMessage1Click();
    void TVCanMessChange();

    void CANDB_BuildTree();
    void CANDB_FitDetailColumns();
    void CAN_SaveFrameList(const CAN_SaveOptions& options);
    void CAN_SaveAnalyserSettings();
    // The frames the store gathered since the last time; `now` shows them at once, else at most every 100 ms.
    void ShowFrames(bool now = false);

    QWidget* Panel1;
    QPushButton *BCANStart, *BCANStop;
    QComboBox* CBCanDisplayType;
    QToolButton *SBSaveWithTime, *SBClear, *SBSaveCustom, *SBHelp;
    QTabWidget* PCCanAnalyser;
    QWidget *TSCAN_Measure, *TSCAN_Filter, *TSCAN_Messagerie;
    QTableView* LVCANFrame;
    CanFrameModel* frames;
    QStatusBar* SBCanAnalyser;
    std::array<QLabel*, 4> StatusPanels{};
    QMenu* PMCANalyser;

    QGroupBox *GBCanSoftFilter, *GBCanHardFilter;
    QCheckBox *CBSWFilterOn, *CBHWFilterOn;
    QLabel *LID, *LID2, *LList, *LHWFilterReg, *LHWMaskReg;
    QLineEdit *EID, *EHWFilterReg, *EHWMaskReg, *EIDTest;
    QPushButton *BAddFilterList, *BRemoveFilterList, *BHWFilterUpdate, *BHWFilterTest;
    QListWidget* LBFilterList;
    QRadioButton *RBInclusive, *RBExclusive;
    QPlainTextEdit* MHWFilterUpdated;

    QWidget* Panel2;
    QToolButton *SBNewDbc, *SBOpenDbc, *SBSaveDbc, *SBDbcStats, *SBCollapseDbc, *SBExpandDbc, *SBChartDbc;
    QTreeWidget* TVCanMess;
    QSplitter* Splitter1;
    QTreeWidget* LVCanMess;
    QMenu* PMCanMess;

    std::uint8_t displayType = 0;
    std::string lastPath;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void BuildMeasurePage();
    void BuildFilterPage();
    void BuildMessagingPage();
    void ReadSettings();
    void ShowDetails(const std::vector<std::pair<std::string, std::string>>& rows);
    QTreeWidgetItem* selectedNode = nullptr;
    std::uint32_t lastShownMs = 0;
    bool shownOnce = false;
};

// The one analyser window, while it exists.
extern TFCANalyser* FCANalyser;

FormBounds CAN_AnalyserFormBounds();
// What "Launch chart" opens; nothing until the chart window installs itself.
void CAN_SetChartOpener(std::function<void()> opener);
// Ties the chart's CAN-signal mode to the message database: the signal names and units, the six slots, the decoded
// samples, and "Launch chart" showing the chart window.
void CAN_ConnectChart();
