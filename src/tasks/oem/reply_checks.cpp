/*
 * Picks one unit's record out of the last reply and turns such records into a digit count, trouble
 * codes, a clear result, log events or text. Lookups hand back a copy or nothing, so a caller
 * checks for a value before passing the record on.
 */
#include "tasks/oem/reply_checks.h"

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/results.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"

#include <algorithm>

namespace {

constexpr std::uint8_t ClearAccepted = 0x54;
constexpr std::size_t ServiceDigits = 2;

} // namespace

std::optional<EcuResponse> OEM_ReplyFrom(std::uint16_t header) {
    EcuResponse reply;
    if (!OBD_GetResponseFrom(header, reply))
        return std::nullopt;
    return reply;
}

std::optional<EcuResponse> OEM_SelectedEcuReply() {
    return OEM_ReplyFrom(ECU_CurrentHeader());
}

std::size_t OEM_MessageDigits(const EcuResponse& reply) {
    const std::size_t held = reply.data.size() + ServiceDigits;
    // The data starts after the service byte, hence the two digits added to what is held. A frame
    // length of 7 with 8 data digits gives min(14, 10) = 10; a length of 0 announces nothing, so
    // the held digits count.
    return reply.frameLength == 0 ? held : std::min<std::size_t>(2 * std::size_t{reply.frameLength}, held);
}

void OEM_AppendCountedCodes(const EcuResponse& reply, std::size_t digits) {
    OEM_SetDtcReadResult(true);
    DTC_ParseCounted3(reply.data, digits, DTCT_Codes());
}

void OEM_StoreClearAnswer(const EcuResponse& reply) {
    if (reply.service == ClearAccepted)
        OEM_SetClearResult(true, 0);
    else if (reply.service == OBD_NegativeReply)
        OEM_SetClearResult(false, HEX_ToByte(reply.data, 2)); // after the echo of the refused service
    else
        OEM_SetClearResult(false, 0);
}

SM_Result OEM_LogAnswers() {
    for (const EcuResponse& reply : OBD_Responses()) {
        if (reply.service != OBD_NegativeReply)
            LOG_Event(reply.header, reply.service, reply.data);
    }
    return SM_Done;
}

std::string OEM_BytesAsText(std::string_view digits) {
    std::string text;
    for (std::size_t at = 0; at + 2 <= digits.size(); at += 2) {
        const std::uint8_t byte = HEX_ToByte(digits, at);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // Latin-1 bytes from 0x80 on become two bytes of UTF-8: 0xE9 gives 0xC3 0xA9.
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}
