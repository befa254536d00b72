// Turns the adapter's lines, which have lost their spaces, into records. With headers shown a line looks like this:
//
//     protocols 1 to 5   86 F1 10  41 00 BE3FF811  CC     format, target, sender; the message; a check byte
//     CAN, 11 bits       7E8  06  41 00 BE3FF811          identifier; ISO 15765-2 frame type and length; the message
//     CAN, 29 bits       18DAF110  06  41 00 BE3FF811
//
// A long CAN message comes as a first frame ("10 14": 20 bytes) and consecutive frames ("21", "22"...). On the other
// protocols each line repeats the service and the PID, and those of service 09 add a message counter:
//
//     48 6B 10  43 01 33 02 20 01 71  CC      two lines of one message: the same service
//     48 6B 10  43 01 30 00 00 00 00  CC
//     48 6B 10  41 0C 1A F8  CC               the same unit, but another message (a late reply)
//     48 6B 10  49 02 01 00 00 00 31  CC      vehicle information: lines 01, 02... of one message
//
// So one unit may give several records, each to be judged by itself.
#pragma once

#include "link/link_types.h"

#include <optional>
#include <string_view>
#include <vector>

inline constexpr std::size_t ELM_MaxRecords = 8;

struct ReplyFormat {
    ObdProtocol protocol = 0;
    bool headersShown = false;
    bool extendedAddress = false; // on 11-bit CAN, an address byte precedes the frame type
    std::size_t prefixLength = 2; // the digits of the service, PID and frame number that a positive reply echoes
};

// A unit's record with how its message begins, so that the reply can be matched with the request it answers.
struct ReplyRecord {
    EcuResponse response;
    std::string lead;             // the message's first digits: its service byte and up to three bytes after it
    bool adapterWords = false;    // a line of the adapter's own, such as "NODATA", rather than a unit's message
    bool responsePending = false; // "7F xx 78": the unit asks for more time; never an answer itself
};

// One record per message of a unit, in the order of their first lines.
std::vector<ReplyRecord> ELM_ParseReplyRecords(const std::vector<std::string>& lines, const ReplyFormat& format);
// The records that hold an answer, the first eight of them.
std::vector<EcuResponse> ELM_ParseReply(const std::vector<std::string>& lines, const ReplyFormat& format);

// The service that a unit's line "7F xx 78" names (xx): the unit needs more time for its answer to it. Nothing for
// any other line.
std::optional<std::uint8_t> ELM_PendingService(std::string_view line, const ReplyFormat& format);

// A monitored frame: identifier, length digit, data, as in "7E8" "2" "4100". Nothing for an empty line.
std::optional<MonitorFrame> ELM_ParseMonitorLine(std::string_view line, ObdProtocol protocol);
