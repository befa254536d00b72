#include "livedata/chart_task.h"

#include "can/can_task.h"
#include "core/dialogs.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "livedata/FRM_Chart.h"
#include "livedata/FRM_WaitTrigger.h"
#include "livedata/chart_record.h"
#include "livedata/chart_replay.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <algorithm>
#include <utility>

namespace {

using enum ParamClass;
using Slots = std::array<std::int32_t, CHT_SlotCount>;

// Results by which the actions choose among their state's rows.
enum : SM_Result {
    NoParameter = 129,
    BadStartTrigger = 132,
    BadStopTrigger = 133,
    NotConnected = 134,
    RoundRobinNext = 137,
    CombinedNext = 138,
};

enum : std::uint8_t {
    Idle = 1,
    TriggerWait = 2,
    TriggerAgain = 3,
    SlotAwaited = 4,
    SlotSent = 5,
    AllAwaited = 6,
    AllSent = 7,
    Paused = 8,
    ResultShown = 9,
    HeaderRestored = 10,
    SignalIdle = 11,
    SignalRun = 12,
    SignalPaused = 13,
    SignalResultShown = 14,
};

// What the combined request has shown in this run. Many clone adapters and some units answer "NO DATA" to a
// request for several PIDs although they answer each PID alone; such a run goes on one PID at a time.
enum class CombinedAnswer : std::uint8_t {
    Untried,  // no combined request answered yet
    Answered, // a combined request was answered: a later failure is only a failure
    Refused,  // refused where a single request was answered: one PID at a time for the rest of the run
};

struct SlotStats {
    float minimum = 0;
    float maximum = 0;
    bool seen = false;
};

struct Task {
    SM_Context context;
    Slots slots{CHT_NoSlot, CHT_NoSlot, CHT_NoSlot, CHT_NoSlot, CHT_NoSlot, CHT_NoSlot};
    Slots remembered{CHT_NoSlot, CHT_NoSlot, CHT_NoSlot, CHT_NoSlot, CHT_NoSlot, CHT_NoSlot};
    std::array<ParamValue, CHT_SlotCount> values{};
    std::uint8_t cursor = 0;
    ChtRunState runState = ChtRunState::Stopped;
    bool resultPending = false;
    // Seconds of the program's clock.
    double lastSample = 0;
    double runStart = 0;
    double previousSample = 0;
    std::uint32_t sampleCount = 0;
    std::uint32_t recordedCount = 0; // of those, the samples whose line is in the record file
    std::array<SlotStats, CHT_SlotCount> stats{};
    ChtTrigger startTrigger;
    ChtTrigger stopTrigger;
    CombinedAnswer combined = CombinedAnswer::Untried;
    // A single request is in flight to learn whether the car answers one PID where it refused the combined request.
    bool probing = false;
    // Samples were handed to the window since its last draw; the one that stops a run is drawn too.
    bool undrawn = false;
    // A request of the run has not ended yet. A run stopped with one out waits for its end before the functional
    // header is put back: the link takes one request at a time, and a header sent meanwhile would be lost.
    bool requestOut = false;
    bool resultClosed = false;
    double closedAt = 0;
    // The CAN-signal mode.
    float frameTimeOffset = 0;
    bool firstSignalSample = true;
} task;

ChtSignalSource signalSource;

std::string Text(std::int32_t id) {
    return TR_GetText(id);
}

std::uint32_t Index(std::int32_t slot) {
    return static_cast<std::uint32_t>(slot);
}

std::string ItemText(std::uint32_t index) {
    return PARAM_Key(CurrentData, index) + ' ' + Text(PARAM_TextId(CurrentData, index));
}

std::string UnitText(std::uint32_t index) {
    return Text(PARAM_UnitTextId(CurrentData, index));
}

void ShowWarning(std::int32_t text) {
    DLG_DisplayMsg(Text(177), Text(text), DlgStyle::Warning, DlgParent::Chart); // "Warning"
}

// "O-0C-0 Engine speed" gives "O-0C-0 ": the text up to and including its first blank.
std::string KeyOf(const std::string& item) {
    const std::size_t blank = item.find(' ');
    return blank == std::string::npos ? std::string() : item.substr(0, blank + 1);
}

std::int32_t FindByKey(const std::string& key) {
    const auto index = PARAM_FindByKey(CurrentData, key);
    return index ? static_cast<std::int32_t>(*index) : CHT_NoSlot;
}

void SetLogCategories(bool on) {
    for (const LogCategory category : {LogCategory::Received, LogCategory::Sent, LogCategory::Events})
        on ? LOG_EnableCategory(category) : LOG_DisableCategory(category);
}

// Texts of the status bar.

void ShowElapsed(double t) {
    CHT_ShowTimeText(' ' + UTL_FormatFloat("0.00", t) + ' ' + Text(709)); // "sec"
}

void ShowCycleTime(double cycle, double mean) {
    CHT_ShowCycleText(' ' + UTL_FormatFloat("0", cycle * 1000) + ' ' + Text(710) + "  (" + Text(43) + ' ' +
                      UTL_FormatFloat("0", mean * 1000) + ')'); // "ms", "Avr"
}

void ShowZeroTimes() {
    ShowElapsed(0);
    ShowCycleTime(0, 0);
}

// Slots and the cycle.

std::int32_t SlotPidFromChooser(std::uint8_t slot) {
    const std::string key = KeyOf(CHT_ChooserText(slot));
    if (key.empty() || key == Text(18)) // "Disabled"
        return CHT_NoSlot;
    return FindByKey(key);
}

std::uint8_t UsedSlotCount(const Slots& slots) {
    return static_cast<std::uint8_t>(std::ranges::count_if(slots, [](std::int32_t s) { return s != CHT_NoSlot; }));
}

bool UseCombinedRequest() {
    return OBD_IsCan() && task.combined != CombinedAnswer::Refused &&
           std::ranges::none_of(
               task.slots, [](std::int32_t s) { return s != CHT_NoSlot && Index(s) >= CHT_FirstManufacturerIndex; });
}

SM_Result NextRequestKind() {
    return UseCombinedRequest() ? CombinedNext : RoundRobinNext;
}

void NextSlot() {
    if (UsedSlotCount(task.slots) == 0)
        return;
    do {
        task.cursor = static_cast<std::uint8_t>((task.cursor + 1) % CHT_SlotCount);
    } while (task.slots[task.cursor] == CHT_NoSlot);
}

void ResetSlotStats() {
    task.stats = {};
    task.sampleCount = 0;
    task.recordedCount = 0;
}

void ResetCycle() {
    task.cursor = CHT_SlotCount - 1;
    NextSlot();
    ResetSlotStats();
}

void StartClock() {
    task.runStart = task.lastSample = TMR_NowSeconds();
}

void UpdateSlotStats(std::uint8_t slot, float value) {
    SlotStats& stats = task.stats[slot];
    if (!stats.seen) {
        stats = {value, value, true};
        return;
    }
    stats.minimum = std::min(stats.minimum, value);
    stats.maximum = std::max(stats.maximum, value);
}

// Requests.

std::string RequestText(std::uint32_t index) {
    std::string text = HEX_ByteToChars(PARAM_RequestService(CurrentData, index));
    for (const std::uint8_t pid : PARAM_RequestPid(CurrentData, index))
        text += HEX_ByteToChars(pid);
    return text;
}

void RequestParameter(std::uint32_t index) {
    task.requestOut = true;
    OBD_RawRequest({PARAM_RequestHeader(CurrentData, index), OBD_Protocol()}, RequestText(index));
}

// The selected unit's record of the last reply, when it answers the service positively.
std::optional<EcuResponse> PositiveReply(std::uint8_t service) {
    EcuResponse response;
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), response) || response.service != service + OBD_PositiveReply)
        return std::nullopt;
    return response;
}

std::string Slice(const std::string& data, std::size_t from, std::size_t count = std::string::npos) {
    return from < data.size() ? data.substr(from, count) : std::string();
}

// Stores, formats and decodes one slot's data; gives the way's text.
std::string TakeSlotData(std::uint8_t slot, const std::string& data) {
    const std::uint32_t index = Index(task.slots[slot]);
    PARAM_StoreComputed(CurrentData, index, data);
    const std::string text = PARAM_FormatText(CurrentData, index, data);
    task.values[slot] = PARAM_DecodeValue(CurrentData, index, data);
    const std::string unit = UnitText(index);
    return unit == Text(694) ? text : text + ' ' + unit;
}

bool CheckStopTrigger() {
    if (!task.stopTrigger.on)
        return false;
    const auto slot = std::ranges::find(task.slots, task.stopTrigger.parameter);
    if (slot == task.slots.end())
        return false;
    const ParamValue& value = task.values[slot - task.slots.begin()];
    if (!UTL_ThresholdCompare(value.value, value.decimals, task.stopTrigger.threshold, task.stopTrigger.kind))
        return false;
    CHT_SetRunState(2);
    return true;
}

// Once per processed reply, for the slots that answered.
void CountSample(const std::vector<std::pair<std::uint8_t, std::string>>& answered) {
    task.previousSample = task.lastSample;
    task.lastSample = TMR_NowSeconds();
    const double t = task.lastSample - task.runStart;
    ++task.sampleCount;
    ShowCycleTime(task.lastSample - task.previousSample, t / task.sampleCount);
    ShowElapsed(t);
    for (const auto& [slot, text] : answered) {
        CHT_SetWayText(static_cast<std::uint8_t>(slot + 1), text);
        UpdateSlotStats(slot, task.values[slot].value);
        CHT_PostSample(slot, static_cast<float>(t), task.values[slot].value);
    }
    task.undrawn = true;
    if (CHT_WriteRecordLine(static_cast<float>(t), task.slots, task.values))
        ++task.recordedCount;
}

// The actions.

// A run that the closing window has already ended (its stop event still queued) takes no more samples: the result
// window has shown its figures, and the record file is closed.
bool EndedByClose() {
    if (task.runState != ChtRunState::Stopped)
        return false;
    task.requestOut = false;
    return true;
}

SM_Result ListPids() {
    if (CHT_ChooserCount(0) > 0)
        return SM_Done;
    for (std::uint8_t way = 0; way < CHT_SlotCount; ++way) {
        CHT_ChooserClear(way);
        CHT_ChooserAdd(way, Text(18)); // "Disabled"
        CHT_ChooserSetText(way, Text(18));
    }
    const std::uint16_t header = ECU_CurrentHeader();
    const auto add = [&](std::uint32_t index) {
        const std::string item = ItemText(index);
        for (const std::uint8_t chooser :
             std::array<std::uint8_t, 8>{0, 1, 2, 3, 4, 5, CHT_StartTriggerChooser, CHT_StopTriggerChooser})
            CHT_ChooserAdd(chooser, item);
    };
    for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, CurrentData); ++index) {
        const std::uint8_t kind = PARAM_Kind(CurrentData, index);
        if (PARAM_IsAvailable(index, header, CurrentData) &&
            (kind == PARAM_KindValue || kind == PARAM_KindOptionalValue))
            add(index);
    }
    // The computed rows, then the make's own.
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {PARAM_FirstComputedIndex, PARAM_Count(PARAM_ComputedTable, CurrentData)},
        {CHT_FirstManufacturerIndex, PARAM_Count(PARAM_MakeTable, CurrentData)}};
    for (const auto& [first, end] : ranges) {
        for (std::uint32_t index = first; index < end; ++index) {
            if (PARAM_IsAvailable(index, header, CurrentData))
                add(index);
        }
    }

    const bool preselect = std::ranges::all_of(task.remembered, [&](std::int32_t slot) {
        return slot == CHT_NoSlot ||
               (Index(slot) < CHT_FirstManufacturerIndex && PARAM_IsAvailable(Index(slot), header, CurrentData));
    });
    if (preselect) {
        for (std::uint8_t way = 0; way < CHT_SlotCount; ++way) {
            const std::int32_t slot = task.remembered[way];
            CHT_ChooserSetText(way, slot == CHT_NoSlot ? std::string() : ItemText(Index(slot)));
        }
    }
    CHT_ChooserSetIndex(CHT_StartTriggerChooser, 0);
    CHT_ChooserSetIndex(CHT_StopTriggerChooser, 0);
    return SM_Done;
}

// Every check comes before anything changes, so a refused start leaves the chart, the value texts and the session
// log as they were.
SM_Result StartRun() {
    if (!OBD_IsConnected())
        return NotConnected;
    Slots chosen{};
    for (std::uint8_t slot = 0; slot < CHT_SlotCount; ++slot)
        chosen[slot] = SlotPidFromChooser(slot);
    if (UsedSlotCount(chosen) == 0)
        return NoParameter;
    if (!CHT_ReadStopTrigger())
        return BadStopTrigger;
    if (!CHT_ReadStartTrigger())
        return BadStartTrigger;

    CHT_ClearChart();
    ShowZeroTimes();
    CHT_ShowStatusNote("");
    PARAM_ResetComputed();
    SetLogCategories(false);
    task.slots = chosen;
    task.combined = CombinedAnswer::Untried;
    task.probing = false;
    // The run's clock, so that nothing of an earlier run is counted while the start trigger is awaited.
    StartClock();
    ResetSlotStats();
    for (std::uint8_t way = 1; way <= CHT_SlotCount; ++way)
        CHT_SetWayText(way, "");
    const auto axisTitle = [](std::int32_t slot) {
        return slot == CHT_NoSlot ? std::string() : Text(PARAM_TextId(CurrentData, Index(slot)));
    };
    CHT_SetLeftAxisTitle(axisTitle(task.slots[0]));
    CHT_SetRightAxisTitle(axisTitle(task.slots[1]));
    CHT_SetRunState(1);
    CHT_BeginRecordFile();
    CHT_WriteRecordHeader(task.slots);
    if (task.startTrigger.on) {
        const std::uint32_t p = Index(task.startTrigger.parameter);
        CHT_WaitWindowShow();
        CHT_WaitWindowCondition(Text(PARAM_TextId(CurrentData, p)) + ' ' + CHT_ChooserText(CHT_StartKindChooser) + ' ' +
                                CHT_ChooserText(CHT_StartValueEdit) + ' ' + UnitText(p));
        CHT_WaitWindowValue("");
    }
    return SM_Done;
}

SM_Result RequestTrigger() {
    if (task.startTrigger.on && task.runState != ChtRunState::Stopped)
        RequestParameter(Index(task.startTrigger.parameter));
    return SM_Done;
}

SM_Result TriggerWaitTick() {
    if (task.runState == ChtRunState::Stopped) // by the closing window, the stop still queued
        return SM_Stay;
    ResetCycle();
    if (task.startTrigger.on)
        return SM_Stay;
    StartClock();
    return NextRequestKind();
}

SM_Result OnTriggerReply() {
    if (EndedByClose())
        return SM_Stay;
    task.requestOut = false;
    const std::uint32_t p = Index(task.startTrigger.parameter);
    const auto reply = PositiveReply(PARAM_RequestService(CurrentData, p));
    if (!reply)
        return SM_Done;
    const std::string data = Slice(reply->data, 2 * PARAM_RequestPid(CurrentData, p).size());
    PARAM_StoreComputed(CurrentData, p, data);
    const std::string text = PARAM_FormatText(CurrentData, p, data);
    const ParamValue value = PARAM_DecodeValue(CurrentData, p, data);
    task.previousSample = task.lastSample;
    task.lastSample = TMR_NowSeconds();
    CHT_WaitWindowValue(text + ' ' + UnitText(p));
    if (!UTL_ThresholdCompare(value.value, value.decimals, task.startTrigger.threshold, task.startTrigger.kind))
        return SM_Done;
    CHT_WaitWindowClose();
    task.values[0] = value;
    CHT_WriteRecordLine(0, task.slots, task.values);
    StartClock();
    return NextRequestKind();
}

SM_Result RequestSlot() {
    RequestParameter(Index(task.slots[task.cursor]));
    return SM_Done;
}

std::uint8_t FirstPid(std::int32_t slot) {
    const std::vector<std::uint8_t> pid = PARAM_RequestPid(CurrentData, Index(slot));
    return pid.empty() ? 0 : pid.front();
}

std::string CombinedRequestText() {
    std::string request = "01";
    for (const std::int32_t slot : task.slots) {
        if (slot != CHT_NoSlot)
            request += HEX_ByteToChars(FirstPid(slot));
    }
    return request;
}

SM_Result RequestAllSlots() {
    task.requestOut = true;
    OBD_RawRequest({0, OBD_Protocol()}, CombinedRequestText());
    return SM_Done;
}

// One beep; the failed slot is skipped, or the combined request sent again. The run never stops by itself. A
// combined request that has never been answered in this run is first tried as a single request, without a beep: when
// that one is answered the run goes on one PID at a time.
SM_Result OnRequestFailed() {
    if (EndedByClose())
        return SM_Stay;
    task.requestOut = false;
    if (std::exchange(task.probing, false)) {
        // The single request failed too: the combined request stays the choice, and the next try asks another slot.
        SYS_PlayBeep(false);
        NextSlot();
        return CombinedNext;
    }
    if (UseCombinedRequest()) {
        if (task.combined == CombinedAnswer::Untried) {
            task.probing = true;
            return RoundRobinNext;
        }
        SYS_PlayBeep(false);
        return RequestAllSlots();
    }
    SYS_PlayBeep(false);
    NextSlot();
    return RequestSlot();
}

// During the trigger wait a failure only beeps: the trigger parameter is asked for again on the next tick. Sending
// an acquisition request here would have its reply taken for the trigger's.
SM_Result OnTriggerRequestFailed() {
    if (EndedByClose())
        return SM_Stay;
    task.requestOut = false;
    SYS_PlayBeep(false);
    return SM_Done;
}

SM_Result OnSlotReply() {
    if (EndedByClose())
        return SM_Stay;
    task.requestOut = false;
    const std::uint8_t slot = task.cursor;
    const std::uint32_t index = Index(task.slots[slot]);
    const auto reply = PositiveReply(PARAM_RequestService(CurrentData, index));
    if (!reply)
        return EV_RawFailed;
    const std::string text = TakeSlotData(slot, Slice(reply->data, 2 * PARAM_RequestPid(CurrentData, index).size()));
    if (std::exchange(task.probing, false)) {
        task.combined = CombinedAnswer::Refused;
        CHT_ShowStatusNote(CombinedRequestText() + ": " + Text(782)); // "Not supported"
    }
    const bool stop = CheckStopTrigger();
    CountSample({{slot, text}});
    if (stop)
        return EV_ChartStop;
    NextSlot();
    return RequestSlot();
}

// The slots that a combined reply answers, read by the reply's own PID bytes: a unit answers only the PIDs it
// supports, in its own order. "0C0C800D32" answers the slots of PIDs 0C (0C80) and 0D (32). Reading stops at a PID
// that was not asked for, whose length is unknown, or at data cut short.
std::vector<std::pair<std::uint8_t, std::string>> TakeCombinedData(std::string_view data) {
    std::vector<std::pair<std::uint8_t, std::string>> answered;
    std::array<bool, CHT_SlotCount> taken{};
    std::size_t at = 0;
    while (at + 2 <= data.size()) {
        const std::uint8_t pid = HEX_ToByte(data, at);
        const auto asking = [&](std::int32_t slot) { return slot != CHT_NoSlot && FirstPid(slot) == pid; };
        const auto first = std::ranges::find_if(task.slots, asking);
        if (first == task.slots.end())
            break;
        const std::size_t length = 2 * std::size_t{PARAM_DataLength(CurrentData, Index(*first))};
        if (at + 2 + length > data.size())
            break;
        const std::string_view pidData = data.substr(at + 2, length);
        for (std::uint8_t slot = 0; slot < CHT_SlotCount; ++slot) {
            if (asking(task.slots[slot]) && !std::exchange(taken[slot], true))
                answered.emplace_back(slot, TakeSlotData(slot, std::string(pidData)));
        }
        at += 2 + length;
    }
    std::ranges::sort(answered, {}, [](const auto& slot) { return slot.first; });
    return answered;
}

SM_Result OnAllSlotsReply() {
    if (EndedByClose())
        return SM_Stay;
    task.requestOut = false;
    const auto reply = PositiveReply(1);
    if (!reply)
        return EV_RawFailed;
    const std::vector<std::pair<std::uint8_t, std::string>> answered = TakeCombinedData(reply->data);
    // A reply that holds none of the asked PIDs is no answer.
    if (answered.empty())
        return EV_RawFailed;
    task.combined = CombinedAnswer::Answered;
    const bool stop = CheckStopTrigger();
    CountSample(answered);
    if (stop)
        return EV_ChartStop;
    return RequestAllSlots();
}

SM_Result Pause() {
    CHT_SetRunState(1);
    return SM_Done;
}

SM_Result Resume() {
    CHT_SetRunState(1);
    task.probing = false;
    return NextRequestKind();
}

SM_Result StopRun() {
    task.resultClosed = false;
    CHT_SetRunState(2);
    SetLogCategories(true);
    CHT_CloseRecordFile();
    task.remembered = task.slots;
    // However the run ends, a wait for its start trigger ends with it.
    CHT_WaitWindowClose();
    return SM_Done;
}

// The end of a request that was out when the run stopped or paused; its reply is not used.
SM_Result RequestEnded() {
    task.requestOut = false;
    return task.resultClosed ? SM_Done : SM_Stay;
}

SM_Result PausedRequestEnded() {
    task.requestOut = false;
    return SM_Stay;
}

SM_Result ResultClosed() {
    task.resultClosed = true;
    task.closedAt = TMR_NowSeconds();
    return task.requestOut ? SM_Stay : SM_Done;
}

// A request that never ends (a link closed under it) does not hold the chart: after this long, or without a link,
// the header is put back all the same.
constexpr double RequestEndLimitSeconds = 10;

SM_Result AwaitRequestEnd() {
    if (!task.resultClosed)
        return SM_Stay;
    const bool givenUp = !OBD_IsConnected() || TMR_NowSeconds() - task.closedAt >= RequestEndLimitSeconds;
    return givenUp ? SM_Done : SM_Stay;
}

SM_Result ShowResultOnce() {
    if (task.resultPending)
        CHT_ShowResultWindow();
    task.resultPending = false;
    return SM_Done;
}

SM_Result RestoreHeader() {
    if (OBD_IsCan() && ECU_CurrentKind() == 1) {
        const ObdProtocol protocol = OBD_Protocol();
        OBD_SetHeader({ECU_FunctionalAddress(protocol), protocol});
    } else {
        EVQ_Post(EV_RawFailed);
    }
    return SM_Done;
}

SM_Result Message(std::int32_t text) {
    ShowWarning(text);
    return SM_Done;
}

// The CAN-signal mode.

std::uint16_t SlotSignalFromChooser(std::uint8_t slot) {
    if (CHT_ChooserText(slot).empty())
        return 0;
    return static_cast<std::uint16_t>(std::max<std::int16_t>(CHT_ChooserIndex(slot), 0));
}

void SetChartSignals(const std::array<std::uint16_t, CHT_SlotCount>& signals) {
    if (signalSource.setChartSignals)
        signalSource.setChartSignals(signals);
}

SM_Result EnterSignalMode() {
    for (std::uint8_t way = 0; way < CHT_SlotCount; ++way) {
        CHT_ChooserClear(way);
        CHT_ChooserAdd(way, Text(18)); // "Disabled"
        CHT_ChooserSetText(way, Text(18));
        CHT_ChooserSetIndex(way, 0);
    }
    for (const std::uint8_t chooser : {CHT_StartTriggerChooser, CHT_StopTriggerChooser}) {
        CHT_ChooserClear(chooser);
        CHT_ChooserAdd(chooser, Text(592)); // "None"
    }
    CHT_ClearChart();
    for (std::uint8_t way = 1; way <= CHT_SlotCount; ++way)
        CHT_SetWayText(way, "");
    CHT_SetLeftAxisTitle("");
    CHT_SetRightAxisTitle("");
    ShowZeroTimes();
    const std::uint32_t count = signalSource.count ? signalSource.count() : 0;
    for (std::uint32_t record = 0; record < count; ++record) {
        if (signalSource.defined && signalSource.defined(record)) {
            for (std::uint8_t way = 0; way < CHT_SlotCount; ++way)
                CHT_ChooserAdd(way, signalSource.name ? signalSource.name(record) : std::string());
        }
    }
    CHT_ChooserSetIndex(CHT_StartTriggerChooser, 0);
    CHT_ChooserSetIndex(CHT_StopTriggerChooser, 0);
    return SM_Done;
}

SM_Result StartSignalRun() {
    std::array<std::uint16_t, CHT_SlotCount> signals{};
    for (std::uint8_t slot = 0; slot < CHT_SlotCount; ++slot)
        signals[slot] = SlotSignalFromChooser(slot);
    if (std::ranges::all_of(signals, [](std::uint16_t s) { return s == 0; }))
        return NoParameter;
    CHT_ClearChart();
    for (std::uint8_t way = 1; way <= CHT_SlotCount; ++way)
        CHT_SetWayText(way, "");
    ShowZeroTimes();
    CHT_SetLeftAxisTitle(signals[0] != 0 ? CHT_ChooserText(0) : std::string());
    CHT_SetRightAxisTitle(signals[1] != 0 ? CHT_ChooserText(1) : std::string());
    CHT_BeginRecordFile();
    SetChartSignals(signals);
    ResetSlotStats();
    StartClock();
    task.frameTimeOffset = 0;
    task.firstSignalSample = true;
    CHT_SetRunState(1);
    return SM_Done;
}

SM_Result StopSignalRun() {
    SetChartSignals({});
    CHT_SetRunState(2);
    CHT_CloseRecordFile();
    return SM_Done;
}

SM_Result ChartActive() {
    return SM_Done;
}

// The main window's chart button in the CAN-signal idle state leads back to parameter charting, through the header
// restore that ends a parameter run. A header sent while the adapter monitors would break the monitoring, so while
// the analyser's task is busy the button is ignored and the signal lists stay.
SM_Result LeaveSignalMode() {
    if (!CAN_IsIdle())
        return SM_Stay;
    CHT_ClearDisplay();
    ListPids();
    return SM_Done;
}

// clang-format off
const SM_Table ChartTable{
    {0, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{EV_OpenChart, ListPids, Idle},
            {EV_ChartSignalMode, EnterSignalMode, SignalIdle},
            {EV_ChartStart, StartRun, TriggerWait},
            {NoParameter, [] { return Message(540); }, Idle},
            {BadStartTrigger, [] { return Message(598); }, Idle},
            {BadStopTrigger, [] { return Message(599); }, Idle},
            {NotConnected, [] { return Message(165); }, Idle},
            {SM_Any, SM_ActionDone, Idle}}},
    {TriggerWait, {{SM_Entry, RequestTrigger},
                   {RoundRobinNext, RequestSlot, SlotAwaited},
                   {CombinedNext, RequestAllSlots, AllAwaited},
                   {EV_ChartStop, StopRun, ResultShown},
                   {EV_RawFailed, OnTriggerRequestFailed, TriggerAgain},
                   {EV_RawDone, OnTriggerReply, TriggerAgain},
                   {SM_Any, TriggerWaitTick, TriggerAgain}}},
    {TriggerAgain, {{EV_ChartStop, StopRun, ResultShown}, {SM_Any, SM_ActionDone, TriggerWait}}},
    {SlotAwaited, {{EV_ChartStop, StopRun, ResultShown},
                   {EV_ChartStart, Pause, Paused},
                   {CombinedNext, RequestAllSlots, AllAwaited},
                   {EV_RawFailed, OnRequestFailed, SlotSent},
                   {EV_RawDone, OnSlotReply, SlotSent},
                   {SM_Any, SM_ActionStay, SlotAwaited}}},
    {SlotSent, {{EV_ChartStop, StopRun, ResultShown},
                {EV_ChartStart, Pause, Paused},
                {SM_Any, SM_ActionDone, SlotAwaited}}},
    {AllAwaited, {{EV_ChartStop, StopRun, ResultShown},
                  {EV_ChartStart, Pause, Paused},
                  {RoundRobinNext, RequestSlot, SlotAwaited},
                  {EV_RawFailed, OnRequestFailed, AllSent},
                  {EV_RawDone, OnAllSlotsReply, AllSent},
                  {SM_Any, SM_ActionStay, AllAwaited}}},
    {AllSent, {{EV_ChartStop, StopRun, ResultShown},
               {EV_ChartStart, Pause, Paused},
               {SM_Any, SM_ActionDone, AllAwaited}}},
    {Paused, {{RoundRobinNext, RequestSlot, SlotAwaited},
              {CombinedNext, RequestAllSlots, AllAwaited},
              {EV_ChartStop, StopRun, ResultShown},
              {EV_ChartStart, Resume, Paused},
              {EV_RawDone, PausedRequestEnded, Paused},
              {EV_RawFailed, PausedRequestEnded, Paused},
              {SM_Any, SM_ActionStay, Paused}}},
    {ResultShown, {{SM_Entry, ShowResultOnce},
                   {EV_ChartResultClosed, ResultClosed, HeaderRestored},
                   {EV_RawDone, RequestEnded, HeaderRestored},
                   {EV_RawFailed, RequestEnded, HeaderRestored},
                   {SM_Any, AwaitRequestEnd, HeaderRestored}}},
    {HeaderRestored, {{SM_Entry, RestoreHeader},
                      {EV_RawDone, SM_ActionDone, Idle},
                      {EV_RawFailed, SM_ActionDone, Idle}}},
    {SignalIdle, {{NoParameter, [] { return Message(540); }, SignalIdle},
                  {EV_ChartStart, StartSignalRun, SignalRun},
                  {EV_OpenChart, LeaveSignalMode, HeaderRestored},
                  {SM_Any, SM_ActionStay, SignalIdle}}},
    {SignalRun, {{EV_ChartStart, Pause, SignalPaused},
                 {EV_ChartStop, StopSignalRun, SignalResultShown},
                 {SM_Any, ChartActive, SignalRun}}},
    // A paused signal run ends as a running one does. Going through the header restore instead would send a header
    // to an adapter that is still monitoring.
    {SignalPaused, {{EV_ChartStop, StopSignalRun, SignalResultShown},
                    {EV_ChartStart, [] { CHT_SetRunState(1); return SM_Result{SM_Done}; }, SignalRun},
                    {SM_Any, SM_ActionStay, SignalPaused}}},
    {SignalResultShown, {{SM_Entry, ShowResultOnce},
                         {EV_ChartResultClosed, SM_ActionDone, SignalIdle},
                         {SM_Any, SM_ActionStay, SignalResultShown}}},
};
// clang-format on

bool ReadTrigger(ChtTrigger& trigger, std::uint8_t pidChooser, std::uint8_t kindChooser, std::uint8_t valueEdit) {
    if (CHT_ChooserIndex(pidChooser) == 0) {
        trigger.on = 0;
        return true;
    }
    const std::string key = KeyOf(CHT_ChooserText(pidChooser));
    if (key.empty() || key == Text(592)) // "None"
        return false;
    // A key that names no parameter would have nothing to ask for.
    const std::int32_t parameter = FindByKey(key);
    const auto threshold = UTL_StrToFloat(CHT_ChooserText(valueEdit));
    if (parameter == CHT_NoSlot || !threshold)
        return false;
    trigger = {1, parameter, *threshold, static_cast<std::uint8_t>(CHT_ChooserIndex(kindChooser))};
    return true;
}

struct PerformanceTest {
    std::uint32_t parameter;
    std::uint8_t startKind;
    const char* startValue;
    const char* stopValue;
    bool setsTexts; // sets the choosers' texts rather than selecting their items
};

void SetUpTest(const PerformanceTest& test) {
    if (!PARAM_IsAvailable(test.parameter, ECU_CurrentHeader(), CurrentData)) {
        DLG_DisplayMsg(Text(177), Text(600) + Text(601), DlgStyle::Warning, DlgParent::Chart);
        return;
    }
    const std::string item = ItemText(test.parameter);
    const auto put = [&](std::uint8_t chooser) {
        test.setsTexts ? CHT_ChooserSetText(chooser, item) : CHT_ChooserSelectText(chooser, item);
    };
    put(CHT_StartTriggerChooser);
    CHT_ChooserSetIndex(CHT_StartKindChooser, test.startKind);
    CHT_ChooserSetText(CHT_StartValueEdit, test.startValue);
    put(CHT_StopTriggerChooser);
    CHT_ChooserSetIndex(CHT_StopKindChooser, 1); // "=>"
    CHT_ChooserSetText(CHT_StopValueEdit, test.stopValue);
    put(0);
    for (const std::uint8_t way : {1, 2, 3})
        CHT_ChooserSetText(way, "");
}

std::uint32_t SpeedIndex() {
    return PARAM_FindByKey(CurrentData, "O-0D-0").value_or(14);
}

} // namespace

void CHT_Init() {
    CHT_CloseRecordFile();
    CHT_ReplayInit();
    task = {};
    SM_Start(task.context, ChartTable);
}

SM_Result CHT_Step() {
    const SM_Result result = SM_Step(task.context);
    // Every recorded sample is drawn, the one that stopped the run included.
    if (std::exchange(task.undrawn, false) || task.runState != ChtRunState::Stopped)
        CHT_DrawPendingSamples();
    return result;
}

std::uint8_t CHT_State() {
    return SM_GetState(task.context);
}

void CHT_SetRunState(std::int32_t request) {
    if (request == 1) {
        if (task.runState == ChtRunState::Running) {
            task.runState = ChtRunState::Paused;
            CHT_OnPause();
        } else {
            task.runState = ChtRunState::Running;
        }
        CHT_SetControlLock(0, 0);
        task.resultPending = true;
    } else {
        task.runState = ChtRunState::Stopped;
        CHT_SetControlLock(1, 0);
    }
    CHT_ShowRunState(static_cast<std::uint8_t>(task.runState));
}

void CHT_ListPids() {
    ListPids();
}

ChtRunState CHT_RunState() {
    return task.runState;
}

void CHT_ClearDisplay() {
    for (std::uint8_t way = 0; way < CHT_SlotCount; ++way) {
        CHT_ChooserClear(way);
        CHT_SetWayText(static_cast<std::uint8_t>(way + 1), "");
    }
    for (const std::uint8_t chooser : {CHT_StartTriggerChooser, CHT_StopTriggerChooser}) {
        CHT_ChooserClear(chooser);
        CHT_ChooserAdd(chooser, Text(592)); // "None"
    }
    CHT_ClearChart();
    CHT_SetLeftAxisTitle("");
    CHT_SetRightAxisTitle("");
}

void CHT_SetRememberedPid(std::uint8_t slot, std::int32_t index) {
    if (slot < CHT_SlotCount)
        task.remembered[slot] = index;
}

std::int32_t CHT_RememberedPid(std::uint8_t slot) {
    return slot < CHT_SlotCount ? task.remembered[slot] : CHT_NoSlot;
}

std::int32_t CHT_Slot(std::uint8_t slot) {
    return slot < CHT_SlotCount ? task.slots[slot] : CHT_NoSlot;
}

float CHT_ElapsedSeconds() {
    // A run stopped before its first sample (during the wait for its start trigger) lasted nothing.
    if (task.sampleCount == 0)
        return 0;
    return static_cast<float>(task.lastSample - task.runStart);
}

std::uint32_t CHT_MeasureCount() {
    return task.sampleCount;
}

std::uint32_t CHT_RecordedCount() {
    return task.recordedCount;
}

ChtSlotStats CHT_GetSlotStats(std::uint8_t slot) {
    if (slot >= CHT_SlotCount)
        return {};
    const SlotStats& stats = task.stats[slot];
    return {stats.minimum, stats.maximum, static_cast<std::uint8_t>(stats.seen)};
}

void CHT_OnChartClose() {
    EVQ_Post(EV_ChartStop);
    // The result window below is shown before the stop reaches the machine, while the scheduler runs on under it:
    // the run ends here, so that no reply taken meanwhile adds a sample to the file that the window does not count.
    const std::uint8_t state = SM_GetState(task.context);
    if (state >= TriggerWait && state <= Paused)
        StopRun();
    else if (state == SignalRun || state == SignalPaused)
        StopSignalRun();
    if (task.resultPending)
        CHT_ShowResultWindowModal();
    task.resultPending = false;
}

bool CHT_ReadStopTrigger() {
    return ReadTrigger(task.stopTrigger, CHT_StopTriggerChooser, CHT_StopKindChooser, CHT_StopValueEdit);
}

bool CHT_ReadStartTrigger() {
    return ReadTrigger(task.startTrigger, CHT_StartTriggerChooser, CHT_StartKindChooser, CHT_StartValueEdit);
}

ChtTrigger CHT_StartTrigger() {
    return task.startTrigger;
}

ChtTrigger CHT_StopTrigger() {
    return task.stopTrigger;
}

void CHT_ResetTriggers() {
    for (const std::uint8_t chooser :
         {CHT_StartTriggerChooser, CHT_StopTriggerChooser, CHT_StartKindChooser, CHT_StopKindChooser})
        CHT_ChooserSetIndex(chooser, 0);
    CHT_ChooserSetText(CHT_StartValueEdit, "");
    CHT_ChooserSetText(CHT_StopValueEdit, "");
}

void CHT_SetTest0To100Kmh() {
    SetUpTest({SpeedIndex(), 0, "0", "100", false});
}

void CHT_SetTest0To60Mph() {
    SetUpTest({SpeedIndex(), 0, "0", "60", false});
}

void CHT_SetTest80To120Kmh() {
    SetUpTest({SpeedIndex(), 1, "80", "120", false});
}

void CHT_SetTest30To70Mph() {
    SetUpTest({SpeedIndex(), 1, "30", "70", false});
}

void CHT_SetTest400m() {
    SetUpTest({PARAM_DistanceIndex, 0, "0", "0.400", false});
}

void CHT_SetTest8thMile() {
    SetUpTest({PARAM_DistanceIndex, 0, "0", "0.125", false});
}

void CHT_SetTest1000m() {
    SetUpTest({PARAM_DistanceIndex, 0, "0", "1.000", true});
}

void CHT_SetTestQuarterMile() {
    SetUpTest({PARAM_DistanceIndex, 0, "0", "0.25", true});
}

void CHT_SetSignalSource(ChtSignalSource source) {
    signalSource = std::move(source);
}

void CHT_AddSample(std::uint32_t slot, float frameTime, float value, std::uint8_t decimals) {
    task.previousSample = task.lastSample;
    task.lastSample = TMR_NowSeconds();
    const auto t = static_cast<float>(task.lastSample - task.runStart);
    if (task.firstSignalSample) {
        task.frameTimeOffset = frameTime - t;
        task.firstSignalSample = false;
    }
    const float x = frameTime - task.frameTimeOffset;
    // A sample for no way is neither recorded nor counted.
    if (slot >= CHT_SlotCount)
        return;
    ++task.sampleCount;
    ShowCycleTime(task.lastSample - task.previousSample, t / task.sampleCount);
    ShowElapsed(t);
    task.undrawn = true;
    const auto way = static_cast<std::uint8_t>(slot);
    CHT_PostSample(way, x, value);
    const std::uint16_t signal = SlotSignalFromChooser(way);
    const std::string unit = signalSource.unitOfSlot ? signalSource.unitOfSlot(signal) : std::string();
    CHT_SetWayText(static_cast<std::uint8_t>(way + 1), UTL_FloatToStr(value, decimals) + ' ' + unit);
    const std::int32_t one[] = {0};
    const ParamValue sample[] = {{value, decimals}};
    if (CHT_WriteRecordLine(x, one, sample))
        ++task.recordedCount;
    UpdateSlotStats(way, value);
}

void CHT_ForgetValuesOnLinkLost() {
    if (task.runState == ChtRunState::Stopped)
        return;
    for (std::uint8_t way = 1; way <= CHT_SlotCount; ++way)
        CHT_SetWayText(way, "");
}
