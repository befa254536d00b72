// What the procedures for an addressed unit read in its replies. Every value is cut to what the reply really holds: a
// frame may announce more bytes than arrived, and a field may lie beyond a short reply.
#pragma once

#include "link/link_types.h"

#include <optional>
#include <string>
#include <string_view>

// That unit's record of the last reply; nothing when it did not answer.
std::optional<EcuResponse> OEM_UnitReply(std::uint16_t header);
// Whether it is the positive reply to the request just sent.
bool OEM_IsPositive(const EcuResponse& reply);

// The data digits after `skipBytes` echoed identifier bytes, up to the end of the message the frame announces.
// "F187 353132" of a 7-byte message, skipping 2, gives "353132".
std::string OEM_ValueDigits(const EcuResponse& reply, std::size_t skipBytes);
// Bytes `count` from `first` of the data, as far as the reply holds them.
std::string OEM_DataBytes(const EcuResponse& reply, std::size_t first, std::size_t count);
// One character a byte: "414243" gives "ABC". A last odd digit is dropped.
std::string OEM_DigitsAsText(std::string_view digits);
