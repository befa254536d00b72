#include "tasks/live_data_task.h"

#include "core/dialogs.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/task_reads.h"
#include "ui/FRM_SensorRangeResult.h"
#include "ui/FRM_WaitReading.h"
#include "ui/display.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <memory>

namespace {

using enum ParamClass;

enum : SM_Result { Refused = 129, EndOfList = 131, NoLink = 132 };

constexpr EventCode SensorsTabShown = EV_FirstTab + static_cast<EventCode>(TAB_Sensors);

enum : std::uint8_t {
    Start,
    Idle,
    Started,
    NextRow,
    RowRequest,
    EndOfCycle,
    Stopping,
    EngineSpeed,
    RangeCheckStart,
    RangeNextRow,
    RangeRowRequest,
    RangeEnd,
    RangeReport,
    // Stopped while a request was out: its own end comes first, or the header set-up after it would be lost.
    StoppingAfterRequest,
};

constexpr std::uint8_t CurrentDataSupport = 0;
constexpr std::uint32_t FirstMakeRow = 0x20000;
constexpr std::uint8_t MakeTable = 2;
constexpr float RunningSpeedRpm = 100.0F;
// A request whose end never comes (the link was reset under it) must not hold the task for ever.
constexpr std::uint32_t InFlightLimitMs = 5000;

struct Task {
    SM_Context context;
    std::uint16_t row = 0;
    std::uint32_t item = 0;
    bool engineRunning = false;
    std::unique_ptr<StringList> rangeLines;
    // Of the range check in progress: whether any value was read at all, and, while every failure was the ECU's
    // refusal, the text of the first one.
    bool anyRead = false;
    bool onlyRefused = true;
    std::string refusal;
    TMR_Timer inFlight;
    // A reply's values, shown on the tick after it: by then the next request has gone out, and the list is painted
    // while the ECU answers rather than between the reply and the request.
    std::vector<std::pair<std::uint16_t, std::string>> unshown;
} task;

// The items that one request of `item` answers: those of its own PID from it on, never the next PID's.
struct ItemRange {
    std::uint32_t first;
    std::uint32_t end;
};

ItemRange ValuesOf(std::uint32_t item) {
    std::uint32_t end = item + PARAM_ValueCount(CurrentData, item);
    if (item < PARAM_Count(PARAM_StandardTable, CurrentData)) {
        const std::vector<std::uint8_t> pid = PARAM_RequestPid(CurrentData, item);
        const PidRows rows = PARAM_FindByPid(PARAM_StandardTable, CurrentData, pid.empty() ? 0 : pid.front());
        if (item >= rows.first && item < rows.first + rows.count)
            end = rows.first + rows.count;
    }
    return {item, end};
}

bool IsListed(std::uint32_t item) {
    return PARAM_IsAvailable(item, ECU_CurrentHeader(), CurrentData);
}

// The rows that the item's request fills; at least one, so that a row that is no longer listed cannot hold the
// cycle on itself.
std::uint16_t ListedCount(std::uint32_t item) {
    std::uint16_t count = 0;
    for (auto [index, end] = ValuesOf(item); index < end; ++index)
        count += IsListed(index) ? 1 : 0;
    return std::max<std::uint16_t>(count, 1);
}

template <class TextOf>
void WriteListedValues(TextOf textOf) {
    bool any = false;
    for (auto [index, end] = ValuesOf(task.item); index < end; ++index) {
        if (IsListed(index)) {
            task.unshown.emplace_back(task.row++, textOf(index));
            any = true;
        }
    }
    if (!any)
        ++task.row;
}

// The rows of the values shown stay highlighted until the next reply's are.
void ShowValues() {
    if (task.unshown.empty())
        return;
    SCR_SensorsBeforeUpdate();
    for (const auto& [row, text] : task.unshown)
        SCR_SensorsSetCell(2, row, text);
    task.unshown.clear();
    SCR_SensorsResetHighlight();
}

void AddRow(std::uint32_t index) {
    const std::uint16_t row = SCR_SensorsCount();
    SCR_SensorsAddRows(1);
    SCR_SensorsSetCell(0, row, PARAM_Key(CurrentData, index));
    SCR_SensorsSetCell(1, row, TR_GetText(PARAM_TextId(CurrentData, index)));
    SCR_SensorsSetCell(3, row, TR_GetText(PARAM_UnitTextId(CurrentData, index)));
}

std::string_view ValueData(const EcuResponse& response) {
    return HEX_Slice(response.data, 2 * PARAM_RequestPid(CurrentData, task.item).size());
}

std::uint8_t PositiveService() {
    return static_cast<std::uint8_t>(PARAM_RequestService(CurrentData, task.item) + OBD_PositiveReply);
}

std::string RequestPidText() {
    std::string text;
    for (const std::uint8_t byte : PARAM_RequestPid(CurrentData, task.item))
        text += HEX_ByteToChars(byte);
    return text;
}

// A reply counts for the current item only when it echoes its request and carries all of its bytes: a record of
// another request, or one cut short, would be read as values that the ECU never sent.
bool AnswersWithValues(const EcuResponse& response) {
    return response.service == PositiveService() && UTL_UpperCase(response.data).starts_with(RequestPidText()) &&
           ValueData(response).size() >= 2u * PARAM_DataLength(CurrentData, task.item);
}

// The ECU's refusal of the current item's request, "7F ss nn".
bool RefusesRequest(const EcuResponse& response) {
    return response.service == OBD_NegativeReply && response.data.size() >= 4 &&
           HEX_ToByte(response.data, 0) == PARAM_RequestService(CurrentData, task.item);
}

// What stands in place of the values of a request that gave none: the refusal's reason, else "No response".
std::string UnreadText(const EcuResponse* response) {
    return response && RefusesRequest(*response) ? READ_RefusalText(*response) : TR_GetText(9);
}

SM_Result LIVE_ShowNotConnected() {
    SCR_SetLiveButtonStart();
    DLG_DisplayMsg(TR_GetText(177), TR_GetText(165), DlgStyle::Warning, DlgParent::Main);
    return SM_Done;
}

SM_Result LIVE_FillList() {
    if (SCR_SensorsHasRows())
        return SM_Done;
    SCR_SensorsClear();
    const std::uint16_t header = ECU_CurrentHeader();
    for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, CurrentData); ++index) {
        const std::uint8_t kind = PARAM_Kind(CurrentData, index);
        if (PARAM_IsAvailable(index, header, CurrentData) &&
            (kind == PARAM_KindValue || kind == PARAM_KindOptionalValue))
            AddRow(index);
    }
    for (std::uint32_t index = FirstMakeRow; index < PARAM_Count(MakeTable, CurrentData); ++index) {
        if (PARAM_IsAvailable(index, header, CurrentData))
            AddRow(index);
    }
    return SM_Done;
}

SM_Result LIVE_CheckStart() {
    if (!OBD_IsConnected())
        return NoLink;
    if (READ_RefuseWhileBusy(task.context))
        return Refused;
    if (!ECU_HasFunction(ECU_CurrentHeader(), CurrentDataSupport)) {
        // "Vehicle restriction", "This mode is not supported by the calculator"
        DLG_DisplayMsg(TR_GetText(168), TR_GetText(169), DlgStyle::Warning, DlgParent::Main);
        return Refused;
    }
    if (!SCR_SensorsHasRows()) {
        DLG_DisplayMsg(TR_GetText(168), TR_GetText(170), DlgStyle::Warning, DlgParent::Main);
        return Refused;
    }
    task.row = 0;
    return SM_Done;
}

SM_Result LIVE_Started() {
    SCR_SetLiveButtonStop();
    return SM_Done;
}

SM_Result LIVE_CheckRow() {
    return task.row >= SCR_SensorsCount() ? SM_Result{EndOfList} : SM_Result{SM_Done};
}

SM_Result LIVE_RequestRow() {
    const auto item = PARAM_FindByKey(CurrentData, SCR_SensorsGetCell(0, task.row));
    task.item = item.value_or(PARAM_Count(PARAM_StandardTable, CurrentData)); // one that names nothing
    TMR_Start(InFlightLimitMs, task.inFlight);
    if (!item) {
        OBD_PostLinkEvent(EV_RawFailed);
        return SM_Done;
    }
    const std::string request = HEX_ByteToChars(PARAM_RequestService(CurrentData, task.item)) + RequestPidText();
    return OBD_RawRequest({PARAM_RequestHeader(CurrentData, task.item), OBD_Protocol()}, request);
}

SM_Result LIVE_OnRowFailed() {
    WriteListedValues([](std::uint32_t) { return TR_GetText(9); }); // "No response"
    return SM_Done;
}

SM_Result LIVE_OnRow() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), response))
        return LIVE_OnRowFailed();
    if (!AnswersWithValues(response)) {
        const std::string text = UnreadText(&response);
        WriteListedValues([&](std::uint32_t) { return text; });
        return SM_Done;
    }
    const std::string_view data = ValueData(response);
    WriteListedValues([&](std::uint32_t index) { return PARAM_FormatText(CurrentData, index, data); });
    return SM_Done;
}

SM_Result LIVE_RestartCycle() {
    task.row = 0;
    return SM_Done;
}

SM_Result LIVE_Stop() {
    ShowValues();
    SCR_SensorsResetHighlight();
    SCR_SetLiveButtonStart();
    return SM_Done;
}

SM_Result LIVE_WaitForRequest() {
    return TMR_Expired(task.inFlight) ? SM_Result{SM_Done} : SM_Result{SM_Stay};
}

SM_Result LIVE_RestoreHeader() {
    const ObdProtocol protocol = OBD_Protocol();
    if (OBD_IsCan() && ECU_CurrentKind() == 1)
        return OBD_SetHeader({ECU_FunctionalAddress(protocol), protocol});
    OBD_PostLinkEvent(EV_RawFailed);
    return SM_Done;
}

// The range check

SM_Result LIVE_RequestEngineSpeed() {
    task.engineRunning = false;
    READ_Request(0x01, 0x0C);
    return SM_Done;
}

SM_Result LIVE_OnEngineSpeed() {
    EcuResponse response;
    const auto speedItem = PARAM_FindByKey(CurrentData, "O-0C-0");
    if (!speedItem || !OBD_GetResponseFrom(ECU_CurrentHeader(), response) || response.service != 0x41)
        return SM_Done;
    const ParamValue speed = PARAM_DecodeValue(CurrentData, *speedItem, response.data);
    if (UTL_CompareFloat(speed.value, speed.decimals, RunningSpeedRpm, speed.decimals) >= 0) {
        task.engineRunning = true;
        return SM_Done;
    }
    // "Important notice", "To make more exhaustive tests, the vehicle's motor should be running"
    DLG_DisplayMsg(TR_GetText(51), TR_GetText(198), DlgStyle::OkCancel, DlgParent::Main);
    return SM_Stay;
}

SM_Result LIVE_StartRangeCheck() {
    WREAD_OpenCounted(SCR_SensorsCount());
    task.rangeLines = std::make_unique<StringList>();
    task.anyRead = false;
    task.onlyRefused = true;
    task.refusal.clear();
    return SM_Done;
}

std::string RangeLine(std::uint32_t index, const std::string& value) {
    return PARAM_Key(CurrentData, index) + ' ' + TR_GetText(PARAM_TextId(CurrentData, index)) + ":  " + value;
}

// A row that could not be read is listed with the reason, so that the check never passes it as within its limits.
SM_Result SkipUnread(const EcuResponse* response) {
    const bool refused = response && RefusesRequest(*response);
    if (refused && task.refusal.empty())
        task.refusal = READ_RefusalText(*response);
    task.onlyRefused = task.onlyRefused && refused;
    const std::string text = UnreadText(response);
    for (auto [index, end] = ValuesOf(task.item); index < end; ++index)
        if (IsListed(index) && task.rangeLines)
            task.rangeLines->push_back(RangeLine(index, text));
    task.row = static_cast<std::uint16_t>(task.row + ListedCount(task.item));
    WREAD_SetPosition(task.row);
    return SM_Done;
}

SM_Result LIVE_SkipRow() {
    return SkipUnread(nullptr);
}

SM_Result LIVE_CheckRowRange() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), response))
        return LIVE_SkipRow();
    if (!AnswersWithValues(response))
        return SkipUnread(&response);
    task.anyRead = true;
    const std::string_view data = ValueData(response);
    bool any = false;
    for (auto [index, end] = ValuesOf(task.item); index < end; ++index) {
        if (!IsListed(index))
            continue;
        any = true;
        ++task.row;
        if (!PARAM_InRange(CurrentData, task.engineRunning, index, data) && task.rangeLines)
            task.rangeLines->push_back(RangeLine(index, PARAM_FormatText(CurrentData, index, data) + ' ' +
                                                            TR_GetText(PARAM_UnitTextId(CurrentData, index))));
    }
    if (!any)
        ++task.row;
    WREAD_SetPosition(task.row);
    return SM_Done;
}

SM_Result LIVE_ShowRangeReport() {
    WREAD_Close();
    StringList lines = task.rangeLines ? std::move(*task.rangeLines) : StringList{};
    task.rangeLines.reset();
    // Nothing read is a failed check, not a clean one: no result to show.
    if (!task.anyRead) {
        if (task.onlyRefused && !task.refusal.empty())
            DLG_DisplayMsg(TR_GetText(177), task.refusal, DlgStyle::Warning, DlgParent::Main); // "Warning"
        else
            READ_ShowTimeout();
        return SM_Done;
    }
    const SchedulerPause pause;
    if (lines.empty())
        lines.push_back(TR_GetText(199)); // "None of the sensors are outside the limits of normal working"
    SRR_ShowReport(lines);
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {Start, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{Refused, SM_ActionDone, Idle},
            {NoLink, LIVE_ShowNotConnected, Idle},
            {SensorsTabShown, LIVE_FillList, Idle},
            {EV_StartLiveData, LIVE_CheckStart, Started},
            {EV_CheckRanges, LIVE_CheckStart, EngineSpeed}}},
    {Started, {{SM_Any, LIVE_Started, NextRow}}},
    {NextRow, {{EndOfList, SM_ActionDone, EndOfCycle},
               {EV_StopLiveData, LIVE_Stop, Stopping},
               {SM_Any, LIVE_CheckRow, RowRequest}}},
    {RowRequest, {{SM_Entry, LIVE_RequestRow},
                  {EV_StopLiveData, LIVE_Stop, StoppingAfterRequest},
                  {EV_RawDone, LIVE_OnRow, NextRow},
                  {EV_RawFailed, LIVE_OnRowFailed, NextRow}}},
    {EndOfCycle, {{EV_StopLiveData, LIVE_Stop, Stopping}, {SM_Any, LIVE_RestartCycle, NextRow}}},
    {Stopping, {{SM_Entry, LIVE_RestoreHeader},
                {EV_RawDone, SM_ActionDone, Idle},
                {EV_RawFailed, SM_ActionDone, Idle}}},
    {StoppingAfterRequest, {{EV_RawDone, SM_ActionDone, Stopping},
                            {EV_RawFailed, SM_ActionDone, Stopping},
                            {SM_Any, LIVE_WaitForRequest, Stopping}}},
    {EngineSpeed, {{SM_Entry, LIVE_RequestEngineSpeed},
                   {EV_Confirmed, SM_ActionDone, RangeCheckStart},
                   {EV_Cancelled, SM_ActionDone, Idle},
                   {EV_Reply, LIVE_OnEngineSpeed, RangeCheckStart},
                   {EV_Failure, SM_ActionDone, RangeCheckStart}}},
    {RangeCheckStart, {{SM_Any, LIVE_StartRangeCheck, RangeNextRow}}},
    {RangeNextRow, {{EndOfList, SM_ActionDone, RangeEnd}, {SM_Any, LIVE_CheckRow, RangeRowRequest}}},
    {RangeRowRequest, {{SM_Entry, LIVE_RequestRow},
                       {EV_RawDone, LIVE_CheckRowRange, RangeNextRow},
                       {EV_RawFailed, LIVE_SkipRow, RangeNextRow}}},
    {RangeEnd, {{SM_Entry, LIVE_RestoreHeader},
                {EV_RawDone, SM_ActionDone, RangeReport},
                {EV_RawFailed, SM_ActionDone, RangeReport}}},
    {RangeReport, {{SM_Any, LIVE_ShowRangeReport, Idle}}},
};
// clang-format on

} // namespace

void LIVE_Init() {
    task = {};
    READ_Register(task.context);
    SM_Start(task.context, Table);
}

SM_Result LIVE_Step() {
    ShowValues();
    const std::uint8_t before = SM_GetState(task.context);
    SM_Result result = SM_Step(task.context);
    // A reply's values are written on the tick that brings them, and the next request, the next row's or the next
    // cycle's first, is asked on that tick too: a tick spent in each state between would add 10 ms to every request
    // and 20 ms to every cycle. The states passed through take any event, so they run again on the tick's own.
    if (before != RowRequest && before != RangeRowRequest)
        return result;
    for (int pass = 0; pass < 3; ++pass) {
        const std::uint8_t state = SM_GetState(task.context);
        if (state != NextRow && state != EndOfCycle && state != RangeNextRow)
            break;
        result = SM_Step(task.context);
    }
    return result;
}

void LIVE_ClearDisplay() {
    task.unshown.clear();
    SCR_SensorsClear();
    // A running cycle goes through the list's rows: emptied, it would go round over none, asking nothing and
    // showing nothing under its Stop button. The rows come back in the current units, and the cycle goes on.
    const std::uint8_t state = SM_GetState(task.context);
    if (state >= Started && state <= EndOfCycle)
        LIVE_FillList();
}

void LIVE_ForgetValuesOnLinkLost() {
    const std::uint8_t state = SM_GetState(task.context);
    if (state < Started || state > EndOfCycle)
        return;
    for (std::uint16_t row = 0; row < SCR_SensorsCount(); ++row)
        SCR_SensorsSetCell(2, row, "");
    SCR_SensorsResetHighlight();
}
