#include "can/can_task.h"

#include "can/can_database.h"
#include "can/can_display.h"
#include "can/can_frames.h"
#include "core/dialogs.h"
#include "core/event_queue.h"
#include "core/fifo.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/state_machine.h"
#include "core/timers.h"
#include "core/translation.h"
#include "link/elm_commands.h"
#include "link/obd_link.h"

#include <thread>

namespace {

// Results by which the idle state's start chooses its row.
enum : SM_Result { NotConnected = 129, NotCan = 130, InputRefused = 131 };

enum : std::uint8_t {
    S0Start,
    S1Idle,
    S2BusChoice,
    S3SetProtocol,
    S4CafOff,
    S5DlcOn,
    S6SendFilter,
    S7SendMask,
    S8EnterMonitor,
    S9Monitoring,
    S10Paused,
    S11EndMonitor,
    S12WarmStart,
    S13EchoOff,
    S14LinefeedsOff,
    S15SpacesOff,
    S16HeadersOn,
    S17UpdateFilter,
    S18UpdateMask,
};

struct Task {
    SM_Context context;
    CanRunState runState = CanRunState::Stopped;
    std::uint8_t pause = 0;
    std::uint8_t bufferFull = 0;
    bool fifoFull = false;          // the ring overflowed during this monitoring
    bool fifoMessageShown = false;  // and the user has been told
    ObdProtocol chosenProtocol = 6; // by the bus chooser
    double startTime = 0;
    std::uint64_t frameCount = 0;
    std::uint32_t rateTicks = 0;
    std::uint32_t framesPerSecond = 0;
    std::uint64_t countAtLastRate = 0;
    std::uint32_t errorCount = 0;
    std::uint8_t displayMode = 1;
    std::string setupLine; // the set-up command that is out, as sent
    SlotFifo fifo;
    std::array<CAN_FrameRecord, CAN_FifoSize> records{};
    std::thread::id guiThread; // where the tick drains the ring
} task;

// The line that a set-up command sends, without its carriage return.
void NoteSetupLine(ElmCommand command, std::string_view argument = {}) {
    std::string line = ELM_CommandLine(ELM_CommandEntry(command), argument).value_or(std::string());
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    task.setupLine = std::move(line);
}

// What could not be set up, by the state whose command the adapter refused or left unanswered.
std::string SetupFailureText(std::uint8_t state) {
    switch (state) {
    case S4CafOff:
        return TR_GetText(630); // "Warning! Failed to configure CAN bus auto-formatting!"
    case S5DlcOn:
        return TR_GetText(631); // "Warning! Failed to configure CAN bus DLC display!"
    case S6SendFilter:
        return TR_GetText(633); // "Warning! Failed to configure CAN bus receipt filter!"
    case S7SendMask:
        return TR_GetText(632); // "Warning! Failed to configure CAN bus receipt mask!"
    default:
        return TR_GetText(1740); // "Warning! Failed to select the CAN bus protocol!"
    }
}

// A set-up command that failed ends the start: nothing more is sent, and the user learns which command it was.
SM_Result SetupFailed(std::uint8_t state) {
    CAN_SetRunState(0);
    DLG_DisplayMsg(TR_GetText(610), SetupFailureText(state) + "\r\n\"" + task.setupLine + "\"", DlgStyle::Warning,
                   DlgParent::CanAnalyser); // "CAN bus analyser"
    return SM_Done;
}

void BeginRun() {
    CAN_SetRunState(1);
    CAN_ShowBusText(TR_GetText(CAN_Is29Bit() ? 627 : 626)); // "CAN 29 bits", "CAN 11 bits"
}

SM_Result RequestStart() {
    if (!OBD_IsConnected()) {
        DLG_DisplayMsg(TR_GetText(177), TR_GetText(165), DlgStyle::Warning, DlgParent::CanAnalyser);
        return NotConnected;
    }
    if (OBD_IsCan()) {
        BeginRun();
        return SM_Done;
    }
    // "You have to be connected in CAN bus protocol in order to use this function."
    DLG_DisplayMsg(TR_GetText(610), TR_GetText(629), DlgStyle::Warning, DlgParent::CanAnalyser);
    return NotCan;
}

SM_Result AskBus() {
    task.chosenProtocol = CAN_ChooseBus() + 6u;
    return SM_Stay;
}

SM_Result SendWithArg(ElmCommand command, const std::string& argument) {
    NoteSetupLine(command, argument);
    OBD_SendCmdWithArg(command, argument);
    return SM_Stay;
}

SM_Result SendProtocol() {
    return SendWithArg(CMD_ATSP, std::string(1, static_cast<char>('0' + task.chosenProtocol)));
}

SM_Result Send(ElmCommand command) {
    NoteSetupLine(command);
    OBD_SendCmd(command);
    return SM_Stay;
}

SM_Result SendHwFilter() {
    return SendWithArg(CAN_Is29Bit() ? CMD_ATCF29 : CMD_ATCF11, CAN_HwDigits(CAN_HwFilter()));
}

SM_Result SendHwMask() {
    return SendWithArg(CAN_Is29Bit() ? CMD_ATCM29 : CMD_ATCM11, CAN_HwDigits(CAN_HwMask()));
}

// Everything is reset before "ATMA" goes out: the adapter may send its first frames at once.
SM_Result StartMonitor() {
    LOG_DisableCategory(LogCategory::Received);
    task.frameCount = 0;
    task.countAtLastRate = 0;
    task.rateTicks = 0;
    task.framesPerSecond = 0;
    task.bufferFull = 0;
    task.fifoFull = false;
    task.fifoMessageShown = false;
    task.errorCount = 0;
    EVQ_SlotFifoInit(task.fifo, CAN_FifoSize);
    CAN_ClearFrames();
    task.startTime = TMR_NowSeconds();
    OBD_StartMonitor(CAN_OnFrame, CAN_BusProtocol());
    return SM_Done;
}

SM_Result TogglePause() {
    CAN_SetRunState(1);
    return SM_Done;
}

SM_Result StopMonitor() {
    CAN_SetRunState(2);
    LOG_EnableCategory(LogCategory::Received);
    OBD_SendCmd(CMD_StopAndWait);
    return SM_Stay;
}

SM_Result ResetAdapter() {
    if (task.bufferFull == 1) {
        const SchedulerPause pause;
        DLG_ShowMessage(TR_GetText(183)); // "ELM BUFFER FULL Error detected!"
    }
    OBD_SendCmdWithCallback(CMD_ATWS, {});
    return SM_Stay;
}

SM_Result ShowHwFilterDone() {
    CAN_ShowHwFilterValue(CAN_HwFilter());
    return SM_Done;
}

SM_Result ShowHwMaskDone() {
    CAN_ShowHwMaskValue(CAN_HwMask());
    return SM_Done;
}

// A set-up command: on to `next` after its reply, back to idle and stopped after a failure, which is shown.
SM_State SetupState(std::uint8_t number, SM_Action send, std::uint8_t next) {
    return {number,
            {{SM_Entry, std::move(send)},
             {EV_Reply, SM_ActionDone, next},
             {EV_Failure, [number] { return SetupFailed(number); }, S1Idle}}};
}

// A step of the stop sequence, which goes on whatever the adapter answers.
SM_State StopState(std::uint8_t number, SM_Action send, std::uint8_t next) {
    return {number, {{SM_Entry, std::move(send)}, {EV_Reply, SM_ActionDone, next}, {EV_Failure, SM_ActionDone, next}}};
}

const SM_Table& Table() {
    static const SM_Table table{
        {S0Start, {{SM_Any, SM_ActionDone, S1Idle}}},
        {S1Idle,
         {{EV_CanStart, RequestStart, S4CafOff},
          {NotConnected, SM_ActionDone, S1Idle},
          {NotCan, SM_ActionDone, S2BusChoice},
          {InputRefused, SM_ActionDone, S1Idle},
          {EV_CanSetHwFilter, CAN_ReadHwFilterFields, S17UpdateFilter},
          {EV_CanResetHwFilter, CAN_ResetHwFilter, S17UpdateFilter}}},
        {S2BusChoice,
         {{SM_Entry, AskBus},
          {EV_Confirmed,
           [] {
               BeginRun();
               return SM_Result{SM_Done};
           },
           S3SetProtocol},
          {EV_Cancelled, SM_ActionDone, S1Idle}}},
        SetupState(S3SetProtocol, SendProtocol, S4CafOff),
        SetupState(
            S4CafOff, [] { return Send(CMD_ATCAF0); }, S5DlcOn),
        SetupState(
            S5DlcOn, [] { return Send(CMD_ATD1); }, S6SendFilter),
        SetupState(S6SendFilter, SendHwFilter, S7SendMask),
        SetupState(S7SendMask, SendHwMask, S8EnterMonitor),
        {S8EnterMonitor, {{SM_Any, StartMonitor, S9Monitoring}}},
        {S9Monitoring,
         {{EV_CanStop, SM_ActionDone, S11EndMonitor},
          {EV_CanStart, TogglePause, S10Paused},
          {SM_Any, SM_ActionDone, S9Monitoring}}},
        {S10Paused, {{EV_CanStop, SM_ActionDone, S11EndMonitor}, {EV_CanStart, TogglePause, S9Monitoring}}},
        StopState(S11EndMonitor, StopMonitor, S12WarmStart),
        StopState(S12WarmStart, ResetAdapter, S13EchoOff),
        StopState(
            S13EchoOff, [] { return Send(CMD_ATE0); }, S14LinefeedsOff),
        StopState(
            S14LinefeedsOff, [] { return Send(CMD_ATL0); }, S15SpacesOff),
        StopState(
            S15SpacesOff, [] { return Send(CMD_ATS0); }, S16HeadersOn),
        StopState(
            S16HeadersOn, [] { return Send(CMD_ATH1); }, S1Idle),
        {S17UpdateFilter,
         {{SM_Entry, SendHwFilter},
          {EV_Reply, ShowHwFilterDone, S18UpdateMask},
          {EV_Failure, SM_ActionDone, S18UpdateMask}}},
        {S18UpdateMask,
         {{SM_Entry, SendHwMask}, {EV_Reply, ShowHwMaskDone, S1Idle}, {EV_Failure, SM_ActionDone, S1Idle}}},
    };
    return table;
}

// Every queued frame, in arrival order, to the view the window shows and to the database's chart feed.
void HandOnQueued() {
    while (!EVQ_SlotFifoIsEmpty(task.fifo)) {
        const CAN_FrameRecord& record = task.records[EVQ_SlotFifoPop(task.fifo)];
        if (task.displayMode == 1)
            SCR_CAN_DisplayFrame(record);
        else
            SCR_CAN_DisplayFrameByID(record);
        CANDB_FeedFrame(record);
    }
}

void ShowFifoFull() {
    if (!task.fifoFull || task.fifoMessageShown)
        return;
    task.fifoMessageShown = true;
    DLG_DisplayMsg("Internal Error", "Error #102, CAN FIFO is full!", DlgStyle::Error, DlgParent::CanAnalyser);
}

} // namespace

void CAN_Init() {
    task = {};
    task.guiThread = std::this_thread::get_id();
    CAN_FiltersInit();
    CAN_ClearFrames();
    EVQ_SlotFifoInit(task.fifo, CAN_FifoSize);
    SM_Start(task.context, Table());
}

void CAN_Step() {
    SM_Step(task.context);
    CAN_DrainFifo();
}

void CAN_ShowRate() {
    if (task.runState == CanRunState::Stopped)
        return;
    if (++task.rateTicks % 10 == 0) {
        task.framesPerSecond = static_cast<std::uint32_t>(task.frameCount - task.countAtLastRate);
        task.countAtLastRate = task.frameCount;
    }
    CAN_ShowCounter("Cnt: " + std::to_string(task.frameCount) + "   Fps: " + std::to_string(task.framesPerSecond));
}

void CAN_SetRunState(std::uint8_t request) {
    if (request == 1)
        task.runState = task.runState == CanRunState::Running ? CanRunState::Paused : CanRunState::Running;
    else
        task.runState = CanRunState::Stopped;
    task.pause = task.runState == CanRunState::Paused ? 1 : 0;
    CAN_ShowRunState(static_cast<std::uint8_t>(task.runState));
}

CanRunState CAN_RunState() {
    return task.runState;
}

void CAN_SetPause(std::uint8_t value) {
    task.pause = value;
}

void CAN_SetDisplayMode(std::uint8_t mode) {
    task.displayMode = mode;
}

bool CAN_IsIdle() {
    return SM_GetState(task.context) == S1Idle;
}

std::uint8_t CAN_State() {
    return SM_GetState(task.context);
}

ObdProtocol CAN_BusProtocol() {
    return OBD_IsCan() ? OBD_Protocol() : task.chosenProtocol;
}

bool CAN_Is29Bit() {
    return IsCan29BitProtocol(CAN_BusProtocol());
}

void CAN_OnFrame(const MonitorFrame& frame) {
    if (frame.status == MonitorFrame::Status::BufferFull) {
        // One stop is enough: the adapter repeats its report until monitoring ends.
        if (task.bufferFull == 0)
            EVQ_Post(EV_CanStop);
        task.bufferFull = 1;
        return;
    }
    if (frame.status != MonitorFrame::Status::Decoded) {
        ++task.errorCount;
        return;
    }
    if (!CAN_SwFilterPass(frame.identifier) || task.pause != 0)
        return;
    const bool queued = EVQ_SlotFifoPush(task.fifo, [&](std::uint32_t slot) {
        CAN_FrameRecord& record = task.records[slot];
        record.time = static_cast<float>(TMR_NowSeconds() - task.startTime);
        record.identifier = frame.identifier;
        record.dlc = std::min<std::uint8_t>(frame.length, 8);
        std::copy_n(frame.data.begin(), record.dlc, record.data.begin());
    });
    if (!queued) {
        if (!task.fifoFull)
            EVQ_Post(EV_CanStop);
        task.fifoFull = true;
        return;
    }
    ++task.frameCount;
    // After a pause of the GUI thread (a save, a dialog, a resize) the reads of the port bring thousands of frames
    // before the next tick, far more than the ring holds. On the GUI thread they go on into the frame store and the
    // database, which touch no list widget, whenever the ring is near full; the views show them on their next repaint.
    if (EVQ_SlotFifoCount(task.fifo) >= CAN_FifoDrainLevel && std::this_thread::get_id() == task.guiThread)
        HandOnQueued();
}

void CAN_DrainFifo() {
    HandOnQueued();
    CAN_FramesShown();
    ShowFifoFull();
}

std::uint64_t CAN_FrameCount() {
    return task.frameCount;
}

std::uint32_t CAN_FramesPerSecond() {
    return task.framesPerSecond;
}

std::uint32_t CAN_ErrorCount() {
    return task.errorCount;
}
