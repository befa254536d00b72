// The chart window: six ways, each a PID chooser, a "Displayed" box, a value display, a curve and a status panel
// (the layout shows ways 1 to 4), the start, stop, mark and snapshot buttons, the display options, the axis ranges and
// the trigger rows. The chart task writes into it only through the CHT_ functions below; when the window does not
// exist they do nothing.
#pragma once

#include "core/dialogs.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class ChartPlot;
class QCheckBox;
class QFrame;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class QWidget;

// Chooser numbers of the window's lists and edits.
enum : std::uint8_t {
    CHT_StartTriggerChooser = 8,
    CHT_StopTriggerChooser = 9,
    CHT_StartValueEdit = 10,
    CHT_StopValueEdit = 11,
    CHT_StartKindChooser = 12,
    CHT_StopKindChooser = 13,
};

class TFChart : public QDialog {
public:
    TFChart();
    ~TFChart() override;

    void FormShow();
    void FormClose();
    void FormResize();
    void BChartStartClick();
    void BChartStopClick();
    void BChartMarkClick();
    void BBSnapShotClick();
    void SBHideBandClick();
    void SBShowBandClick();
    void SBHelpClick();
    void SBPIDWayClick(QObject* sender);
    void CBDisplayWayClick(int way);
    void CBChartDurationChange();
    void CBHorizGridClick();
    void CBVertGridClick();
    void CBChartBackColorChange();
    void CBLineWidthChange();
    void CBLeftAutoClick();
    void CBRightAutoClick();
    void BLeftAxisApplyClick();
    void BRightAxisApplyClick();
    void SB_Trigger_NoneClick();
    void SBDA_0_100Click();
    void SBDA_80_120Click();
    void SBDA_400mClick();
    void SBDA_1000mClick();
    // The replay view.
    void BBCHTOpenClick();
    void SBCloseClick();
    void SBReplayStartClick();
    void SBReplayPrevClick();
    void SBReplayNextClick();
    void SBReplayEndClick();
    void TBReplayScroolChange();

    QWidget* Panel1;
    QToolButton *BChartStart, *BChartStop, *BChartMark, *BBSnapShot, *SBHideBand, *SBShowBand, *SBHelp;
    QTabWidget* PCChart;
    QWidget *TSData, *TSRecord, *TSTriggers, *TSCalculation, *TSChartReplay;
    std::array<QGroupBox*, 6> GBPID{};
    std::array<QComboBox*, 6> CBPids{};
    std::array<QToolButton*, 6> SBPIDWay{};
    std::array<QCheckBox*, 6> CBDisplayWay{};
    std::array<QTextEdit*, 6> REPidTextDisp{};
    QComboBox *CBChartDuration, *CBChartBackColor, *CBLineWidth;
    QCheckBox *CBHorizGrid, *CBVertGrid, *CBLeftAuto, *CBRightAuto;
    QLineEdit *ELeftAxisMinValue, *ELeftAxisMaxValue, *ERightAxisMinValue, *ERightAxisMaxValue;
    QPushButton *BLeftAxisApply, *BRightAxisApply;
    QLabel *LLeftMin, *LLeftMax, *LRightMin, *LRightMax;
    QToolButton *SB_Trigger_None, *SBDA_0_100, *SBDA_80_120, *SBDA_400m, *SBDA_1000m;
    QLabel *LStrCI, *LStpCI;
    QComboBox *CBStartTrig, *CBStartCI, *CBStopTrig, *CBStopCI;
    QLineEdit *EStartVal, *EStopVal;
    QWidget* PReplay;
    QFrame* BReplay;
    QToolButton *SBClose, *SBReplayStart, *SBReplayPrev, *SBReplayNext, *SBReplayEnd;
    QSlider* TBReplayScrool;
    QPushButton *BBCHTOpen, *BBCHTClose;
    QGroupBox *GBReplayFile, *GBReplayStats;
    QLabel *LFileName, *LFileSize, *LFileDate;
    QTableWidget* SGReplayStats;
    ChartPlot* Chart;
    QStatusBar* SBChart;
    std::array<QLabel*, 8> StatusPanels{};
    // A note on the run, right of the panels; hidden while empty.
    QLabel* StatusNote = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReadSettings();
    void BuildControls();
    void BuildReplayControls();
    void AxisAuto(bool left);
    void AxisApply(bool left);

    bool closing = false;
};

// The one chart window, from program start to its end; null before and after.
extern TFChart* FChart;

// Made by the main window after itself: the chart window, the trigger wait window and the PID chooser; they go
// with it.
void CHT_CreateWindows();

// The longest time a chart record can hold, in seconds; a replayed time beyond it is a bad line.
inline constexpr float CHT_MaxRecordSeconds = 1e9F;

// The visible span of the time axis, in seconds.
std::int32_t CHT_ChartDuration();

// Samples and drawing: each way keeps one waiting sample until the next draw.
void CHT_PostSample(std::uint8_t way, float time, float value);
void CHT_DrawPendingSamples();
void CHT_ScrollTimeAxis(float time);
void CHT_ClearChart();
void CHT_SetLeftAxisTitle(const std::string& text);
void CHT_SetRightAxisTitle(const std::string& text);
void CHT_PlaceMark();
std::uint32_t CHT_MarkCount();

// Texts.
void CHT_SetWayText(std::uint8_t way, const std::string& text); // way 1 to 6
void CHT_ShowTimeText(const std::string& text);
void CHT_ShowCycleText(const std::string& text);
// Said once in a run (how the car is asked); the empty text hides it.
void CHT_ShowStatusNote(const std::string& text);

// Choosers by number: 0 to 5 the way PID choosers, then the numbers above.
void CHT_ChooserClear(std::uint8_t chooser);
std::int32_t CHT_ChooserCount(std::uint8_t chooser);
void CHT_ChooserAdd(std::uint8_t chooser, const std::string& text);
void CHT_ChooserSetIndex(std::uint8_t chooser, std::int32_t index);
void CHT_ChooserSetText(std::uint8_t chooser, const std::string& text);
void CHT_ChooserSelectText(std::uint8_t chooser, const std::string& text);
std::string CHT_ChooserText(std::uint8_t chooser);
std::int16_t CHT_ChooserIndex(std::uint8_t chooser);
void CHT_SetWayComboItem(std::uint8_t way, const std::string& text);

// Run state and locking, called by the task.
void CHT_ShowRunState(std::uint8_t state);
void CHT_SetControlLock(std::uint8_t unlock, std::uint8_t replay);
void CHT_OnPause();
void CHT_ShowCalculationTab();
FormBounds CHT_ChartFormBounds();
void CHT_SaveChartSettings();

// The result window. Until one is installed, the result is taken as seen at once (EV_ChartResultClosed is posted),
// so the task never waits for a window that is not there.
void CHT_SetResultWindow(std::function<void()> show, std::function<void()> showModal);
void CHT_ShowResultWindow();
void CHT_ShowResultWindowModal();

// The replay view: the replay panel with its step buttons and track bar, the cursor, and the replay tab's labels and
// statistics grid.
void CHT_EnterReplayMode();
void CHT_LeaveReplayMode();
// Opens the view at the last sample.
void CHT_ReplaySetLength(std::uint32_t last);
void CHT_ShowReplayFileName(const std::string& text);
void CHT_ShowReplayFileSize(const std::string& text);
void CHT_ShowReplayFileDate(const std::string& text);
void CHT_SetStatsCell(std::uint16_t row, std::uint16_t column, const std::string& text);
// Keeps the time axis around the cursor: it moves when the cursor leaves the inner 80 % of the view, or when forced.
void CHT_DrawReplayCursor(float time, std::uint8_t force);
// A step button held down steps again on every call (the replay tick).
void CHT_RepeatReplayPrev();
void CHT_RepeatReplayNext();
