#include "tasks/oem/replies.h"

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

// The data digits of the message, as far as both the frame's length and the data reach. The length counts the
// service byte, and the request's identifier byte when the reply parser took its echo off the data.
std::string_view MessageData(const EcuResponse& reply) {
    const std::string_view data = reply.data;
    if (reply.frameLength == 0)
        return data; // a frame that announces no length
    const std::size_t before = OBD_LastPid() != OBD_None ? 2 : 1;
    const std::size_t announced = reply.frameLength > before ? 2u * (reply.frameLength - before) : 0u;
    return data.substr(0, std::min(announced, data.size()));
}

} // namespace

std::optional<EcuResponse> OEM_ReplyFrom(std::uint16_t header) {
    EcuResponse reply;
    if (!OBD_GetResponseFrom(header, reply))
        return std::nullopt;
    return reply;
}

std::optional<EcuResponse> OEM_SelectedReply() {
    return OEM_ReplyFrom(ECU_CurrentHeader());
}

bool OEM_IsPositive(const EcuResponse& reply) {
    return reply.service == OBD_LastService() + OBD_PositiveReply;
}

std::size_t OEM_ParseLength(const EcuResponse& reply) {
    return reply.data.size() + ServiceDigits;
}

std::size_t OEM_MessageDigits(const EcuResponse& reply) {
    const std::size_t held = OEM_ParseLength(reply);
    return reply.frameLength == 0 ? held : std::min<std::size_t>(2 * std::size_t{reply.frameLength}, held);
}

std::string OEM_ValueDigits(const EcuResponse& reply, std::size_t skipBytes) {
    return std::string(HEX_Slice(MessageData(reply), 2 * skipBytes));
}

std::string OEM_DataBytes(const EcuResponse& reply, std::size_t first, std::size_t count) {
    return std::string(HEX_Slice(MessageData(reply), 2 * first, 2 * count));
}

// Texts are UTF-8 everywhere: a byte a unit sends above 0x7F must not make an invalid one.
std::string OEM_DigitsAsText(std::string_view digits) {
    return OEM_BytesAsText(digits);
}

std::string OEM_BytesAsText(std::string_view digits) {
    std::string text;
    for (std::size_t at = 0; at + 2 <= digits.size(); at += 2) {
        const std::uint8_t byte = HEX_ToByte(digits, at);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

bool OEM_IsCodeReply(const std::optional<EcuResponse>& reply, std::uint8_t positive) {
    return reply && OEM_IsCodeReply(*reply, positive);
}

bool OEM_IsCodeReply(const EcuResponse& reply, std::uint8_t positive) {
    if (reply.service == positive)
        return true;
    // Another request's refusal is no answer to this one.
    if (reply.service == OBD_NegativeReply && reply.data.size() >= 4 && HEX_ToByte(reply.data) == OBD_LastService())
        OEM_SetDtcReadRefusal(HEX_ToByte(reply.data, 2));
    return false;
}

void OEM_AppendCountedCodes(const EcuResponse& reply, std::size_t digits) {
    OEM_SetDtcReadResult(true);
    DTC_ParseCounted3(reply.data, digits, DTCT_Codes());
}

void OEM_StoreClearAnswer(const EcuResponse& reply) {
    if (reply.service == ClearAccepted)
        OEM_SetClearResult(true, 0);
    else if (reply.service == OBD_NegativeReply)
        OEM_SetClearResult(false, HEX_ToByte(reply.data, 2)); // after the refused service's echo
    else
        OEM_SetClearResult(false, 0);
}

SM_Result OEM_CheckClear() {
    if (const auto reply = OEM_SelectedReply())
        OEM_StoreClearAnswer(*reply);
    return SM_Done;
}

SM_Result OEM_LogAnswers() {
    for (const EcuResponse& reply : OBD_Responses()) {
        if (reply.service != OBD_NegativeReply)
            LOG_Event(reply.header, reply.service, reply.data);
    }
    return SM_Done;
}
