#include "tasks/oem/unit_replies.h"

#include "core/hex_utils.h"
#include "link/obd_link.h"

#include <algorithm>

namespace {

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

std::optional<EcuResponse> OEM_UnitReply(std::uint16_t header) {
    EcuResponse reply;
    if (!OBD_GetResponseFrom(header, reply))
        return std::nullopt;
    return reply;
}

bool OEM_IsPositive(const EcuResponse& reply) {
    return reply.service == OBD_LastService() + OBD_PositiveReply;
}

std::string OEM_ValueDigits(const EcuResponse& reply, std::size_t skipBytes) {
    return std::string(HEX_Slice(MessageData(reply), 2 * skipBytes));
}

std::string OEM_DataBytes(const EcuResponse& reply, std::size_t first, std::size_t count) {
    return std::string(HEX_Slice(MessageData(reply), 2 * first, 2 * count));
}

std::string OEM_DigitsAsText(std::string_view digits) {
    std::string text;
    for (std::size_t at = 0; at + 2 <= digits.size(); at += 2)
        text += static_cast<char>(HEX_ToByte(digits, at));
    return text;
}
