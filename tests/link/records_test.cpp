/*
 * Feeds adapter text to ELM_ParseReply and ELM_ParseMonitorLine and compares the result, written
 * out as a short string, with the expected one. Replies are tested by a table of layouts, then
 * with oversized input and with random noise, which check the limits on records and data. Monitor
 * lines have a table of their own, because they become single CAN frames and not records.
 */
#include "core/hex_utils.h"
#include "link/elm_records.h"
#include "support/core_fixture.h"

#include <random>

namespace {

// "header>target/frame length service data" for each record.
std::string Parse(const std::string& lines, const ReplyFormat& format) {
    // A missing header or target is written as "-", so a row also shows which addresses the layout
    // gave.
    std::string text;
    for (const EcuResponse& r : ELM_ParseReply(UTL_SplitToList(lines, ' '), format)) {
        const auto address = [](std::uint16_t value) {
            return value == EcuResponse::NoHeader ? "-" : HEX_FromU32(value, 3);
        };
        text += (text.empty() ? "" : "; ") + address(r.header) + '>' + address(r.target) + '/' +
                std::to_string(r.frameLength) + ' ' + HEX_ByteToChars(r.service) + ' ' + r.data;
    }
    return text;
}

// The prefix counts the hex digits at the start of a message that are left out of the data: 2 for
// the service, 4 with the PID, 6 with the frame number as well. "86F110420C001908CC" with 6 leaves
// 1908, the check byte being dropped too.
constexpr ReplyFormat Shown(ObdProtocol protocol, std::size_t prefix = 4) {
    return {protocol, true, false, prefix};
}

// On the lines with a three-byte header the length is the low six bits of the first byte: 86 gives
// 6, 48 gives 8. If they are zero, as in 80, a length byte follows the addresses. A record joined
// from several such lines has length 0, while a long CAN message keeps the length from its first
// frame: 1014 gives 20.
TEST(ReplyRecords, EveryLayoutBecomesRecords) {
    constexpr ReplyFormat Hidden{5, false, false, 4};
    // With extended addressing a byte stands between the CAN identifier and the length: in
    // "612F103580100" it is F1, and 03 is the length.
    constexpr ReplyFormat ExtendedAddress{6, true, true, 2};
    // clang-format off
    const struct {
        const char* what;
        ReplyFormat format;
        const char* lines;
        const char* records;
    } cases[] = {
        {"J1850 PWM", Shown(1), "416B10410C1AF8A7", "010>06B/1 41 1AF8"},
        {"J1850 VPW", Shown(2), "486B10410D32BA", "010>06B/8 41 32"},
        {"KWP", Shown(5), "86F1104100BE3FF811CC", "010>0F1/6 41 BE3FF811"},
        {"KWP, two units", Shown(4), "83F110410512CC 83F118410534CC", "010>0F1/3 41 12; 018>0F1/3 41 34"},
        {"KWP, length byte", Shown(5, 2), "80F110045A80AB01CC", "010>0F1/4 5A 80AB01"},
        {"freeze frame", Shown(5, 6), "86F110420C001908CC", "010>0F1/6 42 1908"},
        {"codes over two lines", Shown(3, 2), "486B1043010001100120CC 486B1843080100000000CC 486B1043013000000000CC",
         "010>06B/0 43 010001100120013000000000; 018>06B/8 43 080100000000"},
        {"message counter", Shown(3, 4), "486B1049020100000057CC 486B1049020246305558CC",
         "010>06B/0 49 0000005746305558"},
        {"CAN, two units", Shown(6), "7E8064100BE3FA813 7E906410080000001", "7E8>-/6 41 BE3FA813; 7E9>-/6 41 80000001"},
        {"CAN, a second unit that was not known", Shown(6, 4), "7E803410512 7E903410534",
         "7E8>-/3 41 12; 7E9>-/3 41 34"},
        {"CAN, VIN", Shown(8), "7E81014490201314434 7E82147503030523535 7E82242313233343536",
         "7E8>-/20 49 013144344750303052353542313233343536"},
        {"CAN, interleaved", Shown(6, 2), "7E81008430301000110 7E9024300 7E8210120",
         "7E8>-/8 43 03010001100120; 7E9>-/2 43 00"},
        {"CAN 29", Shown(7), "18DAF11004410C1AF8 18DAF11803410D00", "010>0F1/4 41 1AF8; 018>0F1/3 41 00"},
        {"CAN 29, long", Shown(9), "18DAF1101009490201314434 18DAF11021475030", "010>0F1/9 49 01314434475030"},
        {"extended address", ExtendedAddress, "612F103580100", "612>-/3 58 0100"},
        {"extended address, long", ExtendedAddress, "612F110085802AABBCC 612F121DDEEFF", "612>-/8 58 02AABBCCDDEEFF"},
        {"headers hidden", Hidden, "4100BE3FA813", "->-/0 41 BE3FA813"},
        {"headers hidden, counter", Hidden, "49020100000057 49020246305558", "->-/0 49 0000005746305558"},
        {"refusal", Shown(6, 2), "7E8037F0422", "7E8>-/3 7F 0422"},
        {"pending, then the answer", Shown(6, 2), "7E8037F0478 7E9037F0478 7E80144", "7E8>-/1 44 "},
        {"too short", Shown(5), "86F11041", "010>0F1/6 41 "},
        {"no protocol", Shown(0), "4100BE3FA813", "->-/0 00 "},
    };
    // clang-format on
    for (const auto& [what, format, lines, records] : cases)
        EXPECT_EQ(Parse(lines, format), records) << what;
}

TEST(ReplyRecords, RecordsAndTheirDataAreBounded) {
    // 255 bytes: the first frame's 6, 35 consecutive frames of 7 and one of 4.
    StringList units, longAnswer{"7E810FF490201AABBCC"};
    // Thirty different identifiers, 700 to 71D, so that none of the lines can be joined into one
    // record.
    for (int i = 0; i < 30; ++i)
        units.push_back(HEX_FromU32(0x700 + i, 3) + "03410512");
    // The sequence number is one hex digit and goes from F back to 0.
    for (int i = 1; i <= 35; ++i)
        longAnswer.push_back("7E82" + HEX_FromU32(i % 16, 1) + "00112233445566");
    longAnswer.push_back("7E8240011223355"); // would fit, but not where it belongs

    EXPECT_EQ(ELM_ParseReply(units, Shown(6)).size(), 8u);
    // The limit of 255 counts hex digits, not bytes, so an overlong line is cut in the middle of a
    // byte.
    EXPECT_EQ(ELM_ParseReply({"86F1104100" + std::string(900, 'A')}, Shown(5)).at(0).data.size(), 255u);
    // Consecutive frames are taken whole or not at all: 8 digits from the first frame and 17 times
    // 14 make 246, and an eighteenth would make 260. The short last frame must not fill the gap,
    // since the data would then skip the frames between.
    EXPECT_EQ(ELM_ParseReply(longAnswer, Shown(6)).at(0).data.size(), 8u + 17 * 14);
}

TEST(ReplyRecords, NoiseStaysWithinTheBounds) {
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 random(1);
    for (int round = 0; round < 5000; ++round) {
        // At least one line, because lines[0] is read below.
        StringList lines(1 + random() % 12);
        for (std::string& line : lines) {
            for (std::size_t length = random() % 24; length > 0; --length)
                line += "0012478EF:N"[random() % 11];
        }
        // The differing periods mix the ten protocol numbers with shown and hidden headers and
        // both kinds of addressing; the prefix is 2, 4 or 6.
        const ReplyFormat format{static_cast<ObdProtocol>(round % 10), round % 7 != 0, round % 3 == 0,
                                 2 + 2 * (random() % 3)};
        EXPECT_LE(ELM_ParseReply(lines, format).size(), 8u);
        // A line that gives no frame counts as a default one, so the check needs no branch.
        EXPECT_LE(ELM_ParseMonitorLine(lines[0], format.protocol).value_or(MonitorFrame{}).length, 8);
    }
}

// After an identifier of three digits, or eight on protocol 7, one digit gives the byte count, and
// the data must match it: "1230" is identifier 123 with no data, while "7E88010203" promises eight
// bytes, has three and is malformed. A count of 9 is refused even when nine bytes follow.
TEST(ReplyRecords, MonitorLinesBecomeFrames) {
    const struct {
        ObdProtocol protocol;
        const char* line;
        const char* frame;
    } cases[] = {{6, "7E880102030405060708", "000007E8 0102030405060708"},
                 {6, "1230", "00000123 "},
                 {7, "18DAF1102AABB", "18DAF110 AABB"},
                 {6, "7e8801020304050607aa", "000007E8 01020304050607AA"},
                 {6, "7E88010203", "malformed"},
                 {6, "7E89010203040506070809", "malformed"},
                 {6, "STOP", "malformed"},
                 {6, ">", "malformed"},
                 {6, "BUFFERFULL", "full"},
                 {6, "", "none"}};
    for (const auto& [protocol, line, expected] : cases) {
        const auto frame = ELM_ParseMonitorLine(line, protocol);
        // Stays as it is when the parser returns no frame at all, which differs from a malformed
        // one.
        std::string text = "none";
        if (frame && frame->status == MonitorFrame::Status::Decoded)
            text = HEX_FromU32(frame->identifier, 8) + ' ' + HEX_FromBytes(std::span(frame->data).first(frame->length));
        else if (frame)
            text = std::string(frame->status == MonitorFrame::Status::BufferFull ? "full" : "malformed");
        EXPECT_EQ(text, expected) << line;
    }
}

} // namespace
