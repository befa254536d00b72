// The parameter database: every quantity that the diagnostic services return, addressed by a class and an index.
//
// `data` is the reply after its service byte and its PID or id, as hexadecimal digits; a digit that is missing or is
// no digit counts as 0. An item that names nothing gives an empty text, 0, false or PARAM_NoText. Values, texts and
// units follow the unit system that the settings hold at the time of the call.
#pragma once

#include "vehicle/computed_parameters.h"
#include "vehicle/param_def.h"

#include <optional>
#include <vector>

// The index is a row of PidTable for the first two classes and the id itself for the others. CurrentData also has the
// computed items, from PARAM_FirstComputedIndex on.
enum class ParamClass : std::uint8_t {
    CurrentData,    // service 01
    FreezeFrame,    // service 02
    O2TestId,       // service 05; the value is one byte
    OnBoardTestId,  // service 06 on the protocols other than CAN; the value is two bytes
    MonitorId,      // service 06 on CAN
    UnitAndScaling, // service 06 on CAN
    InfoType,       // service 09
};

// Table kinds.
constexpr std::uint8_t PARAM_StandardTable = 0;
constexpr std::uint8_t PARAM_ComputedTable = 1;
constexpr std::uint8_t PARAM_MakeTable = 2; // the manufacturer rows, from index 0x20000

// The index at which a loop over the table ends; for the classes of ids that is 255.
std::uint32_t PARAM_Count(std::uint8_t tableKind, ParamClass paramClass);

// Finding items.

struct PidRows {
    std::uint32_t first = 0;
    std::uint8_t count = 0;
};
PidRows PARAM_FindByPid(std::uint8_t tableKind, ParamClass paramClass, std::uint8_t pid);
// Keys such as "O-0C-0" and "C-0D-1"; the dashes are not compared.
std::optional<std::uint32_t> PARAM_FindByKey(ParamClass paramClass, std::string_view key);

// Describing an item.

std::string PARAM_Key(ParamClass paramClass, std::uint32_t index);
// A ParamKind.
std::uint8_t PARAM_Kind(ParamClass paramClass, std::uint32_t index);
std::uint8_t PARAM_KindByPid(std::uint8_t tableKind, ParamClass paramClass, std::uint8_t pid);
// The oxygen-sensor rows are named after the sensor layout of the selected ECU.
std::int32_t PARAM_TextId(ParamClass paramClass, std::uint32_t index);
std::int32_t PARAM_UnitTextId(ParamClass paramClass, std::uint32_t index);
// Of the whole reply that carries the item: its values (at least 1) and its data bytes.
std::uint8_t PARAM_ValueCount(ParamClass paramClass, std::uint32_t index);
std::uint8_t PARAM_DataLength(ParamClass paramClass, std::uint32_t index);
bool PARAM_IsAvailable(std::uint32_t index, std::uint16_t header, ParamClass paramClass);

// Asking for an item.

// Known for CurrentData only.
std::uint8_t PARAM_RequestService(ParamClass paramClass, std::uint32_t index);
// The bytes that follow the service.
std::vector<std::uint8_t> PARAM_RequestPid(ParamClass paramClass, std::uint32_t index);
// 0 for the selected ECU.
std::uint32_t PARAM_RequestHeader(ParamClass paramClass, std::uint32_t index);

// Taking in replies.

// Notes in the ECU registry which of the PID's optional values the ECU provides. For positive replies only.
void PARAM_StoreByPid(std::uint16_t header, std::uint8_t pid, std::string_view data);
// Feeds a reply of its source PID to a computed item; a reply that is cut short is left out.
void PARAM_StoreComputed(ParamClass paramClass, std::uint32_t index, std::string_view data);

// Decoding. Texts have at most 100 characters.

ParamValue PARAM_DecodeValue(ParamClass paramClass, std::uint32_t index, std::string_view data);
std::string PARAM_FormatText(ParamClass paramClass, std::uint32_t index, std::string_view data);
// True as well when no range applies. `checkOptional` adds the ranges that hold only while the engine runs.
bool PARAM_InRange(ParamClass paramClass, bool checkOptional, std::uint32_t index, std::string_view data);
std::string PARAM_DecodeInfoType(ParamClass paramClass, std::uint32_t type, std::string_view data);
