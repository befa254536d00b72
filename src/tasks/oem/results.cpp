/*
 * Keeps the outcome of code reads, clears and identifications in variables of this file, which
 * setters fill and getters copy out. Each sort has its own reset, and an identification builds its
 * items in order: add one, then append to it.
 */
#include "tasks/oem/results.h"

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/text_utils.h"
#include "vehicle/dtc_list.h"
#include "vehicle/units.h"

namespace {

constexpr std::size_t MaxItems = 10;
constexpr std::size_t KeyLength = 4;
constexpr std::int32_t MaxValueLength = 99;

// By the number in the key.
// clang-format off
constexpr std::int32_t CaptionTexts[] = {
    PARAM_NoText, 1448, 1509, 1510, 1511, 1512, 1513, 1514, 1515, 1516, 1517, 1518, 1519, 1520, 1521, 1523,
            1524, 1526, 1527, 1528, 1529, 1530, 1531, 1522, 1525, 1532, 1533,  284,  929,
};
// clang-format on

bool dtcRead = false;
std::optional<std::uint8_t> dtcRefusal;
std::optional<OEM_ClearResult> clearResult;
std::vector<OEM_EcuInfoItem> items;

} // namespace

void OEM_SetDtcReadResult(bool answered) {
    dtcRead = answered;
    if (!answered)
        dtcRefusal.reset();
}

bool OEM_DtcReadResult() {
    return dtcRead;
}

void OEM_SetDtcReadRefusal(std::uint8_t refusalCode) {
    dtcRefusal = refusalCode;
}

std::optional<std::uint8_t> OEM_DtcReadRefusal() {
    return dtcRefusal;
}

void OEM_LogDtcRecord(std::uint16_t header, std::string_view data) {
    DtcList list;
    // Parsed into a local list, so that logging leaves the shared trouble-code list as it is.
    DTC_ParseCounted3(data, data.size(), list);
    std::string codes;
    for (const DtcEntry& entry : list.Codes())
        codes += HEX_FromU32(entry.code, 4);
    LOG_Record("YC", {"3", std::to_string(header), codes});
}

void OEM_ResetClearResult() {
    clearResult.reset();
}

void OEM_SetClearResult(bool accepted, std::uint8_t refusalCode) {
    clearResult = {accepted, refusalCode};
}

std::optional<OEM_ClearResult> OEM_GetClearResult() {
    return clearResult;
}

void OEM_ResetEcuInfo() {
    items.clear();
}

void OEM_AddEcuInfo(std::string_view key, std::string_view value) {
    if (items.size() >= MaxItems)
        return;
    // The item starts with an empty value and gets its text through the append, so both ways obey
    // the same zero-byte and length limits.
    items.push_back({std::string(key.substr(0, KeyLength)), {}});
    OEM_AppendEcuInfo(value);
}

void OEM_AppendEcuInfo(std::string_view text) {
    if (items.empty())
        return;
    std::string& value = items.back().value;
    // The limit holds for the joined value: 95 characters and 10 more keep the first 4 of the new
    // ones. Without a zero byte, find gives npos and the whole text is taken.
    value = UTL_SubString(value.append(text.substr(0, text.find('\0'))), 1, MaxValueLength);
}

std::uint8_t OEM_EcuInfoCount() {
    return static_cast<std::uint8_t>(items.size());
}

std::optional<OEM_EcuInfoItem> OEM_GetEcuInfo(std::uint8_t index) {
    return index < items.size() ? std::optional(items[index]) : std::nullopt;
}

std::int32_t OEM_EcuInfoTextId(std::string_view key) {
    // The two digits after "M-" are hexadecimal: "M-1C" is entry 28, the last of the table, with
    // text 929.
    const std::uint8_t number = HEX_ToByte(key, 2);
    return key.starts_with('M') && number < std::size(CaptionTexts) ? CaptionTexts[number] : PARAM_NoText;
}
