/*
 * Turns the replies of one unit into stored results: trouble codes, the outcome of a clear and
 * identification items. The code and clear readers fetch the reply by its header and decide by its
 * service byte; a missing reply leaves the stored results untouched. They return SM_Done in every
 * case, so the outcome is found in the shared code list and the read and clear results, not in the
 * return value. Identification fields are cut by byte offset from data held as hexadecimal digits.
 */
#include "tasks/oem/renault_engine_replies.h"

#include "core/hex_utils.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/results.h"

namespace {

constexpr std::uint8_t CodesByStatus = 0x57;
constexpr std::uint8_t CodesByMask = 0x59;
constexpr std::uint8_t ClearAccepted = 0x54;

using Parser = DtcParseResult (*)(std::string_view digits, std::size_t length, DtcList& list);

SM_Result Codes(std::uint16_t header, std::uint8_t positive, Parser parse) {
    const auto reply = OEM_RenaultReplyFrom(header);
    if (!reply || reply->service != positive)
        return SM_Done;
    // Set before parsing, so an answer that lists no codes still counts as a read.
    OEM_SetDtcReadResult(true);
    parse(reply->data, OEM_ParseLength(*reply), DTCT_Codes());
    return SM_Done;
}

} // namespace

std::optional<EcuResponse> OEM_RenaultReplyFrom(std::uint16_t header) {
    EcuResponse reply;
    if (!OBD_GetResponseFrom(header, reply))
        return std::nullopt;
    return reply;
}

SM_Result OEM_RenaultCodesByStatus(std::uint16_t header) {
    return Codes(header, CodesByStatus, DTC_ParseList3);
}

SM_Result OEM_RenaultCodesByMask(std::uint16_t header) {
    return Codes(header, CodesByMask, DTC_ParseList4);
}

SM_Result OEM_RenaultClearFrom(std::uint16_t header) {
    const auto reply = OEM_RenaultReplyFrom(header);
    const auto stored = OEM_GetClearResult();
    // When several clear requests are tried, a refusal after an accepted one does not undo it,
    // while a stored refusal gives way to a later answer.
    if (!reply || (stored && stored->accepted))
        return SM_Done;
    if (reply->service == ClearAccepted)
        OEM_SetClearResult(true, 0);
    else if (reply->service == OBD_NegativeReply)
        OEM_SetClearResult(false, HEX_ToByte(reply->data, 2)); // after the refused service's echo
    else
        OEM_SetClearResult(false, 0);
    return SM_Done;
}

std::string_view OEM_RenaultDigits(std::string_view data, std::size_t first, std::size_t count) {
    // Two digits make a byte: first 5 and count 1 take digits 10 and 11. The result is a view into
    // the caller's data and must not outlive it.
    const std::string_view digits = HEX_Slice(data, 2 * first, 2 * count);
    return digits.substr(0, digits.size() & ~std::size_t{1}); // whole bytes only
}

std::string OEM_RenaultChars(std::string_view data, std::size_t first, std::size_t count) {
    const std::string_view digits = OEM_RenaultDigits(data, first, count);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        text += static_cast<char>(HEX_ToByte(digits, i));
    return text;
}

// Byte 18 is where the layouts part: on CAN it ends the software version, on the K-line it starts
// the calibration number.
void OEM_RenaultAddIdentItems(std::string_view data, OemIdentLayout layout) {
    const bool kLine = layout == OemIdentLayout::KLine;
    OEM_AddEcuInfo("M-0B", OEM_RenaultDigits(data, 0, 5));              // "MPR Reference"
    OEM_AddEcuInfo("M-0D", OEM_RenaultDigits(data, 5, 1));              // "VDIAG Number"
    OEM_AddEcuInfo("M-0C", OEM_RenaultChars(data, 6, 3));               // "Supplier"
    OEM_AddEcuInfo("M-0E", OEM_RenaultDigits(data, 9, 5));              // "Hardware version"
    OEM_AddEcuInfo("M-0F", OEM_RenaultDigits(data, 14, 2));             // "Program Number"
    OEM_AddEcuInfo("M-10", OEM_RenaultDigits(data, 16, kLine ? 2 : 3)); // "Software version"
    if (kLine)
        OEM_AddEcuInfo("M-1A", OEM_RenaultDigits(data, 18, 2)); // "Calibration number"
}
