// What the BMW, Fiat K-line, Opel and Ford procedures read in a reply. Each returns SM_Done, as a check does.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

#include <optional>
#include <string>

// The record of that unit in the last reply.
std::optional<EcuResponse> OEM_ReplyFrom(std::uint16_t header);
std::optional<EcuResponse> OEM_SelectedEcuReply();

// The digits of the message, service byte included, as a trouble-code parser takes them. A frame may announce more
// bytes than arrived; the length never reaches past the data really held.
std::size_t OEM_MessageDigits(const EcuResponse& reply);

// A count byte, then code high, code low and status, appended to the trouble-code list; `digits` bounds what is read.
// Sets the read result.
void OEM_AppendCountedCodes(const EcuResponse& reply, std::size_t digits);

// 0x54 accepted; 0x7F refused with its negative response code; anything else refused without one.
void OEM_StoreClearAnswer(const EcuResponse& reply);

// Every record of the last reply but refusals goes to the session log.
SM_Result OEM_LogAnswers();

// The bytes of a reply as text, one character per byte; the bytes above 0x7F are taken as Latin-1.
std::string OEM_BytesAsText(std::string_view digits);
