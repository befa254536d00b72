/*
 * Keeps the software filter, a list of identifiers to pass or block, and the hardware filter and
 * mask, and checks what the user types for them. Typed text goes through CheckedId, which reports
 * errors itself, or straight through CAN_ParseHexId. The limits and digit counts follow the bus in
 * use at the time of the call. CAN_FiltersInit has to run first, as it marks the list's slots as
 * empty.
 */
#include "can/can_filters.h"

#include "can/can_display.h"
#include "can/can_task.h"
#include "core/dialogs.h"
#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"

#include <algorithm>

namespace {

constexpr std::uint16_t NotConnected = 129;
constexpr std::uint16_t Refused = 131;

CAN_SwFilter filter;
std::uint32_t hwFilter = 0;
std::uint32_t hwMask = 0;

void Refuse(std::int32_t caption, std::int32_t text) {
    DLG_DisplayMsg(TR_GetText(caption), TR_GetText(text), DlgStyle::Warning, DlgParent::CanAnalyser);
}

std::int32_t LimitText() {
    return CAN_Is29Bit() ? 653 : 652;
}

// The checks of a typed identifier that end in a message: not hexadecimal, or too large for the bus.
std::optional<std::uint32_t> CheckedId(std::string_view text) {
    std::uint32_t value = 0;
    if (!CAN_ParseHexId(text, value)) {
        Refuse(650, 651); // "Wrong identifier", "The input value must be hexadecimal."
        return std::nullopt;
    }
    if (value > CAN_IdLimit()) {
        Refuse(650, LimitText());
        return std::nullopt;
    }
    return value;
}

} // namespace

void CAN_FiltersInit() {
    filter = {};
    filter.ids.fill(CAN_EmptySlot);
    hwFilter = 0;
    hwMask = 0;
}

// Accepts 1 to 8 upper-case digits, which fit in 32 bits; CAN_FilterIdKey turns typed lower-case
// letters into upper case. `out` may be changed even when the result is false.
bool CAN_ParseHexId(std::string_view text, std::uint32_t& out) {
    if (text.empty() || text.size() > 8)
        return false;
    out = HEX_ToU32(text, text.size());
    return std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

std::uint32_t CAN_IdLimit() {
    return CAN_Is29Bit() ? 0x1FFFFFFF : 0x7FF;
}

// The identifiers stand without gaps from slot 0, so the first empty slot ends the search. On a
// miss, `index` is the slot where it stopped.
bool CAN_SwFilterFind(std::uint32_t id, std::uint16_t& index) {
    std::uint16_t slot = 0;
    // The last slot is always empty, so the scan ends inside the array.
    while (slot + 1u < CAN_SwFilterSlots && filter.ids[slot] != id && filter.ids[slot] != CAN_EmptySlot)
        ++slot;
    index = slot;
    return filter.ids[slot] == id;
}

bool CAN_SwFilterPass(std::uint32_t id) {
    if (filter.on != 1)
        return true;
    std::uint16_t index = 0;
    const bool found = CAN_SwFilterFind(id, index);
    // A pass list lets only its own identifiers through, otherwise the listed ones are blocked. An
    // empty list thus passes nothing in the first case and everything in the second.
    return filter.passList == 1 ? found : !found;
}

// Only tells whether the text may join the list; the identifier enters the filter through
// CAN_RebuildSwFilter. A duplicate is refused without a message.
bool CAN_AddSwFilterId(std::string_view text, std::size_t listCount) {
    const auto value = CheckedId(text);
    if (!value)
        return false;
    std::uint16_t index = 0;
    if (CAN_SwFilterFind(*value, index))
        return false;
    if (listCount >= CAN_SwFilterMaxIds) {
        Refuse(654, 655); // "Limit reached"
        return false;
    }
    return true;
}

// Refills from the start, so removed items leave no gap that would end the search in
// CAN_SwFilterFind too early. Items beyond CAN_SwFilterMaxIds are left out.
void CAN_RebuildSwFilter(const StringList& items) {
    filter.ids.fill(CAN_EmptySlot);
    const std::size_t count = std::min(items.size(), CAN_SwFilterMaxIds);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        CAN_ParseHexId(items[i], value);
        filter.ids[i] = value;
    }
}

void CAN_SetSwFilterOn(std::uint8_t on) {
    filter.on = on;
}

void CAN_SetSwFilterPassList(std::uint8_t passList) {
    filter.passList = passList;
}

const CAN_SwFilter& CAN_GetSwFilter() {
    return filter;
}

std::uint32_t CAN_HwFilter() {
    return hwFilter;
}

std::uint32_t CAN_HwMask() {
    return hwMask;
}

std::uint16_t CAN_ReadHwFilterFields() {
    // Comes before the connection test, so the memo is emptied even when NotConnected is returned.
    CAN_ClearHwFilterMemo();
    if (!OBD_IsConnected())
        return NotConnected;
    // Each field is checked on its own, so that a good one is kept for the next start even when the other is not.
    const auto filterValue = CheckedId(CAN_HwFilterText());
    if (filterValue)
        hwFilter = *filterValue;
    const auto maskValue = CheckedId(CAN_HwMaskText());
    if (maskValue)
        hwMask = *maskValue;
    return filterValue && maskValue ? std::uint16_t{SM_Done} : Refused;
}

std::uint16_t CAN_ResetHwFilter() {
    if (!OBD_IsConnected())
        return NotConnected;
    CAN_ClearHwFilterMemo();
    hwFilter = 0;
    hwMask = 0;
    return SM_Done;
}

void CAN_TestHwFilter(std::string_view text) {
    std::uint32_t id = 0;
    if (!CAN_ParseHexId(text, id)) {
        Refuse(650, 651);
        return;
    }
    // Only bits set in the mask are compared. With filter 0x7E8 and mask 0x7F0, 0x7EF passes, as
    // both sides give 0x7E0, and 0x7D8 does not. A mask of 0 passes every identifier.
    const bool passes = (hwFilter & hwMask) == (id & hwMask);
    DLG_DisplayMsg(TR_GetText(662), TR_GetText(passes ? 663 : 664), passes ? DlgStyle::GreenLight : DlgStyle::RedLight,
                   DlgParent::CanAnalyser);
}

std::string CAN_HwDigits(std::uint32_t value) {
    return HEX_FromU32(value, CAN_Is29Bit() ? 8 : 3);
}

// Returns the character to enter, or 0 for a key to ignore. The accented letters and signs are
// what the digit keys of a French keyboard give without Shift, so "&" becomes 1, and the letter O
// is taken as a zero.
char16_t CAN_FilterIdKey(char16_t key) {
    if ((key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'F') || key == 8)
        return key;
    if (key >= u'a' && key <= u'f')
        return static_cast<char16_t>(key - u'a' + u'A');
    switch (key) {
    case u'O':
    case u'o':
    case u'\u00E0': // à
        return u'0';
    case u'&':
        return u'1';
    case u'\u00E9': // é
        return u'2';
    case u'"':
        return u'3';
    case u'\'':
        return u'4';
    case u'(':
        return u'5';
    case u'-':
        return u'6';
    case u'\u00E8': // è
        return u'7';
    case u'_':
        return u'8';
    case u'\u00E7': // ç
        return u'9';
    default:
        return 0;
    }
}
