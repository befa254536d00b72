#include "tasks/o2_test_task.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/task_reads.h"
#include "ui/display.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

namespace {

using enum ParamClass;

// Results by which the actions choose among their state's rows.
enum : SM_Result { Refused = 129, NoLink = 130, NoSensor = 132, NoTidLeft = 133, ToMonitor = 134 };

constexpr EventCode TabShown = EV_FirstTab + static_cast<EventCode>(TAB_O2Sensor);

enum : std::uint8_t { Start, Idle, NextTid, TidRequest, MonitorCheck, MonitorRequest };

enum class Support : std::uint8_t { Some = 0, ServiceMissing = 1, Nothing = 2 };

constexpr std::uint8_t FirstSensorClass = 10;
constexpr std::uint8_t MonitorClass = 5; // service 06
constexpr std::uint8_t LastId = 254;
constexpr std::uint8_t NoMonitor = ECU_None;
constexpr std::uint8_t FirstSignedUas = 0x80;
constexpr std::size_t RecordDigits = 18; // a record of the monitor, after the first one's monitor id
constexpr std::size_t RecordFields = 16; // test id, unit and scaling, value, minimum, maximum

struct Task {
    SM_Context context;
    std::uint8_t tid = 0;
    std::uint8_t sensorMask = 0;
    std::uint8_t row = 0;
    std::uint8_t monitorId = NoMonitor;
} task;

std::uint16_t Header() {
    return ECU_CurrentHeader();
}

std::uint8_t SensorClass() {
    return static_cast<std::uint8_t>(FirstSensorClass + ECU_FirstBitIndex(task.sensorMask));
}

bool IsSensorTid(unsigned tid) {
    return ECU_IsPidSupported(Header(), SensorClass(), static_cast<std::uint8_t>(tid)) &&
           PARAM_KindByPid(PARAM_StandardTable, O2TestId, static_cast<std::uint8_t>(tid)) != PARAM_KindStatus;
}

std::string Verdict(bool within) {
    return TR_GetText(within ? 3 : 4); // "Yes", "No"
}

// The sensor chooser

SM_Result O2T_FillChoice() {
    SCR_O2ChoiceClear();
    const std::uint16_t header = Header();
    const bool twoBanks = ECU_IsPidSupported(header, ECU_CurrentDataClass, ECU_TwoBankLayoutPid);
    if (!twoBanks && !ECU_IsPidSupported(header, ECU_CurrentDataClass, ECU_FourBankLayoutPid))
        return SM_Done;
    const unsigned perBank = twoBanks ? 4 : 2;
    const std::uint8_t sensors = ECU_O2Bitmap(header);
    unsigned ordinal = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if ((sensors >> bit & 1) == 0)
            continue;
        SCR_O2ChoiceAdd(TR_GetTextArg(208, std::to_string(++ordinal), std::to_string(bit / perBank + 1),
                                      std::to_string(bit % perBank + 1))); // "XXX: Bank YYY Sensor ZZZ"
    }
    return SM_Done;
}

// Start

SM_Result O2T_ShowNotConnected() {
    READ_Warn(177, 165); // "Warning", "Interface not connected"
    return SM_Done;
}

SM_Result O2T_AskSensor() {
    READ_Warn(177, 206); // "Please select one O2 sensor or enter its number!"
    return SM_Done;
}

Support O2T_CheckSupport() {
    const std::uint16_t header = Header();
    unsigned count = 0;
    for (unsigned tid = 1; tid <= LastId; ++tid)
        count += IsSensorTid(tid) ? 1 : 0;
    task.monitorId = NoMonitor;
    if (OBD_IsCan()) {
        const std::uint8_t monitor = ECU_O2SensorNumber(ECU_FirstBitIndex(task.sensorMask));
        if (monitor != NoMonitor && ECU_IsPidSupported(header, MonitorClass, monitor)) {
            task.monitorId = monitor;
            ++count;
        }
        return count != 0 ? Support::Some : Support::Nothing;
    }
    if (!ECU_HasFunction(header, SensorClass()))
        return Support::ServiceMissing;
    return count != 0 ? Support::Some : Support::Nothing;
}

void O2T_FillList() {
    SCR_O2Clear();
    std::uint16_t row = 0;
    for (unsigned tid = 1; tid <= LastId; ++tid) {
        if (!IsSensorTid(tid))
            continue;
        SCR_O2AddRows(1);
        SCR_O2SetCell(0, row, PARAM_Key(O2TestId, tid));
        SCR_O2SetCell(1, row, TR_GetText(PARAM_TextId(O2TestId, tid)));
        SCR_O2SetCell(5, row, TR_GetText(PARAM_UnitTextId(O2TestId, tid)));
        ++row;
    }
}

SM_Result O2T_Start() {
    if (!OBD_IsConnected())
        return NoLink;
    if (READ_RefuseWhileBusy(task.context))
        return Refused;
    const std::uint8_t ordinal = SCR_O2ChoiceGet();
    if (ordinal < '1' || ordinal > '8')
        return NoSensor;
    task.sensorMask = ECU_O2SensorBit(Header(), static_cast<std::uint8_t>(ordinal - '0'));
    // A number past the ECU's sensors names none: a request for sensor 0 would be wrong.
    if (task.sensorMask == 0)
        return NoSensor;
    switch (O2T_CheckSupport()) {
    case Support::Nothing:
        READ_Warn(168, 170); // "Vehicle restriction", "No PID supported by the calculator"
        return Refused;
    case Support::ServiceMissing:
        READ_Warn(168, 169); // "Vehicle restriction", "This mode is not supported by the calculator"
        return Refused;
    case Support::Some:
        break;
    }
    task.tid = 0;
    task.row = 0;
    O2T_FillList();
    return SM_Done;
}

// The test ids of service 05

SM_Result O2T_NextTid() {
    for (unsigned tid = task.tid + 1u; tid <= LastId; ++tid) {
        if (IsSensorTid(tid)) {
            task.tid = static_cast<std::uint8_t>(tid);
            return SM_Done;
        }
    }
    return NoTidLeft;
}

SM_Result O2T_RequestTid() {
    READ_Request(0x05, task.tid, task.sensorMask);
    return SM_Done;
}

// The data: the value, then the minimum and the maximum, a byte each. A limit that the reply does not hold is not
// shown, and without both limits there is no verdict.
SM_Result O2T_OnTid() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(Header(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    const std::uint8_t row = task.row++;
    if (response.service == OBD_NegativeReply) {
        SCR_O2SetCell(2, row, READ_RefusalText(response));
        return SM_Done;
    }
    if (response.service != 0x05 + OBD_PositiveReply) {
        SCR_O2SetCell(2, row, TR_GetText(693)); // "-"
        return SM_Done;
    }
    const std::string& data = response.data;
    SCR_O2SetCell(2, row, PARAM_FormatText(O2TestId, task.tid, data));
    if (data.size() >= 4)
        SCR_O2SetCell(3, row, PARAM_FormatText(O2TestId, task.tid, HEX_Slice(data, 2)));
    if (data.size() >= 6) {
        SCR_O2SetCell(4, row, PARAM_FormatText(O2TestId, task.tid, HEX_Slice(data, 4)));
        const std::uint8_t value = HEX_ToByte(data);
        SCR_O2SetCell(6, row, Verdict(value >= HEX_ToByte(data, 2) && value <= HEX_ToByte(data, 4)));
    }
    return SM_Done;
}

// The row of the test id that went unanswered says so; the rows after it were not read.
SM_Result O2T_OnTidFailed() {
    SCR_O2SetCell(2, task.row, TR_GetText(9)); // "No response"
    READ_ShowTimeout();
    return SM_Done;
}

// The monitor of the sensor (service 06, CAN only)

SM_Result O2T_CheckMid() {
    if (OBD_IsCan() && task.monitorId != NoMonitor && ECU_IsPidSupported(Header(), MonitorClass, task.monitorId))
        return ToMonitor;
    return SM_Done;
}

SM_Result O2T_RequestMid() {
    READ_Request(0x06, task.monitorId);
    return SM_Done;
}

bool WithinLimits(std::uint8_t uas, std::uint16_t value, std::uint16_t minimum, std::uint16_t maximum) {
    if (uas >= FirstSignedUas) {
        const auto v = static_cast<std::int16_t>(value);
        return v >= static_cast<std::int16_t>(minimum) && v <= static_cast<std::int16_t>(maximum);
    }
    return value >= minimum && value <= maximum;
}

void O2T_ShowMonitorRecord(std::string_view record, std::uint8_t row) {
    // A record cut short stays an empty row: its fields would come from beyond the reply.
    if (record.size() < RecordFields)
        return;
    const std::uint8_t tid = HEX_ToByte(record);
    const std::uint8_t uas = HEX_ToByte(record, 2);
    SCR_O2SetCell(0, row, "T-" + HEX_ByteToChars(tid));
    SCR_O2SetCell(1, row, TR_GetText(PARAM_TextId(OnBoardTestId, tid)));
    SCR_O2SetCell(5, row, TR_GetText(PARAM_UnitTextId(UnitAndScaling, uas)));
    for (std::uint16_t field = 0; field < 3; ++field)
        SCR_O2SetCell(2 + field, row, PARAM_FormatText(UnitAndScaling, uas, HEX_Slice(record, 4 + 4 * field, 4)));
    SCR_O2SetCell(6, row,
                  Verdict(WithinLimits(uas, HEX_ToU16(record, 4), HEX_ToU16(record, 8), HEX_ToU16(record, 12))));
}

// A monitor that was refused or left unanswered gets a row that names it and says why: without it the list would
// stand empty, as for a sensor without tests.
void ShowMonitorUnread(const std::string& reason) {
    SCR_O2AddRow();
    const std::uint8_t row = task.row++;
    SCR_O2SetCell(0, row, PARAM_Key(MonitorId, task.monitorId));
    SCR_O2SetCell(1, row, TR_GetText(PARAM_TextId(MonitorId, task.monitorId)));
    SCR_O2SetCell(2, row, reason);
}

SM_Result O2T_OnMidFailed() {
    ShowMonitorUnread(TR_GetText(9)); // "No response"
    READ_ShowTimeout();
    return SM_Done;
}

SM_Result O2T_OnMid() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(Header(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    if (response.service == OBD_NegativeReply) {
        ShowMonitorUnread(READ_RefusalText(response));
        return SM_Done;
    }
    if (response.service != 0x06 + OBD_PositiveReply || !OBD_IsCan())
        return SM_Done;
    const std::string& data = response.data;
    const std::size_t records = (data.size() + 2) / RecordDigits;
    for (std::size_t i = 0; i < records; ++i) {
        SCR_O2AddRow();
        O2T_ShowMonitorRecord(HEX_Slice(data, RecordDigits * i, RecordFields), task.row++);
    }
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {Start, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{Refused, SM_ActionDone, Idle},
            {NoLink, O2T_ShowNotConnected, Idle},
            {NoSensor, O2T_AskSensor, Idle},
            {TabShown, O2T_FillChoice, Idle},
            {EV_ReadO2Tests, O2T_Start, NextTid}}},
    {NextTid, {{NoTidLeft, SM_ActionDone, MonitorCheck}, {SM_Any, O2T_NextTid, TidRequest}}},
    {TidRequest, {{SM_Entry, O2T_RequestTid},
                  {EV_Reply, O2T_OnTid, NextTid},
                  {EV_Failure, O2T_OnTidFailed, Idle}}},
    {MonitorCheck, {{ToMonitor, SM_ActionDone, MonitorRequest}, {SM_Any, O2T_CheckMid, Start}}},
    {MonitorRequest, {{SM_Entry, O2T_RequestMid},
                      {EV_Reply, O2T_OnMid, Start},
                      {EV_Failure, O2T_OnMidFailed, Start}}},
};
// clang-format on

} // namespace

void O2T_Init() {
    task = {};
    READ_Register(task.context);
    SM_Start(task.context, Table);
}

SM_Result O2T_Step() {
    return SM_Step(task.context);
}

void O2T_ClearDisplay() {
    SCR_SetTabVisible(TAB_O2Sensor, ECU_CurrentKind() <= 1);
    SCR_O2Clear();
    SCR_O2ChoiceClear();
}

void O2T_ShowPictureButtons() {
    SCR_SetO2PictureButtons(ECU_O2SensorConfig() != 0);
}
