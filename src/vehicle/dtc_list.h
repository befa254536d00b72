// The trouble codes of replies, in one list whatever the shape of their records, and the texts that go with them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DtcEntry {
    std::uint16_t code = 0; // 0x0143 is P0143
    // 0 when the record has none.
    std::uint8_t failureType = 0;
    std::uint8_t status = 0;

    bool operator==(const DtcEntry&) const = default;
};

// In the order of the replies, repetitions included.
struct DtcList {
    std::uint8_t count = 0;
    std::uint8_t confirmedCount = 0; // as PID 01 announces it; the parsers leave it alone
    std::array<DtcEntry, 60> entries{};

    std::span<const DtcEntry> Codes() const { return std::span(entries).first(count); }
};

enum class DtcParseResult : std::uint8_t {
    Ok,
    Overflow,     // the list is full and codes were lost
    CountMismatch // the records that are there were read all the same
};

void DTC_ClearList(DtcList& list);

// The parsers append to the list. `digits` is the reply after its service byte and `length` a number of digits; a
// record is read only when it lies wholly within both.

// "0143 0000 0196": codes alone; "0000" is a filler.
DtcParseResult DTC_ParseList2(std::string_view digits, std::size_t length, DtcList& list);
// "014311 019613" or "02 014311 019613": code and failure type. The length tells whether a count comes first, and for
// that it must include the two digits of the service byte: 14 and 16 here.
DtcParseResult DTC_ParseList3(std::string_view digits, std::size_t length, DtcList& list);
// "02 0143E0 019660": a count, then code and status.
DtcParseResult DTC_ParseCounted3(std::string_view digits, std::size_t length, DtcList& list);
// "02FF 01431109": sub-function and mask, then code, failure type and status.
DtcParseResult DTC_ParseList4(std::string_view digits, std::size_t length, DtcList& list);

// Replies of services 03, 07 and 0A. On CAN the data begins with the number of codes, then two bytes per code:
//
//     "02 0123 0456"          CAN: P0123 and P0456
//     "0123 0456 0000"        the other protocols: groups of four digits, "0000" a filler, one line after another
//
// A count byte may promise more than the reply brings; only the codes that are really there are read.

// What a CAN reply announces after its service byte, in digits, its count byte's two included: 4 x count + 2.
std::size_t DTC_CanExpectedDigits(std::uint8_t count);
// The message that carries them in bytes, service byte and count byte included: 2 x count + 2.
std::size_t DTC_CanExpectedBytes(std::uint8_t count);
// The digits after the count byte, no more than the count announces nor than the data holds.
std::string_view DTC_CanCodeDigits(std::string_view data);

struct DtcReplyParse {
    bool answered = false; // the reply was the positive one of the service; nothing is read otherwise
    DtcParseResult result = DtcParseResult::Ok;
    std::uint8_t announced = 0; // on CAN, the count byte
    std::size_t digitsRead = 0; // the digits handed to the parser
};

// Appends the codes of one unit's reply: `service` is the request's (0x03, 0x07, 0x0A), `replyService` the reply's
// service byte and `data` what follows it.
DtcReplyParse DTC_ParseCodeReply(std::uint8_t service, std::uint8_t replyService, std::string_view data, bool can,
                                 DtcList& list);

// Of a negative response code and of a failure type; the number of an empty text for one that has none.
std::int32_t NRC_TextId(std::uint8_t code);
std::int32_t DTC_FailureTypeTextId(std::uint8_t failureType);
// The texts of the bits that are set, lowest first, each followed by the separator.
std::string DTC_StatusText(std::uint8_t status, std::string_view separator);

// The codes of a reply to service 03, 07 or 0A as 4-digit groups: "0136", "0801". Every reader of these replies
// takes its codes from here.
//
//     CAN, a count first:   "02 0123 0456"      -> "01230456"
//     CAN, count only:      "00"                -> "0000"
//     other protocols:      "0136 0000 0801"    -> "013600000801"
//
// A record of another service (a refusal "7F", for one) has no codes: `refused` is set and the digits are empty.
// The expected length is computed in a wide type and never reaches past the digits received; a reply longer than
// `maxDigits` is cut to it.
struct DtcDigits {
    std::string digits;
    bool refused = false;
    bool countOnly = false;    // CAN: a count and no code digits, given as one "0000"
    bool cutToCount = false;   // CAN: more digits than the count announces
    bool tooMany = false;      // more than `maxDigits`
    std::size_t count = 0;     // CAN: the announced count
    std::size_t expected = 0;  // CAN: the digits that the count announces, with its own two
    std::size_t available = 0; // the code digits before the cut to `maxDigits`
};
DtcDigits DTC_CodeDigits(std::uint8_t replyService, std::uint8_t expectedService, std::string_view data, bool can,
                         std::size_t maxDigits = std::string_view::npos);

// The groups of a pending or permanent code list, in order: those that are not "0000", wherever the fillers stand;
// an answer of fillers alone gives one "0000", so that it reads "P0000". Only whole groups count.
std::vector<std::string> DTC_ListedGroups(std::string_view digits);
// The number of codes a positive reply to service 07 (or 03, 0A) announces: on CAN its count byte, on the other
// protocols its whole 4-digit groups that are not "0000".
std::size_t DTC_CountOfReply(std::string_view data, bool can);
