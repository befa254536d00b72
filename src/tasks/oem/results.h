// What the manufacturer procedures leave for their callers. A result lasts until the next procedure of its sort starts,
// or until the next connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Whether a trouble-code read got a positive reply. Setting it to false also forgets a refusal noted before, so that
// each read starts with neither.
void OEM_SetDtcReadResult(bool answered);
bool OEM_DtcReadResult();
// A code request of the read refused by the unit read: its negative response code. The last one counts; it says why a
// read that nothing answered positively failed, and means nothing once a positive reply has come.
void OEM_SetDtcReadRefusal(std::uint8_t refusalCode);
std::optional<std::uint8_t> OEM_DtcReadRefusal();
// For the data of a reply to service 0x18. "02 0133E0 042060" from unit 0x10 is logged as "<YC,3,16,01330420>".
void OEM_LogDtcRecord(std::uint16_t header, std::string_view data);

struct OEM_ClearResult {
    bool accepted = false;
    std::uint8_t refusalCode = 0; // the negative response code, if there was one

    bool operator==(const OEM_ClearResult&) const = default;
};

void OEM_ResetClearResult();
void OEM_SetClearResult(bool accepted, std::uint8_t refusalCode);
// Nothing when no unit has answered a clear.
std::optional<OEM_ClearResult> OEM_GetClearResult();

struct OEM_EcuInfoItem {
    std::string key; // "M-01" to "M-1C"
    std::string value;

    bool operator==(const OEM_EcuInfoItem&) const = default;
};

void OEM_ResetEcuInfo();
// Ten items are kept. A text ends at its first zero byte, with which units pad their fields, and a value at 99
// characters.
void OEM_AddEcuInfo(std::string_view key, std::string_view value);
// To the value of the last item.
void OEM_AppendEcuInfo(std::string_view text);
std::uint8_t OEM_EcuInfoCount();
std::optional<OEM_EcuInfoItem> OEM_GetEcuInfo(std::uint8_t index);
// The item's caption; the number of an empty text for an unknown key.
std::int32_t OEM_EcuInfoTextId(std::string_view key);
