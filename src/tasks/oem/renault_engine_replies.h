// What the Renault group's engine procedures read in a reply: its codes, its answer to a clear, its identification.
// Every reader takes only what the reply's data really holds; a field that lies past its end comes out short or empty.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

#include <functional>
#include <optional>
#include <string_view>

using OEM_ReplyHeader = std::function<std::uint16_t()>;

std::optional<EcuResponse> OEM_RenaultReplyFrom(std::uint16_t header);

// A reply of 0x57 (to service 0x17) or 0x59 (to 0x19) from that unit: the codes go into the trouble-code list and the
// read counts as answered. Nothing is registered: the unit is known already. Return SM_Done.
SM_Result OEM_RenaultCodesByStatus(std::uint16_t header);
SM_Result OEM_RenaultCodesByMask(std::uint16_t header);

// A positive clear stored earlier stays; else 0x54 accepted, 0x7F refused with its code, anything else refused.
SM_Result OEM_RenaultClearFrom(std::uint16_t header);

// The items of a reply to local identifier 0x80, from the data that follows the identifier. The K-line units add a
// two-byte software version and a calibration number; the CAN units have a three-byte software version.
enum class OemIdentLayout { Can, KLine };
void OEM_RenaultAddIdentItems(std::string_view data, OemIdentLayout layout);
// `count` bytes from byte `first` of the data as characters, or as their hexadecimal digits.
std::string OEM_RenaultChars(std::string_view data, std::size_t first, std::size_t count);
std::string_view OEM_RenaultDigits(std::string_view data, std::size_t first, std::size_t count);
