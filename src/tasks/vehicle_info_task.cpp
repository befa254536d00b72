#include "tasks/vehicle_info_task.h"

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "tasks/task_reads.h"
#include "ui/FRM_WaitReading.h"
#include "ui/display.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"
#include "vehicle/vin_decoder.h"

#include <algorithm>
#include <array>

namespace {

using enum ParamClass;

// Results by which the actions choose among their state's rows.
enum : SM_Result { Refused = 129, NoLink = 131, NoTypeLeft = 132, ReadEnded = 133 };

enum : std::uint8_t { Start, Idle, Progress, Requirements, NextType, ReadType, Ident, IdentItems, Details };

constexpr std::uint8_t InfoService = 0x09;
constexpr std::uint8_t InfoSupportClass = InfoService - 1;
constexpr std::uint8_t RequirementsPid = 0x1C;
constexpr std::uint16_t LastType = 255; // counts as none left
constexpr std::size_t MaxCalibrationIds = 20;
constexpr std::uint16_t ProgressSeconds = 7;

struct Task {
    SM_Context context;
    std::uint8_t infoType = 0;
    std::uint16_t nextRow = 0;
    std::uint16_t requirementsRow = 0;
    bool timeoutShown = false; // a silent ECU would otherwise give one box per information type
    bool notSent = false;      // the request that is out never went: the link was busy or closed
    std::array<std::uint8_t, 255> answered{};
    std::array<std::uint8_t, 255> itemCount{}; // kept from one read to the next
} task;

std::uint16_t Header() {
    return ECU_CurrentHeader();
}

bool HasRequirements() {
    return ECU_IsPidSupported(Header(), ECU_CurrentDataClass, RequirementsPid);
}

bool IsInfoTypeSupported(unsigned type) {
    return type < LastType && ECU_IsPidSupported(Header(), InfoSupportClass, static_cast<std::uint8_t>(type));
}

// `count` characters from `first` (from 1), cut at the end of the text: a short value never reads past it.
std::string Part(const std::string& text, std::size_t first, std::size_t count) {
    return first <= text.size() ? text.substr(first - 1, count) : std::string();
}

std::string RowNumber(std::size_t index) {
    const std::string number = std::to_string(index + 1);
    return number.size() < 2 ? "0" + number : number;
}

// Start

void VINF_FillInfoRows() {
    SCR_InfosClear();
    std::uint16_t count = 1 + (HasRequirements() ? 1 : 0);
    for (unsigned type = 1; type < LastType; ++type)
        count += IsInfoTypeSupported(type) ? 1 : 0;
    SCR_InfosAddRows(count);

    std::uint16_t row = 0;
    const auto fill = [&row](const std::string& key, const std::string& name) {
        SCR_InfosSetCell(0, row, key);
        SCR_InfosSetCell(1, row, name);
        SCR_InfosSetCell(2, row, "");
        ++row;
    };
    fill("M-1B", TR_GetText(284)); // "Protocol"
    if (HasRequirements())
        fill("M-1C", TR_GetText(929)); // "Design OBD requirements"
    for (unsigned type = 1; type < LastType; ++type) {
        if (IsInfoTypeSupported(type))
            fill(PARAM_Key(InfoType, type), TR_GetText(PARAM_TextId(InfoType, type)));
    }
}

SM_Result VINF_NotConnected() {
    READ_Warn(177, 165); // "Warning", "Interface not connected"
    return SM_Done;
}

SM_Result VINF_OnReadInfos() {
    if (!OBD_IsConnected())
        return NoLink;
    if (READ_RefuseWhileBusy(task.context))
        return Refused;
    if (!ECU_HasFunction(Header(), InfoSupportClass) && !HasRequirements()) {
        READ_Warn(168, 169); // "Vehicle restriction", "This mode is not supported by the calculator"
        return Refused;
    }
    task.infoType = 0;
    task.nextRow = 0;
    task.timeoutShown = false;
    task.answered.fill(0);
    VINF_FillInfoRows();
    return SM_Done;
}

SM_Result VINF_OpenProgress() {
    if (OBD_LinkMode() != LinkMode::Simulated)
        WREAD_Open(ProgressSeconds);
    return SM_Done;
}

// No box stands behind the progress window: it is closed first, and opened again when the read goes on.
void ShowTimeoutOverProgress(bool goesOn) {
    WREAD_Close();
    READ_ShowTimeout();
    if (goesOn)
        VINF_OpenProgress();
}

// A request that the link could not send ends the read: those after it would go out, or not, as the link frees
// itself, and the list would look like a whole read with holes in it (a VIN missing among values that came). A read
// that has shown its box already (the request before, unanswered, then the link closed) shows no second one.
SM_Result EndNotSent(std::uint16_t row) {
    SCR_InfosSetCell(2, row, TR_GetText(9)); // "No response"
    if (std::exchange(task.timeoutShown, true))
        WREAD_Close();
    else
        ShowTimeoutOverProgress(false);
    return ReadEnded;
}

// The OBD requirements

SM_Result VINF_RequestPid1C() {
    SCR_InfosSetCell(2, task.nextRow++, OBD_ProtocolName());
    // Its row is passed whatever the answer, so that the information types land in their own rows.
    if (HasRequirements()) {
        task.requirementsRow = task.nextRow++;
        task.notSent = !READ_Request(0x01, RequirementsPid);
    }
    return SM_Done;
}

SM_Result VINF_WaitPid1C() {
    return HasRequirements() ? SM_Result{SM_Stay} : SM_Result{SM_Done};
}

SM_Result VINF_OnPid1CReply() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(Header(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    if (response.service == 0x01 + OBD_PositiveReply) {
        if (const auto row = PARAM_FindByKey(CurrentData, "O-1C-0"))
            SCR_InfosSetCell(2, task.requirementsRow, PARAM_FormatText(CurrentData, *row, response.data));
    } else {
        SCR_InfosSetCell(2, task.requirementsRow,
                         response.service == OBD_NegativeReply ? READ_RefusalText(response) : TR_GetText(693));
    }
    return SM_Done;
}

// Unanswered, the row says so rather than stand empty as if nothing had been asked; the information types follow.
SM_Result VINF_OnPid1CFailed() {
    if (task.notSent)
        return EndNotSent(task.requirementsRow);
    SCR_InfosSetCell(2, task.requirementsRow, TR_GetText(9)); // "No response"
    return SM_Done;
}

// The information types

SM_Result VINF_NextInfoType() {
    for (unsigned type = task.infoType + 1u; type < LastType; ++type) {
        if (IsInfoTypeSupported(type)) {
            task.infoType = static_cast<std::uint8_t>(type);
            return SM_Done;
        }
    }
    return NoTypeLeft;
}

SM_Result VINF_BeginIdent() {
    LOG_DisableCategory(LogCategory::Sent);
    return SM_Done;
}

SM_Result VINF_RequestInfoType() {
    task.notSent = !READ_Request(InfoService, task.infoType);
    return SM_Done;
}

// On CAN the first data byte counts the items and the frame's length bounds the message: service, type and count,
// then the data. A length that says less than those three bytes, or more than came, is held to what is there.
std::string CanInfoData(const EcuResponse& response) {
    const std::string_view after = HEX_Slice(response.data, 2);
    const std::size_t declared = response.frameLength > 3 ? 2u * (response.frameLength - 3u) : 0u;
    return std::string(after.substr(0, std::min(declared, after.size())));
}

SM_Result VINF_OnInfoTypeReply() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(Header(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    const std::uint8_t type = task.infoType;
    std::string value;
    if (response.service == InfoService + OBD_PositiveReply) {
        task.answered[type] = 1;
        std::string data;
        if (OBD_IsCan()) {
            task.itemCount[type] = HEX_ToByte(response.data);
            data = CanInfoData(response);
        } else {
            task.itemCount[type] = VINF_NonCanItemCount(type, response.data.size());
            data = response.data;
        }
        value = PARAM_DecodeInfoType(InfoType, type, data);
    } else if (response.service == OBD_NegativeReply) {
        task.answered[type] = 0;
        value = READ_RefusalText(response);
    } else {
        task.answered[type] = 0;
        value = TR_GetText(693); // "-"
    }
    SCR_InfosSetCell(2, task.nextRow++, value);
    return SM_Done;
}

// A type that the car left unanswered shows so in its row, and the read goes on with the next.
SM_Result VINF_OnInfoTypeTimeout() {
    task.answered[task.infoType] = 0;
    const std::uint16_t row = task.nextRow++;
    if (task.notSent)
        return EndNotSent(row);
    SCR_InfosSetCell(2, row, TR_GetText(9)); // "No response"
    if (!std::exchange(task.timeoutShown, true))
        ShowTimeoutOverProgress(true);
    return SM_Done;
}

// The manufacturer identification

SM_Result VINF_ShowIdentItems() {
    LOG_EnableCategory(LogCategory::Sent);
    for (std::uint8_t i = 0; i < OEM_EcuInfoCount(); ++i) {
        if (const auto item = OEM_GetEcuInfo(i))
            SCR_InfosAddRow(item->key, TR_GetText(OEM_EcuInfoTextId(item->key)), item->value);
    }
    WREAD_Close();
    if (!SCR_InfosHasRow(1))
        READ_Warn(168, 170); // "Vehicle restriction", "No PID supported by the calculator"
    return SM_Done;
}

// The details of the selected row

void VINF_ClearDetails() {
    SCR_InfoDetailsClear();
}

void AddDetailRows(std::size_t count) {
    SCR_InfoDetailsClear();
    SCR_InfoDetailsAddRows(static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF)));
}

void SetDetailRow(std::size_t index, const std::string& name, const std::string& value, const std::string& unit) {
    const auto row = static_cast<std::uint16_t>(index);
    SCR_InfoDetailsSetCell(0, row, RowNumber(index));
    SCR_InfoDetailsSetCell(1, row, name);
    SCR_InfoDetailsSetCell(2, row, value);
    SCR_InfoDetailsSetCell(3, row, unit);
}

void VINF_DetailsVin(const std::string& vin) {
    AddDetailRows(6);
    const std::string wmi = Part(vin, 1, 3);
    const VinInfo decoded = VIN_Decode(vin);
    SetDetailRow(0, TR_GetText(1464), decoded.maker.empty() ? wmi : wmi + " (" + decoded.maker + ")", "-");
    SetDetailRow(1, TR_GetText(1465), Part(vin, 4, 6), "-");  // "Vehicle composition"
    SetDetailRow(2, TR_GetText(1467), Part(vin, 10, 1), "-"); // "Year code"
    SetDetailRow(3, TR_GetText(1466), Part(vin, 11, 1), "-"); // "Plant code"
    SetDetailRow(4, TR_GetText(1468), Part(vin, 12, 6), "-"); // "Serial number"
    if (VIN_CountFields(decoded) >= 2)
        SCR_ShowVinDetails();
    else
        SCR_HideVinDetails();
}

void VINF_DetailsCalId(const std::string& text, std::uint8_t count) {
    const StringList ids = VINF_SplitCalibrationIds(text);
    const std::size_t rows = std::min<std::size_t>(count, MaxCalibrationIds);
    AddDetailRows(rows);
    for (std::size_t i = 0; i < rows; ++i)
        SetDetailRow(i, "CALID #" + std::to_string(i + 1), i < ids.size() ? ids[i] : "", "-");
}

// A declared count larger than the text gives no rows of nothing.
void VINF_DetailsCvn(const std::string& text, std::uint8_t count) {
    const std::size_t rows = std::min<std::size_t>(count, (text.size() + 7) / 8);
    AddDetailRows(rows);
    for (std::size_t i = 0; i < rows; ++i)
        SetDetailRow(i, "CVN #" + std::to_string(i + 1), Part(text, 8 * i + 1, 8), "-");
}

void DetailsCounters(const std::string& text, std::uint8_t count, std::int32_t firstName, std::size_t names) {
    const std::size_t rows = std::min<std::size_t>(count, text.size() / 4);
    AddDetailRows(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string name = i < names ? TR_GetText(firstName + static_cast<std::int32_t>(i)) : "";
        SetDetailRow(i, name, std::to_string(HEX_ToU16(text, 4 * i)), TR_GetText(722)); // "Count(s)"
    }
}

void VINF_DetailsIptSpark(const std::string& text, std::uint8_t count) {
    DetailsCounters(text, count, 1471, 20);
}

void VINF_DetailsIptCompression(const std::string& text, std::uint8_t count) {
    DetailsCounters(text, count, 1491, 18);
}

void VINF_DetailsEcuName(const std::string& text) {
    AddDetailRows(3);
    SetDetailRow(0, TR_GetText(1469), Part(text, 1, 4), TR_GetText(694)); // "ECU type"
    SetDetailRow(1, TR_GetText(1470), Part(text, 6, 15), "-");            // "ECU name"
}

void VINF_DetailsProtocolId(const std::string& text) {
    AddDetailRows(1);
    const std::string number = text.size() >= 2 ? std::to_string(HEX_ToByte(text)) : "";
    const std::string name = text.size() >= 2 && HEX_ToByte(text) == 1 ? "ISO 27145-4" : TR_GetText(773);
    SetDetailRow(0, name, number.size() == 1 ? "0" + number : number, TR_GetText(2));
}

void ShowInfoTypeDetails(std::uint8_t type, const std::string& value) {
    SCR_SetInfoDetailsTitle(TR_GetText(215) + " : " + TR_GetText(PARAM_TextId(InfoType, type)));
    // A row without a positive answer has nothing to decode, and is no VIN either.
    if (task.answered[type] != 1) {
        VINF_ClearDetails();
        SCR_HideVinDetails();
        return;
    }
    if (type == 0x02) {
        VINF_DetailsVin(value);
        return;
    }
    SCR_HideVinDetails();
    switch (type) {
    case 0x04:
        VINF_DetailsCalId(value, task.itemCount[type]);
        break;
    case 0x06:
        VINF_DetailsCvn(value, task.itemCount[type]);
        break;
    case 0x08:
        VINF_DetailsIptSpark(value, task.itemCount[type]);
        break;
    case 0x0A:
        VINF_DetailsEcuName(value);
        break;
    case 0x0B:
        VINF_DetailsIptCompression(value, task.itemCount[type]);
        break;
    case 0x10:
        VINF_DetailsProtocolId(value);
        break;
    default:
        VINF_ClearDetails();
        break;
    }
}

SM_Result VINF_ShowDetails() {
    const std::uint16_t row = SCR_InfosSelectedRow();
    if (!SCR_InfosHasRow(row)) {
        VINF_ClearDetails();
        return SM_Done;
    }
    const std::string key = SCR_InfosGetCell(0, row);
    const std::string value = SCR_InfosGetCell(2, row);
    const std::uint8_t number = key.size() >= 4 ? HEX_ToByte(key, 2) : 0;
    if (key.starts_with('O') || key.starts_with('S')) {
        ShowInfoTypeDetails(number, value);
    } else if (key.starts_with('M')) {
        SCR_SetInfoDetailsTitle(TR_GetText(215) + " : " + TR_GetText(OEM_EcuInfoTextId(key)));
        if (number == 0x01) {
            VINF_DetailsVin(value);
        } else {
            VINF_ClearDetails();
            SCR_HideVinDetails();
        }
    } else {
        VINF_ClearDetails();
        SCR_HideVinDetails();
    }
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {Start, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{Refused, SM_ActionDone, Idle},
            {NoLink, VINF_NotConnected, Idle},
            {EV_ReadVehicleInfo, VINF_OnReadInfos, Progress},
            {EV_ShowInfoDetails, VINF_ShowDetails, Idle}}},
    {Progress, {{SM_Any, VINF_OpenProgress, Requirements}}},
    {Requirements, {{SM_Entry, VINF_RequestPid1C},
                    {ReadEnded, SM_ActionDone, Idle},
                    {EV_Failure, VINF_OnPid1CFailed, NextType},
                    {EV_Reply, VINF_OnPid1CReply, NextType},
                    {SM_Any, VINF_WaitPid1C, NextType}}},
    {NextType, {{NoTypeLeft, VINF_BeginIdent, Ident}, {SM_Any, VINF_NextInfoType, ReadType}}},
    {ReadType, {{SM_Entry, VINF_RequestInfoType},
                {ReadEnded, SM_ActionDone, Idle},
                {EV_Reply, VINF_OnInfoTypeReply, NextType},
                {EV_Failure, VINF_OnInfoTypeTimeout, NextType}}},
    OEM_NestedState(Ident, OemCaller::VehicleInfo, OEM_ReadIdentStart, OEM_ReadIdentStep, IdentItems),
    {IdentItems, {{SM_Any, VINF_ShowIdentItems, Details}}},
    {Details, {{SM_Any, VINF_ShowDetails, Idle}}},
};
// clang-format on

} // namespace

void VINF_Init() {
    task = {};
    READ_Register(task.context);
    SM_Start(task.context, Table);
}

SM_Result VINF_Step() {
    return SM_Step(task.context);
}

void VINF_ClearDisplay() {
    SCR_InfosClear();
    SCR_InfoDetailsClear();
    SCR_HideVinDetails();
}

std::uint8_t VINF_NonCanItemCount(std::uint8_t infoType, std::size_t dataDigits) {
    switch (infoType) {
    case 0x04:
    case 0x06:
        return 2;
    case 0x08:
    case 0x0B:
        return static_cast<std::uint8_t>(std::min<std::size_t>(dataDigits / 4, 255));
    default:
        return 1;
    }
}

StringList VINF_SplitCalibrationIds(const std::string& text) {
    StringList ids;
    std::string current;
    for (const char c : text) {
        if (c != ' ') {
            current += c;
        } else if (!current.empty()) {
            ids.push_back(std::exchange(current, {}));
            if (ids.size() == MaxCalibrationIds)
                return ids;
        }
    }
    if (!current.empty() && ids.size() < MaxCalibrationIds)
        ids.push_back(current);
    return ids;
}
