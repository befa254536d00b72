/*
 * Each step function here does one part of reading the test results, returns an SM_Result and
 * leaves its place in RPT_Machine. A Next step chooses a sensor, TID or id that the ECU supports,
 * the Request step sends what was chosen, and the Reply step takes the same ECU's answer and adds
 * rows to TReportData. Request and Reply read the cursor and sensor fields set earlier, so they
 * must run after the Next step. The O2 and service-06 parts share the cursor and row index, so
 * RPT_Mode6Begin clears both.
 */
#include "report/report_tables.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <bit>

namespace {

using enum ParamClass;

constexpr std::uint8_t OnBoardSupport = 5; // the service-06 support map
constexpr std::uint8_t SensorSupportBase = 10;

// Used when no reply from the wanted ECU is there: the step stays where it is and posts the
// failure event.
SM_Result NoRecord() {
    OBD_PostLinkEvent(EV_Failure);
    return SM_Stay;
}

std::string Text(std::int32_t id) {
    return TR_GetText(id);
}

void O2Heading(TReportOBDMID& row) {
    row.Tid = Text(113);    // "PID"
    row.Desc = Text(114);   // "Description"
    row.Value = Text(115);  // "Value"
    row.Min = Text(41);     // "Min"
    row.Max = Text(42);     // "Max"
    row.Unit = Text(116);   // "Units"
    row.Result = Text(120); // "Result"
}

// A row beyond the table's end has nowhere to go: its columns are dropped.
TReportOBDMID& O2Row(RPT_Machine& machine, TReportData& data) {
    // Callers fill the returned row without a check, so a full table must still give them one.
    // This row is emptied at each use, and the row index keeps pointing at the last row really
    // stored.
    static TReportOBDMID dropped;
    TReportOBDMID* row = data.AddO2Row(machine.sensorCount);
    if (!row) {
        dropped = {};
        return dropped;
    }
    machine.rowIndex = static_cast<std::uint8_t>(data.O2RowCount - 1);
    return *row;
}

TReportOBDMID& Mode6Row(RPT_Machine& machine, TReportData& data) {
    static TReportOBDMID dropped;
    TReportOBDMID* row = data.AddMode6Row();
    if (!row) {
        dropped = {};
        return dropped;
    }
    machine.rowIndex = static_cast<std::uint8_t>(data.Mode6RowCount - 1);
    return *row;
}

// The heading waits for the first usable reply, so a sensor that gives none gets no heading.
// Service 05 and service 06 replies share the flag. This must run before O2Row takes the result's
// row, or the heading would land below it.
void AddO2HeadingOnce(RPT_Machine& machine, TReportData& data) {
    if (machine.firstO2Row) {
        machine.firstO2Row = false;
        O2Heading(O2Row(machine, data));
    }
}

std::string Within(bool within) {
    return Text(within ? 3 : 4); // "Yes", "No"
}

// One 18-digit record of a CAN service-06 reply, as a row: the limits are signed for the scalings from 0x80 on.
void MonitorRecord(std::string_view record, TReportOBDMID& row) {
    const std::uint8_t uas = HEX_ToByte(record, 2);
    const std::string_view value = HEX_Slice(record, 4, 4), min = HEX_Slice(record, 8, 4),
                           max = HEX_Slice(record, 12, 4);
    row.Unit = Text(PARAM_UnitTextId(UnitAndScaling, uas));
    row.Value = PARAM_FormatText(UnitAndScaling, uas, value);
    row.Min = PARAM_FormatText(UnitAndScaling, uas, min);
    row.Max = PARAM_FormatText(UnitAndScaling, uas, max);
    const std::uint16_t v = HEX_ToU16(value), lo = HEX_ToU16(min), hi = HEX_ToU16(max);
    // The same digits compare differently when signed: with value FFF0, minimum FFE0 and maximum
    // 0010 the signed test reads -32 <= -16 <= 16 and says yes, where the unsigned one would find
    // FFF0 above 0010 and say no.
    if (uas >= 0x80) {
        const auto sv = static_cast<std::int16_t>(v), slo = static_cast<std::int16_t>(lo),
                   shi = static_cast<std::int16_t>(hi);
        row.Result = Within(slo <= sv && sv <= shi);
    } else {
        row.Result = Within(lo <= v && v <= hi);
    }
}

// The last CAN record carries no next id and is two digits short; adding 2 makes up for it. Two
// records are 18 + 16 = 34 digits, and (34 + 2) / 18 = 2, while an empty reply gives 2 / 18 = 0.
std::size_t Records(std::size_t length, std::size_t size) {
    return (length + 2) / size;
}

} // namespace

SM_Result RPT_O2Begin(RPT_Machine& machine) {
    machine.sensorCount = 0;
    machine.rowIndex = 0;
    machine.firstO2Row = false;
    return SM_Done;
}

SM_Result RPT_O2NextSensor(RPT_Machine& machine, TReportData& data) {
    const std::uint16_t header = machine.ecuHeader;
    // The layout PID decides how the sensor bits are split into banks; an ECU that supports
    // neither of the two ends the sensor loop at once.
    bool twoBanks = false;
    if (ECU_IsPidSupported(header, ECU_CurrentDataClass, ECU_TwoBankLayoutPid))
        twoBanks = true;
    else if (!ECU_IsPidSupported(header, ECU_CurrentDataClass, ECU_FourBankLayoutPid))
        return RPT_NoSensorLeft;
    // The rank counts sensors, not bits: a bitmap of 0x33 has four bits set, so rank 5 ends the
    // loop. The count in the machine moves only after this check.
    const std::uint8_t rank = machine.sensorCount + 1;
    if (rank > TReportData::MaxSensors || rank > std::popcount(ECU_O2Bitmap(header)))
        return RPT_NoSensorLeft;
    machine.sensorCount = rank;
    machine.cursor = 0;
    machine.firstO2Row = true;
    machine.sensorMask = ECU_O2SensorBit(header, rank);
    const std::uint8_t bit = ECU_FirstBitIndex(machine.sensorMask);
    machine.sensorNumber = ECU_O2SensorNumber(bit);
    // Bit 5 is bank 5 / 4 + 1 = 2, sensor 5 % 4 + 1 = 2 with four sensors a bank, but bank 3,
    // sensor 2 with two.
    const int perBank = twoBanks ? 4 : 2;
    data.O2SensorNames.push_back(
        TR_GetTextArg(208, std::to_string(rank), std::to_string(bit / perBank + 1), std::to_string(bit % perBank + 1)));
    return SM_Done;
}

SM_Result RPT_O2NextTid(RPT_Machine& machine) {
    // The support map is chosen by the sensor's bit: bit 5 reads class 10 + 5 = 15.
    const auto supportClass = static_cast<std::uint8_t>(SensorSupportBase + ECU_FirstBitIndex(machine.sensorMask));
    for (unsigned tid = machine.cursor + 1u; tid <= 254; ++tid) {
        const auto t = static_cast<std::uint8_t>(tid);
        if (ECU_IsPidSupported(machine.ecuHeader, supportClass, t) &&
            PARAM_KindByPid(PARAM_StandardTable, O2TestId, t) != 0) {
            machine.cursor = t;
            return SM_Done;
        }
    }
    return RPT_NoTidLeft;
}

SM_Result RPT_O2Request(const RPT_Machine& machine) {
    OBD_Request(0x05, machine.cursor, machine.sensorMask);
    return SM_Done;
}

SM_Result RPT_O2Reply(RPT_Machine& machine, TReportData& data) {
    EcuResponse response;
    if (!OBD_GetResponseFrom(machine.ecuHeader, response))
        return NoRecord();
    if (response.service != 0x45)
        return SM_Done;
    AddO2HeadingOnce(machine, data);
    const std::uint8_t tid = machine.cursor;
    const std::string_view digits = response.data;
    TReportOBDMID& row = O2Row(machine, data);
    row.Tid = PARAM_Key(O2TestId, tid);
    row.Desc = Text(PARAM_TextId(O2TestId, tid));
    row.Value = PARAM_FormatText(O2TestId, tid, HEX_Slice(digits, 0, 2));
    row.Unit = Text(PARAM_UnitTextId(O2TestId, tid));
    // A reply may hold the value alone; minimum, maximum and result are then not set. With 5A2080
    // the value 0x5A lies between 0x20 and 0x80, so the result is yes.
    if (digits.size() > 2) {
        row.Min = PARAM_FormatText(O2TestId, tid, HEX_Slice(digits, 2, 2));
        row.Max = PARAM_FormatText(O2TestId, tid, HEX_Slice(digits, 4, 2));
        const std::uint8_t value = HEX_ToByte(digits, 0), min = HEX_ToByte(HEX_Slice(digits, 2, 2)),
                           max = HEX_ToByte(HEX_Slice(digits, 4, 2));
        row.Result = Within(min <= value && value <= max);
    }
    return SM_Done;
}

// Only a number other than 255, the machine's starting value, can be asked as a monitor id; the
// other cases finish with SM_Done and ask for no monitor.
SM_Result RPT_O2MidCheck(const RPT_Machine& machine) {
    return OBD_IsCan() && machine.sensorNumber != 255 &&
                   ECU_IsPidSupported(machine.ecuHeader, OnBoardSupport, machine.sensorNumber)
               ? SM_Result{RPT_AskMonitor}
               : SM_Result{SM_Done};
}

SM_Result RPT_O2MidRequest(const RPT_Machine& machine) {
    OBD_Request(0x06, machine.sensorNumber);
    return SM_Done;
}

SM_Result RPT_O2MidReply(RPT_Machine& machine, TReportData& data) {
    EcuResponse response;
    if (!OBD_GetResponseFrom(machine.ecuHeader, response))
        return NoRecord();
    if (response.service != 0x46 || !OBD_IsCan())
        return SM_Done;
    AddO2HeadingOnce(machine, data);
    const std::string_view digits = response.data;
    for (std::size_t k = 0; k < Records(digits.size(), 18); ++k) {
        const std::string_view record = HEX_Slice(digits, 18 * k, 18);
        TReportOBDMID& row = O2Row(machine, data);
        row.Tid = "T-" + std::string(HEX_Slice(record, 0, 2));
        row.Desc = Text(PARAM_TextId(OnBoardTestId, HEX_ToByte(record, 0)));
        MonitorRecord(record, row);
    }
    return SM_Done;
}

SM_Result RPT_Mode6Begin(RPT_Machine& machine, TReportData& data) {
    machine.cursor = 0;
    machine.rowIndex = 0;
    TReportOBDMID& heading = Mode6Row(machine, data);
    // The first two captions follow what RPT_Mode6Reply puts in Tid and Cid: monitor id and test
    // id on CAN, test id and component id elsewhere.
    const bool can = OBD_IsCan();
    heading.Tid = Text(can ? 119 : 117); // "OBDMID", "TID"
    heading.Cid = Text(can ? 117 : 118); // "TID", "CID"
    heading.Desc = Text(114);
    heading.Value = Text(115);
    heading.Min = Text(41);
    heading.Max = Text(42);
    heading.Unit = Text(116);
    heading.Result = Text(120);
    return SM_Done;
}

SM_Result RPT_Mode6NextId(RPT_Machine& machine) {
    for (unsigned id = machine.cursor + 1u; id <= 254; ++id) {
        const auto p = static_cast<std::uint8_t>(id);
        if (ECU_IsPidSupported(machine.ecuHeader, OnBoardSupport, p) &&
            PARAM_KindByPid(PARAM_StandardTable, OnBoardTestId, p) != 0) {
            machine.cursor = p;
            return SM_Done;
        }
    }
    return RPT_NoIdLeft;
}

SM_Result RPT_Mode6Request(const RPT_Machine& machine) {
    OBD_Request(0x06, machine.cursor);
    return SM_Done;
}

SM_Result RPT_Mode6Reply(RPT_Machine& machine, TReportData& data) {
    EcuResponse response;
    if (!OBD_GetResponseFrom(machine.ecuHeader, response))
        return NoRecord();
    const std::uint8_t id = machine.cursor;
    const std::string_view digits = response.data;
    // Unlike the O2 steps, a reply of another service still takes a row here, with a dash in the
    // columns set.
    if (response.service != 0x46) {
        TReportOBDMID& row = Mode6Row(machine, data);
        row.Cid = row.Value = row.Min = row.Max = row.Result = Text(693); // "-"
        return SM_Done;
    }
    if (OBD_IsCan()) {
        TReportOBDMID& title = Mode6Row(machine, data);
        title.Tid = PARAM_Key(MonitorId, id);
        title.Desc = Text(PARAM_TextId(MonitorId, id));
        for (std::size_t k = 0; k < Records(digits.size(), 18); ++k) {
            const std::string_view record = HEX_Slice(digits, 18 * k, 18);
            const std::uint8_t tid = HEX_ToByte(record, 0);
            TReportOBDMID& row = Mode6Row(machine, data);
            row.Cid = std::to_string(tid);
            row.Desc = "    " + Text(PARAM_TextId(OnBoardTestId, tid));
            MonitorRecord(record, row);
        }
        return SM_Done;
    }
    for (std::size_t k = 0; k < Records(digits.size(), 10); ++k) {
        const std::string_view record = HEX_Slice(digits, 10 * k, 10);
        const std::uint8_t cid = HEX_ToByte(record, 0);
        const std::string_view valueDigits = HEX_Slice(record, 2, 4), limitDigits = HEX_Slice(record, 6, 4);
        const std::uint16_t value = HEX_ToU16(valueDigits), limit = HEX_ToU16(limitDigits);
        TReportOBDMID& row = Mode6Row(machine, data);
        row.Tid = PARAM_Key(OnBoardTestId, id);
        row.Desc = Text(PARAM_TextId(OnBoardTestId, id));
        row.Unit = Text(PARAM_UnitTextId(OnBoardTestId, id));
        row.Value = PARAM_FormatText(OnBoardTestId, id, valueDigits);
        const std::string formattedLimit = PARAM_FormatText(OnBoardTestId, id, limitDigits);
        // Bit 7 picks the side of the single limit and is left out of the number shown. 8100100020
        // becomes component 1 with value 16 and minimum 32, so no; 0100100020 has 32 as its
        // maximum, so yes. A value equal to the limit passes either way.
        if (cid & 0x80) {
            row.Cid = std::to_string(cid - 128);
            row.Min = formattedLimit;
            row.Max = Text(693);
            row.Result = Within(!(value < limit));
        } else {
            row.Cid = std::to_string(cid);
            row.Min = Text(693);
            row.Max = formattedLimit;
            row.Result = Within(!(value > limit));
        }
    }
    return SM_Done;
}
