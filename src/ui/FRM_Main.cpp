#include "ui/FRM_Main.h"

#include "can/FRM_CANalyser.h"
#include "can/can_display.h"
#include "core/FRM_Preferences.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/instance_lock.h"
#include "core/locale_info.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/settings_file.h"
#include "core/system_utils.h"
#include "core/task_list.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/version.h"
#include "link/FRM_Interface.h"
#include "link/connection.h"
#include "link/console_commands.h"
#include "link/link_settings.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "link/script_player.h"
#include "livedata/FRM_Chart.h"
#include "livedata/FRM_Consumption.h"
#include "livedata/consumption.h"
#include "platform/byte_stream.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "report/FRM_ReportVehicle.h"
#include "ui/FRM_About.h"
#include "ui/FRM_DecodePids.h"
#include "ui/FRM_DecodeUds.h"
#include "ui/FRM_Developer.h"
#include "ui/FRM_LocConnector.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_VINViewDetails.h"
#include "ui/FRM_WaitReading.h"
#include "ui/main_controls.h"
#include "vehicle/ecu_registry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>

TMainForm* MainForm = nullptr;

namespace {

// The two lists of the connection tab spring back while a link is open. True when the user's choice stands.
template <class Choice>
bool AcceptChoice(QComboBox* list, Choice current) {
    if (!OBD_IsConnected())
        return true;
    if (list->currentIndex() != static_cast<int>(current)) {
        list->setCurrentIndex(static_cast<int>(current));
        // "You must be disconnected to do this kind of action..."
        DLG_DisplayMsg(TR_GetText(176), TR_GetText(174), DlgStyle::Warning, DlgParent::Main);
    }
    return false;
}

void OpenReplay() {
    std::string folder = SYS_GetLogFolder();
    std::string path;
    if (!DLG_OpenFile(folder, path, TR_GetText(63)))
        DLG_DisplayMsg("Aborted", "Replay aborted!", DlgStyle::Warning, DlgParent::Main);
    else if (!RPL_Open(path))
        DLG_ShowWarning(TR_GetText(674) + "\r\n" + path); // "Open file failed"
}

void AddToHistory(QComboBox* history, const QString& line) {
    if (history->findText(line) >= 0)
        return;
    history->insertItem(0, line);
    history->removeItem(MAIN_ConsoleHistorySize);
    history->setCurrentIndex(0); // or the change of items would change the typed text
}

QTimer* NewTimer(TMainForm* form, const char* name, int intervalMs, Qt::TimerType type) {
    auto* timer = PLT_Named<QTimer>(name, form);
    timer->setInterval(intervalMs);
    timer->setTimerType(type);
    return timer;
}

} // namespace

TMainForm::TMainForm() {
    MainForm = this;
    setObjectName("MainForm");
    B();
    CHT_CreateWindows();
    CAN_ConnectChart();
}

TMainForm::~TMainForm() {
    PLT_SetReadableHandler({});
    WREAD_Close();
    SCR_UnhookHeaders();
    DLG_SetParentBounds(DlgParent::Main, nullptr);
    // The controls go after this class has, and some send a last signal then.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
    MainForm = nullptr;
}

void TMainForm::B() {
    SYS_InitEnvironment();
    PREFS_OpenPrefsIni();
    SCH_InitLink();
    TR_SetLanguage(SYS_GetLocaleLangCode()); // for a message about the settings file
    PREFS_CreateSettingsFile();

    const IniFile ini = PrefsIniFile();
    PREFS_LoadAll(ini);
    LINK_ReadSettings(ini);
    TR_SetLanguage(UTL_Trim(ini.ReadString("General", "Current_lang", SYS_GetLocaleLangCode())));

    setWindowTitle(ToQt(TR_GetStored(8) + ' ' + TR_GetText(29) + ' ' + TR_GetStored(9) + " - " + APP_FullVersion));
    BuildControls();
    ReadWindowSettings(ini);
    CONS_SetDashType(static_cast<std::uint16_t>(ini.ReadInteger("DashBoard", "Sequence", 0)));
    DASH_CreateWindows(this);
    DLG_SetParentBounds(DlgParent::Main, MAIN_MainFormBounds);

    const std::int32_t type = PREFS_ReadInterfaceType();
    CBInterfaceType->setCurrentIndex(type >= 0 && type < CBInterfaceType->count() ? type : 0);
    OBD_SetLinkType(static_cast<LinkType>(CBInterfaceType->currentIndex()));
    CBConnectionChange();

    PREFS_SetUnitChangeHandler(MAIN_RefreshAllTabs);
    SCH_InitTasks();
    SYS_StartHiResTimer();
    SCR_SetO2Picture(0);
}

// A reply is taken as soon as its bytes arrive: the serial port's or the Wifi socket's descriptor wakes the fast poll,
// on this thread, while the link is open. A 1 ms timer would cost more than everything else the idle program does.
void TMainForm::SYS_StartHiResTimer() {
    TmrPolling = NewTimer(this, "TmrPolling", 10, Qt::PreciseTimer);
    Tmr100ms = NewTimer(this, "Tmr100ms", 100, Qt::PreciseTimer);
    connect(TmrPolling, &QTimer::timeout, this, &TMainForm::TB);
    connect(Tmr100ms, &QTimer::timeout, this, &TMainForm::TA);
    TmrExpedite = NewTimer(this, "TmrExpedite", 0, Qt::PreciseTimer);
    TmrExpedite->setSingleShot(true);
    connect(TmrExpedite, &QTimer::timeout, this, &TMainForm::TE);
    PLT_SetReadableHandler([this] { return PortReadable(); });
    TmrPolling->start();
    Tmr100ms->start();
}

void TMainForm::TB() {
    SCH_Tick();
    // Once the fast poll has taken the link over, the tick leaves the poll to it: time-outs, and the simulated adapter
    // and the replay, which have no descriptor to wake it, are polled from here.
    SCH_FastLinkPoll();
    // A port whose bytes could not be read (the scheduler paused, or the poll switched off) was left alone meanwhile.
    if (SCH_IsEnabled() && SCH_IsFastPollEnabled())
        PLT_RearmReadable();
}

// A reply's events go through several machines, one event a tick (the transport's, the raw request's, the task's
// next request): waiting for the 10 ms tick at each step would cost more than the adapter itself. So the ticks that
// take them follow at once, a few at most, and only after a port's reply: the replay and the simulated adapter keep
// the tick's pace, which their timing counts on.
constexpr int ExpeditedTicksPerReply = 4;

bool TMainForm::PortReadable() {
    const bool polled = SCH_FastLinkPoll();
    if (polled && expediteTicks && EVQ_HasWaiting() && SCH_IsEnabled()) {
        expeditedTicksLeft = ExpeditedTicksPerReply;
        TmrExpedite->start();
    }
    return polled;
}

void TMainForm::TE() {
    if (--expeditedTicksLeft < 0 || !SCH_IsEnabled())
        return;
    SCH_Tick();
    SCH_FastLinkPoll();
    if (EVQ_HasWaiting())
        TmrExpedite->start();
}

void TMainForm::TA() {
    SCH_Tick100ms();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt also reports a window that comes back from being minimised, which must not lose its results.
    if (!std::exchange(shown, true))
        C();
}

void TMainForm::C() {
    PLT_KeepOnMainScreen(*this);
    MAIN_ResetView();
    BConnect->setFocus();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!std::exchange(closed, true))
        D();
    event->accept();
}

void TMainForm::D() {
    // First, so that nothing polls a closed link or writes to a closed log.
    SCH_Disable();
    PLT_SetReadableHandler({});
    for (QTimer* timer : {TmrPolling, Tmr100ms})
        timer->stop();
    WREAD_Close();

    PREFS_WriteLastRelease(APP_FullVersion);
    PREFS_Update([this](IniFile& ini) {
        PREFS_WriteAtExit(ini);
        LINK_WriteSettings(ini);
        WriteWindowSettings(ini);
        ini.WriteInteger("DashBoard", "Sequence", CONS_GetDashType());
    });
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    LOG_Record("CV");
    LOG_Close();
}

void TMainForm::SBarDrawPanel(Lamps lamps) {
    if (std::exchange(shownLamps, lamps) == lamps)
        return;
    ITx->setPixmap(ILTx[lamps == Lamps::Transmit ? 0 : 1]);
    IRx->setPixmap(ILRx[lamps == Lamps::Receive ? 0 : 1]);
    ITx->setVisible(lamps != Lamps::None);
    IRx->setVisible(lamps != Lamps::None);
}

void TMainForm::BConnectClick() {
    if (OBD_LinkMode() == LinkMode::Replay)
        OpenReplay();
    else
        EVQ_Post(EV_Connect);
}

void TMainForm::CBInterfaceTypeChange() {
    if (!AcceptChoice(CBInterfaceType, OBD_LinkType()))
        return;
    OBD_SetLinkType(static_cast<LinkType>(CBInterfaceType->currentIndex()));
    PREFS_WriteInterfaceType(static_cast<std::uint8_t>(CBInterfaceType->currentIndex()));
}

void TMainForm::CBConnectionChange() {
    if (!AcceptChoice(CBConnection, OBD_LinkMode()))
        return;
    OBD_SetLinkMode(static_cast<LinkMode>(CBConnection->currentIndex()));
    CBInterfaceType->setEnabled(OBD_LinkMode() != LinkMode::Simulated);
}

void TMainForm::PageControl1Changing() {
    if (shownTab == TAB_Sensors)
        EVQ_Post(EV_StopLiveData);
}

void TMainForm::PageControl1Change() {
    PageControl1Changing(); // Qt tells of a change only afterwards
    shownTab = PageControl1->currentIndex();
    EVQ_Post(EV_FirstTab + shownTab);
}

void TMainForm::BBGenerateReportClick() {
    if (!OBD_IsConnected())
        DLG_ShowWarning(TR_GetText(165)); // "Interface not connected"
    else
        RPT_ShowVehiclePage();
}

void TMainForm::SBPendingDisplayClick() {
    BBReadMode7Click();
    SCR_SelectTab(TAB_AdvancedDiagnostic);
}

void TMainForm::BBReadMode1Click() {
    EVQ_Post(liveReadingRuns ? EV_StopLiveData : EV_StartLiveData);
}

void TMainForm::CBO2SensorChange() {
    const int event = EV_FirstO2Sensor + CBO2Sensor->currentIndex();
    if (event >= EV_FirstO2Sensor && event <= EV_LastO2Sensor)
        EVQ_Post(static_cast<EventCode>(event));
}

// Toggles between the picture of the test ids and that of the vehicle's sensors.
void TMainForm::BPrevO2SPictureClick() {
    if (const std::uint8_t layout = ECU_O2SensorConfig(); layout != 0)
        SCR_SetO2Picture(shownO2Picture == 0 ? layout : 0);
}

void TMainForm::BSendClick() {
    const std::string line = CBConsole->currentText().toStdString();
    if (line.empty())
        return;
    AddToHistory(CBConsole, CBConsole->currentText());
    if (line.starts_with('_'))
        ADT_InternalCommand(line);
    else
        ADT_SendConsoleLine(line);
    // The user's next command starts on a fresh line (the history keeps this one). A tagged connection sends its
    // line itself and keeps it for the next connection, selected so that typing replaces it.
    const QObject* from = sender();
    if (from && (from == CBConsole->lineEdit() || from->objectName() == "BSend"))
        CBConsole->clearEditText();
    else
        CBConsole->lineEdit()->selectAll();
}

void TMainForm::BBScriptClick() {
    std::string folder = PREFS_ReadLastScriptPath();
    std::string path;
    if (DLG_OpenFile(folder, path, TR_GetText(63))) {
        PREFS_WriteLastScriptPath(folder);
        ATS_Start(path);
    }
}

void TMainForm::BBConsoleClearClick() {
    SCR_ConsoleClear();
}

void TMainForm::BConnectAndTagClick() {
    if (CBConsole->currentText().isEmpty())
        CBConsole->setEditText(ToQt(TR_GetStored(57))); // the extended self-test
    CNX_ConnectAndTag();
}

void TMainForm::Settings1Click() {
    PREFS_ShowDialog(PrefsPage::Interface);
}

void TMainForm::Quit1Click() {
    close();
}

// The windows get their texts once, so a new language needs a new start.
void TMainForm::ItemLangClick(const std::string& code) {
    if (!PREFS_Update([&](IniFile& ini) { ini.WriteString("General", "Current_lang", code); }))
        return;
    DLG_DisplayMsg(TR_GetText(176), TR_GetText(100), DlgStyle::Information, DlgParent::Main);
    close();
    // Its settings are written: the next program may take the folder.
    SYS_ReleaseDataRoot();
    PLT_Presenter().StartProgram(QCoreApplication::applicationFilePath().toStdString(), "");
}

// The tasks run on behind these windows, so the live reading is stopped first.

void TMainForm::Interface1Click() {
    EVQ_Post(EV_StopLiveData);
    INTF_ShowModal();
}

void TMainForm::ECUs1Click() {
    EVQ_Post(EV_StopLiveData);
    SECU_ShowModal();
}

// The scheduler runs on under the chart window, so its task goes on measuring.
void TMainForm::Graphicsandlogs1Click() {
    EVQ_Post(EV_StopLiveData);
    EVQ_Post(EV_OpenChart);
    if (FChart)
        PLT_Presenter().ShowModal(*FChart);
}

void TMainForm::ConsumptionClick() {
    EVQ_Post(EV_StopLiveData);
    DASH_ShowDashboard();
}

void TMainForm::BBCANAnalyserClick() {
    EVQ_Post(EV_StopLiveData);
    CAN_ShowAnalyser();
}

void TMainForm::Help1Click() {
    // The whole path: the program may have been started from anywhere.
    const std::string document = UTL_PathJoin(SYS_GetAppFolder(), TR_GetStored(13));
    if (!SYS_OpenDocument(document))
        DLG_DisplayMsg(TR_GetText(176), TR_GetTextArg(181, document), DlgStyle::Information, DlgParent::Main);
}

void TMainForm::Checkversion1Click() {
    const char* page = TR_IsFrench() ? "verifier-mise-a-jour.php" : "check-update.php";
    SYS_OpenAddress("https://" + TR_GetStored(0) + '/' + page + "?version=" + APP_FullVersion);
}

void TMainForm::About1Click() {
    ABOUT_ShowModal();
}

void TMainForm::PIDDecoder1Click() {
    DPID_ShowModal();
}

void TMainForm::Connector1Click() {
    LOCC_ShowModal();
}

void TMainForm::DecodeUDS1Click() {
    DUDS_Show();
}

void TMainForm::Developpermenu1Click() {
    DEVF_Show();
}

// The handlers that only post their event.
// clang-format off
void TMainForm::BBResetClick() { EVQ_Post(EV_Reset); }
void TMainForm::BBDisconnectClick() { CNX_RequestDisconnect(); }
void TMainForm::BBReadDTCClick() { EVQ_Post(EV_ReadDtc); }
void TMainForm::BBClearClick() { EVQ_Post(EV_ClearDtc); }
void TMainForm::BBSaveDtcClick() { EVQ_Post(EV_SaveDiagnosis); }
void TMainForm::BBReloadDtcClick() { EVQ_Post(EV_ReloadDiagnosis); }
void TMainForm::LBCodeClick() { EVQ_Post(EV_DescribeStoredCode); }
void TMainForm::BBReadMode7Click() { EVQ_Post(EV_ReadPendingCodes); }
void TMainForm::LBLastDTCClick() { EVQ_Post(EV_DescribePendingCode); }
void TMainForm::BBReadModeAClick() { EVQ_Post(EV_ReadPermanentCodes); }
void TMainForm::LBPermDTCClick() { EVQ_Post(EV_DescribePermanentCode); }
void TMainForm::BBReadMode2Click() { EVQ_Post(EV_ReadFreezeFrame); }
void TMainForm::BBCheckRangeClick() { EVQ_Post(EV_CheckRanges); }
void TMainForm::BBReadMode5Click() { EVQ_Post(EV_ReadO2Tests); }
void TMainForm::BBReadMode6Click() { EVQ_Post(EV_ReadOnBoardTests); }
void TMainForm::BBReadInfosClick() { EVQ_Post(EV_ReadVehicleInfo); }
void TMainForm::LVInfosSelectItem() { EVQ_Post(EV_ShowInfoDetails); }

// Without a selected row there is no VIN to show: the first row, which would stand in, is the protocol.
void TMainForm::BVinDetailsClick() {
    if (LVInfos->selectedItems().isEmpty())
        return;
    VIND_ShowModal(SCR_InfosGetCell(2, SCR_InfosSelectedRow()));
}
// clang-format on

FormBounds MAIN_MainFormBounds() {
    const QRect frame = MainForm->frameGeometry();
    return {frame.top(), frame.left(), frame.height(), frame.width()};
}
