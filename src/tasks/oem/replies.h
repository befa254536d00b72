// What the manufacturer procedures read in a unit's reply. Every value is cut to what the reply really holds: a frame
// may announce more bytes than arrived, and a field may lie beyond a short reply.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

#include <optional>
#include <string>
#include <string_view>

// That unit's record of the last reply; nothing when it did not answer.
std::optional<EcuResponse> OEM_ReplyFrom(std::uint16_t header);
// The selected ECU's record of the last reply; other units' answers do not count.
std::optional<EcuResponse> OEM_SelectedReply();
// Whether it is the positive reply to the request just sent.
bool OEM_IsPositive(const EcuResponse& reply);

// The length to give a trouble-code parser: the digits of the message, service byte included, as far as the data
// really holds them. The length the frame announces may promise more than arrived, and a parser that trusted it would
// read past a partial last record.
std::size_t OEM_ParseLength(const EcuResponse& reply);
// The same digits, but also no further than the message the frame announces, where it announces one.
std::size_t OEM_MessageDigits(const EcuResponse& reply);

// The data digits after `skipBytes` echoed identifier bytes, up to the end of the message the frame announces.
// "F187 353132" of a 7-byte message, skipping 2, gives "353132".
std::string OEM_ValueDigits(const EcuResponse& reply, std::size_t skipBytes);
// Bytes `count` from `first` of the data, as far as the reply holds them.
std::string OEM_DataBytes(const EcuResponse& reply, std::size_t first, std::size_t count);
// One character a byte: "414243" gives "ABC". A last odd digit is dropped.
std::string OEM_DigitsAsText(std::string_view digits);
// The same, but the bytes above 0x7F are taken as Latin-1.
std::string OEM_BytesAsText(std::string_view digits);

// Whether `reply`, a unit's record of the reply to a code request, is that request's positive reply `positive`. When
// it is the unit's refusal of the request (7F, the request's service, a reason), the reason is kept as the read's
// failure: a read that no positive reply answered then says why.
bool OEM_IsCodeReply(const std::optional<EcuResponse>& reply, std::uint8_t positive);
bool OEM_IsCodeReply(const EcuResponse& reply, std::uint8_t positive);

// A count byte, then code high, code low and status, appended to the trouble-code list; `digits` bounds what is read.
// Sets the read result.
void OEM_AppendCountedCodes(const EcuResponse& reply, std::size_t digits);

// A reply to a clear: 0x54 accepted; 0x7F refused with its negative response code; anything else refused without one.
void OEM_StoreClearAnswer(const EcuResponse& reply);
// The selected ECU's answer to a clear. Nothing is stored when it did not answer. Returns SM_Done.
SM_Result OEM_CheckClear();

// Every record of the last reply but refusals goes to the session log. Returns SM_Done.
SM_Result OEM_LogAnswers();
