// The two filters of the CAN monitoring. The adapter's own acceptance filter takes a filter value F and a mask M
// ("ATCF", "ATCM"): an identifier I passes when (F AND M) = (I AND M), so a mask of 0 passes everything. The software
// filter is a list of up to 19 identifiers, used as a pass list or as a block list:
//
//     on  pass list  list        7E8 passes  7E0 passes
//     0   -          7E8         yes         yes
//     1   1          7E8         yes         no
//     1   0          7E8         no          yes
//     1   1          (empty)     no          no
#pragma once

#include "core/text_utils.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t CAN_SwFilterSlots = 20;
inline constexpr std::size_t CAN_SwFilterMaxIds = CAN_SwFilterSlots - 1; // the last slot stays empty
inline constexpr std::uint32_t CAN_EmptySlot = 0xFFFFFFFF;

struct CAN_SwFilter {
    std::uint8_t on = 0;
    std::uint8_t passList = 0;
    std::array<std::uint32_t, CAN_SwFilterSlots> ids{};
};

void CAN_FiltersInit();

// 1 to 8 upper-case hexadecimal digits. With 1 to 8 characters `out` receives the value even when the result is false
// (a character that is no digit counting as 0); otherwise it is left alone.
bool CAN_ParseHexId(std::string_view text, std::uint32_t& out);
// 0x7FF or 0x1FFFFFFF by the bus's identifier width.
std::uint32_t CAN_IdLimit();

bool CAN_SwFilterFind(std::uint32_t id, std::uint16_t& index);
bool CAN_SwFilterPass(std::uint32_t id);
// Tells the user why an identifier cannot be listed; a duplicate is refused silently.
bool CAN_AddSwFilterId(std::string_view text, std::size_t listCount);
// From the window's list, which is the master copy.
void CAN_RebuildSwFilter(const StringList& items);
void CAN_SetSwFilterOn(std::uint8_t on);
void CAN_SetSwFilterPassList(std::uint8_t passList);
const CAN_SwFilter& CAN_GetSwFilter();

std::uint32_t CAN_HwFilter();
std::uint32_t CAN_HwMask();
// Actions of the monitoring task's idle state (events 84 and 85).
std::uint16_t CAN_ReadHwFilterFields();
std::uint16_t CAN_ResetHwFilter();
void CAN_TestHwFilter(std::string_view text);
// The digits that "ATCF"/"ATCM" take for a value: 3 with 11-bit identifiers, 8 with 29-bit ones.
std::string CAN_HwDigits(std::uint32_t value);

// The key filter of the identifier fields: the key as typed, or 0 to drop it. Hexadecimal digits and backspace stay,
// a to f become upper case, O becomes 0, and the keys of the top row of a French keyboard give their digit.
char16_t CAN_FilterIdKey(char16_t key);
