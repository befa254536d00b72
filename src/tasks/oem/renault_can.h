// The Renault group's ABS and airbag units on 11-bit CAN, and the checks of their replies that the group's other
// procedures share.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::uint16_t OEM_RenaultAbsReply = 0x760;    // asked on 0x740
inline constexpr std::uint16_t OEM_RenaultAirbagReply = 0x772; // asked on 0x752

// The codes of a unit's reply to $17 (three bytes a code) or to $19 (four bytes a code); the read result becomes 1.
// With a kind the unit is registered with it and the trouble-code function; without, the unit is known already.
// Return SM_Done.
SM_Result OEM_RenaultCodesOf17(std::uint16_t replyHeader, std::optional<std::uint32_t> registerAs = std::nullopt);
SM_Result OEM_RenaultCodesOf19(std::uint16_t replyHeader, std::optional<std::uint32_t> registerAs = std::nullopt);
// A unit's answer to a clear, unless a clear has been accepted already: that one stays. Returns SM_Done.
SM_Result OEM_RenaultCheckClear(std::uint16_t replyHeader);
// The six items of a reply to 21 80, from the data after the local identifier: "M-0B" MPR reference (bytes 0-4),
// "M-0D" VDIAG number (5), "M-0C" supplier (6-8, characters), "M-0E" hardware version (9-13), "M-0F" program number
// (14-15), "M-10" software version (16-18). A field beyond the data gets what stands there.
void OEM_RenaultUnitIdentItems(const EcuResponse& reply);
// The items of a reply to local identifier 0x80 from the engine units, from the data that follows the identifier. The
// K-line units add a two-byte software version and a calibration number; the CAN units have a three-byte software
// version. Only what the data really holds is read; a field that lies past its end comes out short or empty.
enum class OemIdentLayout { Can, KLine };
void OEM_RenaultAddIdentItems(std::string_view data, OemIdentLayout layout);
// `count` bytes from byte `first` of the data as characters, or as their hexadecimal digits (whole bytes only).
std::string OEM_RenaultChars(std::string_view data, std::size_t first, std::size_t count);
std::string_view OEM_RenaultDigits(std::string_view data, std::size_t first, std::size_t count);

// "ABS" and "Airbag" on 11-bit CAN; empty for any other unit.
std::string OEM_RenaultCanUnitName(std::uint16_t header, ObdProtocol protocol);
