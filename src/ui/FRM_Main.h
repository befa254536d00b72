// The main window. Its handlers do no diagnostic work: they post an event or open a window, and the tasks write
// their results back through ui/display.h. FRM_Main_layout.cpp builds the controls and FRM_Main_settings.cpp reads and
// writes what the window keeps in the settings file.
#pragma once

#include "core/dialogs.h"
#include "ui/display.h"

#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <map>

class IniFile;
class PictureLabel;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTreeWidget;

class TMainForm : public QMainWindow {
public:
    // Starts the whole program, but leaves the scheduler paused.
    TMainForm();
    ~TMainForm() override;

    // The timers.
    void TB();
    void TA();
    // Extra ticks, right after a reply has come in, while its events wait.
    void TE();
    bool PortReadable();

    // The connection tab.
    void BConnectClick();
    void BBResetClick();
    void BBDisconnectClick();
    void CBInterfaceTypeChange();
    void CBConnectionChange();

    // The result tabs.
    void PageControl1Change();
    void BBReadDTCClick();
    void BBClearClick();
    void BBSaveDtcClick();
    void BBReloadDtcClick();
    void BBGenerateReportClick();
    void LBCodeClick();
    void SBPendingDisplayClick();
    void BBReadMode7Click();
    void LBLastDTCClick();
    void BBReadModeAClick();
    void LBPermDTCClick();
    void BBReadMode2Click();
    void BBReadMode1Click();
    void BBCheckRangeClick();
    void BBReadMode5Click();
    void CBO2SensorChange();
    void BPrevO2SPictureClick();
    void BBReadMode6Click();
    void BBReadInfosClick();
    void LVInfosSelectItem();
    void BVinDetailsClick();
    // The copy menu of the six result lists, built for the list's selected row.
    void PMCopyPopup(QWidget* component);
    void CopyCellClick();
    void CopyLineClick();

    // The console.
    void BSendClick();
    void BBScriptClick();
    void BBConsoleClearClick();
    void BConnectAndTagClick();
    void BBCANAnalyserClick();

    // The menu.
    void Settings1Click();
    void Quit1Click();
    void ItemLangClick(const std::string& code);
    void Interface1Click();
    void ECUs1Click();
    void Graphicsandlogs1Click();
    void ConsumptionClick();
    void Help1Click();
    void Checkversion1Click();
    void About1Click();
    void PIDDecoder1Click();
    void Connector1Click();
    void DecodeUDS1Click();
    void Developpermenu1Click();

    void SBarDrawPanel(Lamps lamps);

    // The controls that code reaches; every control can also be found by its object name.
    QTabWidget* PageControl1 = nullptr;
    QComboBox *CBInterfaceType = nullptr, *CBConnection = nullptr;
    QPushButton *BConnect = nullptr, *BBReset = nullptr, *BBDisconnect = nullptr;
    QProgressBar* PBarMain = nullptr;
    QTextEdit* REConnection = nullptr;
    QLabel* IMil = nullptr;
    QTableWidget *SGPID01 = nullptr, *SGPID41 = nullptr;
    QPushButton* BBReadMode1 = nullptr;
    QComboBox* CBO2Sensor = nullptr;
    PictureLabel* IO2Sensor = nullptr;
    QPushButton *BPrevO2SPicture = nullptr, *BNextO2SPicture = nullptr;
    QTreeWidget *LVFreeze = nullptr, *LVSensors = nullptr, *LVO2Sensors = nullptr, *LVOBDMID = nullptr,
                *LVInfos = nullptr, *LVInfosDetails = nullptr;
    QComboBox* CBConsole = nullptr;
    QTextEdit* REConsole = nullptr;
    QAction* ECUs1 = nullptr;
    QMenu* Developpermenu1 = nullptr;
    QMenu* PMCopy = nullptr;
    std::array<QLabel*, 5> StatusPanels{}; // link, transport state, ECU, make, protocol
    QLabel *ITx = nullptr, *IRx = nullptr;
    QTimer* TmrPolling = nullptr;
    QTimer* Tmr100ms = nullptr;
    QTimer* TmrExpedite = nullptr;
    int expeditedTicksLeft = 0;
    // Off in tests that run every tick themselves.
    bool expediteTicks = true;

    int shownTab = TAB_Connection;
    bool liveReadingRuns = false;
    std::uint8_t shownO2Picture = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void B(); // creation
    void C(); // first showing
    void D(); // closing
    void SYS_StartHiResTimer();
    void PageControl1Changing();

    void BuildControls();
    void BuildMenu();
    void BuildStatusBar();
    QWidget* BuildConnectionTab();
    QWidget* BuildDiagnosticTab();
    QWidget* BuildAdvancedDiagnosticTab();
    QWidget* BuildSensorsTab();
    QWidget* BuildO2SensorTab();
    QWidget* BuildOnBoardTestsTab();
    QWidget* BuildVehicleInfoTab();
    QWidget* BuildConsoleTab();
    QPushButton* NewButton(const char* name, const QString& caption, const char* glyph, void (TMainForm::*click)());
    QListWidget* NewCodeList(const char* name, void (TMainForm::*click)());

    void ReadWindowSettings(const IniFile& ini);
    void WriteWindowSettings(IniFile& ini) const;

    std::array<QPixmap, 2> ILTx, ILRx; // lit, idle
    Lamps shownLamps = Lamps::None;
    // By settings key. A page that was never shown has no sizes yet, so the heights are kept here.
    std::map<std::string, int> panelHeights;
    bool shown = false;
    bool closed = false;
};

// The one main window, while it exists.
extern TMainForm* MainForm;

inline constexpr int MAIN_ConsoleHistorySize = 8;

FormBounds MAIN_MainFormBounds();
