/*
 * Reads the on-board test results of the selected ECU, one id after another, and lists them in a
 * table with a verdict for each. A start event leads from Idle through the checks of MID_Start;
 * then NextId picks a supported id and IdRequest sends it, shows the reply and returns to NextId
 * until no id is left. A missing answer ends the run early. The record in task carries the current
 * id and the next free row between these steps, and the row functions rely on both.
 */
#include "tasks/onboard_test_task.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/task_reads.h"
#include "ui/display.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <array>

namespace {

using enum ParamClass;

// Results by which the actions choose among their state's rows.
enum : SM_Result { Refused = 129, NoLink = 130, NoIdLeft = 132 };

constexpr EventCode TabShown = EV_FirstTab + static_cast<EventCode>(TAB_OnBoardTests);

// Start only passes on to Idle. NextId and IdRequest form the loop over the ids, which End leaves.
enum : std::uint8_t { Start, Idle, NextId, IdRequest, End };

constexpr std::uint8_t Service = 0x06;
// The registry is asked with the service number less one, so 5 stands for service 0x06.
constexpr std::uint8_t SupportClass = Service - 1;
constexpr std::uint8_t LastId = 254;
constexpr std::uint8_t FirstSignedUas = 0x80;
constexpr std::uint8_t MinimumLimit = 0x80; // a component id from here on carries a minimum
// Nine bytes: the 16 digits of the fields and the 2 of the monitor id that precedes the next
// record.
constexpr std::size_t CanRecordDigits = 18; // a test record, after the first one's monitor id
constexpr std::size_t CanRecordFields = 16; // test id, unit and scaling, value, minimum, maximum
constexpr std::size_t ComponentDigits = 10; // component id, value, limit

// The order is that of the title arrays, and Value, Minimum and Maximum must stay adjacent because
// ShowTestRecord counts up from Value.
enum Column : std::uint16_t { Key, Id, Name, Value, Minimum, Maximum, Units, Result };

// The id is the one last picked, 0 before the first; row is the index that the next appended row
// will get.
struct Task {
    SM_Context context;
    std::uint8_t id = 0;
    std::uint16_t row = 0;
    bool endsWithSeparator = false; // the last row is the empty one after a monitor's records
} task;

std::uint16_t Header() {
    return ECU_CurrentHeader();
}

bool IsTestId(unsigned id, std::uint8_t kind) {
    return ECU_IsPidSupported(Header(), SupportClass, static_cast<std::uint8_t>(id)) &&
           PARAM_KindByPid(PARAM_StandardTable, OnBoardTestId, static_cast<std::uint8_t>(id)) == kind;
}

// Wider than IsTestId with the value kind: every supported id is read unless its kind is status.
bool IsReadId(unsigned id) {
    return ECU_IsPidSupported(Header(), SupportClass, static_cast<std::uint8_t>(id)) &&
           PARAM_KindByPid(PARAM_StandardTable, OnBoardTestId, static_cast<std::uint8_t>(id)) != PARAM_KindStatus;
}

std::string Verdict(bool within) {
    return TR_GetText(within ? 3 : 4); // "Yes", "No"
}

// Clears the separator mark on each new row, so the mark can only be true while the separator is
// still the last row.
std::uint16_t AppendRow() {
    SCR_MidAddRow();
    task.endsWithSeparator = false;
    return task.row++;
}

SM_Result MID_SetTitles() {
    const bool can = OBD_IsCan();
    // "Mode 6: On board non continuous monitoring test (CAN vehicle)", or without the brackets
    SCR_SetMode6Title(TR_GetText(can ? 212 : 211));
    // The two sets differ only in their first two columns, since on CAN a row belongs to a monitor
    // id and otherwise to a test id.
    constexpr std::array<std::int32_t, 8> CanTitles{119, 117, 114, 115, 41, 42, 116, 120};
    constexpr std::array<std::int32_t, 8> OtherTitles{117, 118, 114, 115, 41, 42, 116, 120};
    const auto& titles = can ? CanTitles : OtherTitles;
    for (std::uint16_t column = 0; column < titles.size(); ++column)
        SCR_MidSetColumnTitle(column, TR_GetText(titles[column]));
    return SM_Done;
}

// All checks come before the reset and the clearing of the display, so a start that is turned down
// leaves the earlier results on screen. At least one supported id of the value kind is required.
SM_Result MID_Start() {
    if (!OBD_IsConnected()) {
        READ_Warn(177, 165); // "Warning", "Interface not connected"
        return NoLink;
    }
    if (READ_RefuseWhileBusy(task.context))
        return Refused;
    if (!ECU_HasFunction(Header(), SupportClass)) {
        READ_Warn(168, 169); // "Vehicle restriction", "This mode is not supported by the calculator"
        return Refused;
    }
    bool any = false;
    for (unsigned id = 0; id <= LastId && !any; ++id)
        any = IsTestId(id, PARAM_KindValue);
    if (!any) {
        READ_Warn(168, 170); // "Vehicle restriction", "No PID supported by the calculator"
        return Refused;
    }
    // The search goes on from the id after this one, so the first id considered is 1.
    task.id = 0;
    task.row = 0;
    task.endsWithSeparator = false;
    MID_ClearDisplay();
    return SM_Done;
}

SM_Result MID_NextMid() {
    // Ids only go up, so none is asked twice in a run. After 254 the loop does not start, and
    // NoIdLeft selects the row that leads to End.
    for (unsigned id = task.id + 1u; id <= LastId; ++id) {
        if (IsReadId(id)) {
            task.id = static_cast<std::uint8_t>(id);
            return SM_Done;
        }
    }
    return NoIdLeft;
}

SM_Result MID_RequestMid() {
    // The rows for the reply are labelled from task.id, which therefore stays unchanged until the
    // reply has been shown.
    READ_Request(Service, task.id);
    return SM_Done;
}

bool WithinLimits(std::uint8_t uas, std::uint16_t value, std::uint16_t minimum, std::uint16_t maximum) {
    if (uas >= FirstSignedUas) {
        // The same 16 bits compare differently when signed: 0xFFFF is -1 and lies between 0xFFF6
        // (-10) and 0x000A (10), while unsigned it would exceed the maximum. Both limits count as
        // within.
        const auto v = static_cast<std::int16_t>(value);
        return v >= static_cast<std::int16_t>(minimum) && v <= static_cast<std::int16_t>(maximum);
    }
    return value >= minimum && value <= maximum;
}

// A record cut short gets an empty row: its fields would come from beyond the reply.
void ShowTestRecord(std::string_view record) {
    const std::uint16_t row = AppendRow();
    if (record.size() < CanRecordFields)
        return;
    const std::uint8_t tid = HEX_ToByte(record);
    const std::uint8_t uas = HEX_ToByte(record, 2);
    SCR_MidSetCell(Id, row, std::to_string(tid));
    SCR_MidSetCell(Name, row, "    " + TR_GetText(PARAM_TextId(OnBoardTestId, tid)));
    SCR_MidSetCell(Units, row, TR_GetText(PARAM_UnitTextId(UnitAndScaling, uas)));
    // Four digits each from offsets 4, 8 and 12: the value, the minimum and the maximum, formatted
    // by the record's own unit and scaling.
    for (std::uint16_t field = 0; field < 3; ++field)
        SCR_MidSetCell(Value + field, row, PARAM_FormatText(UnitAndScaling, uas, HEX_Slice(record, 4 + 4 * field, 4)));
    SCR_MidSetCell(Result, row,
                   Verdict(WithinLimits(uas, HEX_ToU16(record, 4), HEX_ToU16(record, 8), HEX_ToU16(record, 12))));
}

void ShowMonitor(const std::string& data) {
    const std::uint16_t row = AppendRow();
    SCR_MidSetCell(Key, row, PARAM_Key(MonitorId, task.id));
    SCR_MidSetCell(Name, row, TR_GetText(PARAM_TextId(MonitorId, task.id)));
    // The first monitor id is not in the data, so 2 digits are added back: 34 digits give 36 / 18
    // = 2 records, at 0 and 18. An incomplete last record is not counted, as 30 digits give 1.
    const std::size_t records = (data.size() + 2) / CanRecordDigits;
    for (std::size_t i = 0; i < records; ++i)
        ShowTestRecord(HEX_Slice(data, CanRecordDigits * i, CanRecordFields));
    AppendRow(); // the separator
    // Set after AppendRow, which clears it.
    task.endsWithSeparator = true;
}

// Off CAN a record has a single limit, and the component id tells which side it bounds. Name, unit
// and format come from the requested test id.
void ShowComponentRecord(std::string_view record) {
    const std::uint16_t row = AppendRow();
    if (record.size() < ComponentDigits)
        return;
    const std::uint8_t component = HEX_ToByte(record);
    const std::string_view value = HEX_Slice(record, 2, 4);
    const std::string_view limit = HEX_Slice(record, 6, 4);
    SCR_MidSetCell(Key, row, PARAM_Key(OnBoardTestId, task.id));
    SCR_MidSetCell(Name, row, TR_GetText(PARAM_TextId(OnBoardTestId, task.id)));
    SCR_MidSetCell(Units, row, TR_GetText(PARAM_UnitTextId(OnBoardTestId, task.id)));
    SCR_MidSetCell(Value, row, PARAM_FormatText(OnBoardTestId, task.id, value));
    const std::string limitText = PARAM_FormatText(OnBoardTestId, task.id, limit);
    const std::uint16_t number = HEX_ToU16(value);
    const std::uint16_t bound = HEX_ToU16(limit);
    // Component 0x05 is shown as 5 with its limit as maximum; 0x85 is also shown as 5, but with
    // its limit as minimum. The comparison is unsigned, and a value equal to the limit passes.
    if (component < MinimumLimit) {
        SCR_MidSetCell(Id, row, std::to_string(component));
        SCR_MidSetCell(Minimum, row, TR_GetText(693)); // "-"
        SCR_MidSetCell(Maximum, row, limitText);
        SCR_MidSetCell(Result, row, Verdict(number <= bound));
    } else {
        SCR_MidSetCell(Id, row, std::to_string(component - MinimumLimit));
        SCR_MidSetCell(Minimum, row, limitText);
        SCR_MidSetCell(Maximum, row, TR_GetText(693));
        SCR_MidSetCell(Result, row, Verdict(number >= bound));
    }
}

// An id that was refused or left unanswered names itself and says why in its value, where a row of "-" alone would
// say neither, and an empty list would look like a car without tests.
void ShowUnread(const std::string& reason) {
    const std::uint16_t row = AppendRow();
    const ParamClass idClass = OBD_IsCan() ? MonitorId : OnBoardTestId;
    SCR_MidSetCell(Key, row, PARAM_Key(idClass, task.id));
    SCR_MidSetCell(Name, row, TR_GetText(PARAM_TextId(idClass, task.id)));
    SCR_MidSetCell(Value, row, reason);
    for (const Column column : {Id, Minimum, Maximum, Result})
        SCR_MidSetCell(column, row, TR_GetText(693)); // "-"
}

SM_Result MID_OnMid() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(Header(), response)) {
        // Other units may have answered, but not the selected one. The posted failure is handled
        // in this same state by MID_ShowTimeout, so the run ends as it does after a time-out.
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    if (response.service == OBD_NegativeReply) {
        // A refusal concerns this id alone, so the run goes on with the next one.
        ShowUnread(READ_RefusalText(response));
        return SM_Done;
    }
    if (response.service != Service + OBD_PositiveReply) {
        const std::uint16_t row = AppendRow();
        for (const Column column : {Id, Value, Minimum, Maximum, Result})
            SCR_MidSetCell(column, row, TR_GetText(693)); // "-"
        return SM_Done;
    }
    const std::string& data = response.data;
    if (OBD_IsCan()) {
        ShowMonitor(data);
        return SM_Done;
    }
    // A last record that lacks only its final byte is still counted: 18 digits give 20 / 10 = 2,
    // and the second one gets an empty row.
    const std::size_t records = (data.size() + 2) / ComponentDigits;
    for (std::size_t i = 0; i < records; ++i)
        ShowComponentRecord(HEX_Slice(data, ComponentDigits * i, ComponentDigits));
    return SM_Done;
}

// The separator after the last monitor goes; a last row of "-", a monitor that was refused, stays.
SM_Result MID_End() {
    // task.row still counts the deleted row; MID_Start sets it to 0 before rows are appended
    // again.
    if (OBD_IsCan() && task.endsWithSeparator)
        SCR_MidDeleteLastRow();
    return SM_Done;
}

// Leads straight to Idle without MID_End: the row added here is now the last, so an earlier
// separator stays between it and the monitor above.
SM_Result MID_ShowTimeout() {
    ShowUnread(TR_GetText(9)); // "No response"
    READ_ShowTimeout();
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {Start, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{Refused, SM_ActionDone, Idle},
            {NoLink, SM_ActionDone, Idle},
            {TabShown, MID_SetTitles, Idle},
            {EV_ReadOnBoardTests, MID_Start, NextId}}},
    {NextId, {{NoIdLeft, MID_End, End}, {SM_Any, MID_NextMid, IdRequest}}},
    {IdRequest, {{SM_Entry, MID_RequestMid},
                 {EV_Reply, MID_OnMid, NextId},
                 {EV_Failure, MID_ShowTimeout, Idle}}},
    {End, {{SM_Any, SM_ActionDone, Idle}}},
};
// clang-format on

} // namespace

void MID_Init() {
    // Comes first, because emptying the task also empties the context that SM_Start then sets up.
    task = {};
    READ_Register(task.context);
    SM_Start(task.context, Table);
}

SM_Result MID_Step() {
    return SM_Step(task.context);
}

void MID_ClearDisplay() {
    SCR_SetTabVisible(TAB_OnBoardTests, ECU_CurrentKind() <= 1);
    SCR_MidClear();
}
