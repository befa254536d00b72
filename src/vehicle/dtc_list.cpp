/*
 * Turns trouble-code replies, given as hex digits, into entries of one list that the caller passes
 * in, and finds the texts for response codes, failure types and status bits. The four list parsers
 * differ only in the start and record shape that they hand to AppendRecords, which does the
 * reading. Replies of services 03, 07 and 0A pass through DTC_CodeDigits first, which checks the
 * service, strips the CAN count byte and cuts surplus digits. Nothing is kept between calls and
 * parsing appends, so a caller starts afresh with DTC_ClearList.
 */
#include "vehicle/dtc_list.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "vehicle/text_runs.h"
#include "vehicle/units.h"

namespace {

constexpr std::int32_t FirstStatusText = 1663;

// Each row holds the first and last code of a run and the text number of the first. The numbers
// run on from row to row: 0x10 to 0x12 take 1534 to 1536, so 0x21 starts at 1537.
constexpr TextRun NegativeResponses[] = {{0x10, 0x12, 1534}, {0x21, 0x23, 1537}, {0x31, 0x31, 1540},
                                         {0x33, 0x33, 1541}, {0x35, 0x37, 1542}, {0x40, 0x43, 1545},
                                         {0x50, 0x53, 1549}, {0x71, 0x72, 1553}, {0x74, 0x79, 1555}};

constexpr TextRun FailureTypes[] = {{0x01, 0x09, 1562}, {0x11, 0x1F, 1571}, {0x21, 0x2B, 1586}, {0x2F, 0x2F, 1597},
                                    {0x31, 0x3A, 1598}, {0x41, 0x4B, 1608}, {0x51, 0x57, 1619}, {0x61, 0x68, 1626},
                                    {0x71, 0x7B, 1634}, {0x81, 0x88, 1645}, {0x8F, 0x8F, 1653}, {0x91, 0x98, 1654},
                                    {0x9A, 0x9A, 1662}};

// What follows the two code bytes of a record.
struct RecordShape {
    bool failureType = false;
    bool status = false;
};

// A record takes 4, 6 or 8 digits, as each flag adds two. With both set, "01431109" gives code
// 0x0143, failure type 0x11 and status 0x09. A partial record at the end is dropped.
DtcParseResult AppendRecords(std::string_view digits, std::size_t start, RecordShape shape, DtcList& list) {
    const std::size_t size = 4 + 2 * (shape.failureType + shape.status);
    for (std::size_t at = start; at + size <= digits.size(); at += size) {
        DtcEntry entry{HEX_ToU16(digits, at)};
        if (size == 4 && entry.code == 0) // only bare codes come with fillers
            continue;
        // Tested after the filler, so that trailing "0000" groups do not make a full list of 60
        // report an overflow.
        if (list.count >= list.entries.size())
            return DtcParseResult::Overflow;
        if (shape.failureType)
            entry.failureType = HEX_ToByte(digits, at + 4);
        if (shape.status)
            entry.status = HEX_ToByte(digits, at + size - 2);
        list.entries[list.count++] = entry;
    }
    return DtcParseResult::Ok;
}

} // namespace

void DTC_ClearList(DtcList& list) {
    list = {};
}

DtcParseResult DTC_ParseList2(std::string_view digits, std::size_t length, DtcList& list) {
    return AppendRecords(digits.substr(0, length), 0, {}, list);
}

// With the service byte's two digits, bare records have a length of 2 + 6n and counted ones 4 +
// 6n: 14 % 6 is 2 and reading starts at 0, 16 % 6 is 4 and the count is skipped.
DtcParseResult DTC_ParseList3(std::string_view digits, std::size_t length, DtcList& list) {
    return AppendRecords(digits.substr(0, length), length % 6 == 2 ? 0 : 2, {.failureType = true}, list);
}

DtcParseResult DTC_ParseCounted3(std::string_view digits, std::size_t length, DtcList& list) {
    digits = digits.substr(0, length);
    const std::size_t expected = 2 + 6 * HEX_ToByte(digits);
    // For a count of 02, 14 digits are expected and those beyond them are left unread. An overflow
    // is reported in preference to a mismatch.
    const DtcParseResult result = AppendRecords(digits.substr(0, expected), 2, {.status = true}, list);
    const bool matches = length == expected && digits.size() == expected;
    return result == DtcParseResult::Ok && !matches ? DtcParseResult::CountMismatch : result;
}

DtcParseResult DTC_ParseList4(std::string_view digits, std::size_t length, DtcList& list) {
    return AppendRecords(digits.substr(0, length), 4, {.failureType = true, .status = true}, list);
}

std::size_t DTC_CanExpectedDigits(std::uint8_t count) {
    return 4 * std::size_t{count} + 2;
}

std::size_t DTC_CanExpectedBytes(std::uint8_t count) {
    return 2 * std::size_t{count} + 2;
}

std::string_view DTC_CanCodeDigits(std::string_view data) {
    // A substr that starts past the end throws, so data without a whole count byte must leave
    // here.
    if (data.size() < 2)
        return {};
    return data.substr(2, DTC_CanExpectedDigits(HEX_ToByte(data)) - 2);
}

DtcReplyParse DTC_ParseCodeReply(std::uint8_t service, std::uint8_t replyService, std::string_view data, bool can,
                                 DtcList& list) {
    DtcReplyParse parse;
    // A positive reply carries the request's service plus 0x40, so 0x03 is answered by 0x43.
    const DtcDigits found = DTC_CodeDigits(replyService, service | 0x40, data, can);
    if (found.refused)
        return parse;
    parse.answered = true;
    if (can)
        parse.announced = data.size() >= 2 ? static_cast<std::uint8_t>(found.count) : 0;
    // A count alone has no code digits; its "0000" is a filler that the list would skip anyway.
    const std::string_view codes = found.countOnly ? std::string_view() : std::string_view(found.digits);
    parse.digitsRead = codes.size();
    parse.result = DTC_ParseList2(codes, codes.size(), list);
    return parse;
}

std::int32_t NRC_TextId(std::uint8_t code) {
    return PARAM_TextInRuns(NegativeResponses, code).value_or(PARAM_NoText);
}

std::int32_t DTC_FailureTypeTextId(std::uint8_t failureType) {
    return PARAM_TextInRuns(FailureTypes, failureType).value_or(PARAM_NoText);
}

// Bit n has text 1663 + n: status 0x09 gives texts 1663 and 1666.
std::string DTC_StatusText(std::uint8_t status, std::string_view separator) {
    std::string text;
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
        if (UTL_TestBit(status, bit))
            text.append(TR_GetText(FirstStatusText + bit)).append(separator);
    }
    return text;
}

DtcDigits DTC_CodeDigits(std::uint8_t replyService, std::uint8_t expectedService, std::string_view data, bool can,
                         std::size_t maxDigits) {
    DtcDigits result;
    if (replyService != expectedService) {
        result.refused = true;
        return result;
    }
    if (can) {
        result.count = data.size() >= 2 ? HEX_ToByte(data) : 0;
        result.expected = DTC_CanExpectedDigits(static_cast<std::uint8_t>(result.count));
        if (data.size() > result.expected) {
            result.cutToCount = true;
            data = data.substr(0, result.expected);
        }
        // Also reached by "00" with padding behind it, since the cut above leaves only the count
        // byte.
        if (data.size() <= 2) {
            result.countOnly = true;
            data = "000000"; // a count alone: one empty code
        }
        data.remove_prefix(2);
    }
    result.available = data.size();
    if (data.size() > maxDigits) {
        result.tooMany = true;
        data = data.substr(0, maxDigits);
    }
    result.digits = data;
    return result;
}

std::vector<std::string> DTC_ListedGroups(std::string_view digits) {
    std::vector<std::string> groups;
    for (std::size_t at = 0; at + 4 <= digits.size(); at += 4) {
        const std::string_view group = digits.substr(at, 4);
        if (group != "0000")
            groups.emplace_back(group);
    }
    // Fillers stand anywhere and are no codes; only an answer of fillers alone reads "0000".
    if (groups.empty() && digits.size() >= 4)
        groups.emplace_back("0000");
    return groups;
}

std::size_t DTC_CountOfReply(std::string_view data, bool can) {
    if (can)
        return data.size() >= 2 ? HEX_ToByte(data) : 0;
    std::size_t count = 0;
    // The comparison adds 1 or 0, so "013600000801" counts 2.
    for (std::size_t at = 0; at + 4 <= data.size(); at += 4)
        count += data.substr(at, 4) != "0000";
    return count;
}
