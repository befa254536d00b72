// How the lines of one answer become records, and which of them the request takes: each message of a unit is a
// record of its own and is judged by itself, so that a late reply to another request standing before or after the
// request's own, or between its lines, never gives a byte to it and never hides it.
#include "core/hex_utils.h"
#include "link/elm_records.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"

namespace {

using namespace std::string_literals;

// "header service data", and what the record is when it is not a unit's answer, for each record.
std::string Records(const std::string& lines, const ReplyFormat& format) {
    std::string text;
    for (const ReplyRecord& record : ELM_ParseReplyRecords(UTL_SplitToList(lines, ' '), format)) {
        const EcuResponse& r = record.response;
        text += text.empty() ? "" : "; ";
        if (record.adapterWords)
            text += "adapter's words";
        else
            text += HEX_FromU32(r.header, r.header == EcuResponse::NoHeader ? 4 : 3) + ' ' +
                    HEX_ByteToChars(r.service) + ' ' + r.data + (record.responsePending ? " pending" : "");
    }
    return text;
}

constexpr ReplyFormat Shown(ObdProtocol protocol, std::size_t prefix) {
    return {protocol, true, false, prefix};
}

constexpr ReplyFormat Hidden(ObdProtocol protocol, std::size_t prefix) {
    return {protocol, false, false, prefix};
}

TEST(ReplyJudging, EachMessageOfAUnitIsARecordOfItsOwn) {
    // clang-format off
    const struct {
        const char* what;
        ReplyFormat format;
        const char* lines;
        const char* records;
    } cases[] = {
        // Codes asked (03) on ISO 9141-2, and a late rpm or pending-codes reply in the same answer.
        {"late line after", Shown(3, 2), "486B1043013300000000CC 486B10410C1AF8CC",
         "010 43 013300000000; 010 41 0C1AF8"},
        {"late line before", Shown(3, 2), "486B10410C1AF8CC 486B1043013300000000CC",
         "010 41 0C1AF8; 010 43 013300000000"},
        {"late pending codes", Shown(3, 2), "486B1043013300000000CC 486B1047013601710000CC",
         "010 43 013300000000; 010 47 013601710000"},
        {"codes over two lines, a late line between", Shown(3, 2),
         "486B1043013302200171CC 486B10410C1AF8CC 486B1043013000000000CC",
         "010 43 013302200171013000000000; 010 41 0C1AF8"},
        {"two units interleaved", Shown(3, 2),
         "486B1043013300000000CC 486B1843020100000000CC 486B10410C1AF8CC 486B1043017100000000CC",
         "010 43 013300000000017100000000; 018 43 020100000000; 010 41 0C1AF8"},
        {"J1850 PWM", Shown(1, 2), "416B1043014301960000CC 416B10410C1AF8CC", "010 43 014301960000; 010 41 0C1AF8"},
        // A late line of the same service but another PID answers another request.
        {"the same service, another PID", Shown(3, 4), "486B10410D20CC 486B10410C1AF8CC", "010 41 20; 010 41 1AF8"},
        // The VIN's numbered lines, 01 to 05, with a late line among them.
        {"VIN lines", Shown(3, 4),
         "486B1049020100000057CC 486B10410C1AF8CC 486B1049020246305558CC 486B1049020358584741CC "
         "486B104902044A553955CC 486B1049020539393939CC",
         "010 49 0000005746305558585847414A55395539393939; 010 41 1AF8"},
        {"VIN lines of two answers", Shown(3, 4),
         "486B1049020100000057CC 486B1049020246305558CC 486B1049020100000057CC",
         "010 49 0000005746305558; 010 49 0100000057"},
        {"VIN lines of two units", Shown(3, 4),
         "486B1049020100000057CC 486B1849020100000031CC 486B1049020246305558CC 486B1849020231323334CC",
         "010 49 0000005746305558; 018 49 0000003131323334"},
        // Other vehicle information: the type is repeated, its numbers are not checked.
        {"performance tracking", Shown(5, 4),
         "86F11049080100310045CC 86F11049080200390076CC 86F11049080200220000CC",
         "010 49 003100450039007600220000"},
        // A request for patience is a record of its own, never the answer, and never joins one.
        {"pending, then the answer", Shown(3, 2), "486B107F0378CC 486B107F0378CC 486B1043013300000000CC",
         "010 7F 0378 pending; 010 7F 0378 pending; 010 43 013300000000"},
        {"pending on CAN", Shown(6, 2), "7E8037F0378 7E80443010133", "7E8 7F 0378 pending; 7E8 43 010133"},
        {"a refusal is an answer", Shown(6, 2), "7E8037F0312", "7E8 7F 0312"},
        // On CAN a single frame is a message; first and consecutive frames are put together as ever.
        {"CAN, late line before", Shown(6, 2), "7E804410C1AF8 7E80443010133", "7E8 41 0C1AF8; 7E8 43 010133"},
        {"CAN, late line after", Shown(6, 2), "7E80443010133 7E804410C1AF8", "7E8 43 010133; 7E8 41 0C1AF8"},
        {"CAN, a late line inside a long message", Shown(6, 2), "7E81008430301330220 7E804410C1AF8 7E8210171",
         "7E8 43 03013302200171; 7E8 41 0C1AF8"},
        {"CAN, two long messages interleaved", Shown(6, 4),
         "7E81014490201314434 7E91014490201414141 7E82147503030523535 7E92142424242424242 7E82242313233343536 "
         "7E92243434343434343",
         "7E8 49 013144344750303052353542313233343536; 7E9 49 014141414242424242424243434343434343"},
        {"CAN 29, late line before", Shown(7, 2), "18DAF11004410C1AF8 18DAF1100443010133",
         "010 41 0C1AF8; 010 43 010133"},
        // With headers hidden, one unit: the service tells the messages apart.
        {"headers hidden, late line", Hidden(3, 2), "43013300000000 410C1AF8", "FFFF 43 013300000000; FFFF 41 0C1AF8"},
        {"headers hidden, codes over two lines", Hidden(3, 2), "43013302200171 43013000000000",
         "FFFF 43 013302200171013000000000"},
        {"headers hidden, VIN lines", Hidden(5, 4), "49020100000057 410C1AF8 49020246305558",
         "FFFF 49 0000005746305558; FFFF 41 1AF8"},
        // KWP with the length in a byte of its own.
        {"length byte, late line", Shown(5, 2), "80F110045A80AB01CC 80F1100343013301CC",
         "010 5A 80AB01; 010 43 013301"},
        // The adapter's own words join no message.
        {"adapter's words", Shown(3, 2), "486B1043013302200171CC STOPPED 486B1043013000000000CC",
         "010 43 013302200171013000000000; adapter's words"},
    };
    // clang-format on
    for (const auto& [what, format, lines, records] : cases)
        EXPECT_EQ(Records(lines, format), records) << what;
}

// Through the transport, as the adapter gives the answer: what the request takes, and what went to the adapter.
struct JudgedReplies : AppFixture {
    JudgedReplies() { OpenLink(adapter); }

    // "header service data" of each record that the request took.
    static std::string Taken() {
        std::string text;
        for (const EcuResponse& r : OBD_Responses())
            text +=
                (text.empty() ? "" : "; ") + HEX_FromU32(r.header, 3) + ' ' + HEX_ByteToChars(r.service) + ' ' + r.data;
        return text;
    }

    SerialAdapter adapter;
};

// Nine units' lines: a late reply to 010D from each of the first `late`, then the answer to 010C of the others.
std::string NineUnits(int late) {
    std::string lines;
    for (int unit = 0; unit < 9; ++unit) {
        const std::string id = HEX_FromU32(static_cast<std::uint32_t>(0x7E0 + unit), 3);
        lines += id + (unit < late ? "03410D20" : "04410C1AF8") + '\r';
    }
    return lines;
}

TEST_F(JudgedReplies, TheRequestTakesItsOwnRecordsWhereverTheyStand) {
    // clang-format off
    const struct {
        const char* what;
        ObdProtocol protocol;
        std::uint8_t service, pid;
        std::string reply;
        const char* taken; // null: no answer, the request times out
        StringList sent = {};
    } cases[] = {
        {"K-line, late line after", 3, 3, OBD_None,
         "48 6B 10 43 01 33 00 00 00 00 CC\r48 6B 10 41 0C 1A F8 CC", "010 43 013300000000"},
        {"K-line, late line before", 3, 3, OBD_None,
         "48 6B 10 41 0C 1A F8 CC\r48 6B 10 43 01 33 00 00 00 00 CC", "010 43 013300000000"},
        {"K-line, late pending codes", 3, 3, OBD_None,
         "48 6B 10 43 01 33 00 00 00 00 CC\r48 6B 10 47 01 36 01 71 00 00 CC", "010 43 013300000000"},
        {"K-line, only a late line", 3, 3, OBD_None, "48 6B 10 41 0C 1A F8 CC", nullptr},
        {"K-line, codes over two lines", 3, 3, OBD_None,
         "48 6B 10 43 01 33 02 20 01 71 CC\r48 6B 10 41 0C 1A F8 CC\r48 6B 10 43 01 30 00 00 00 00 CC",
         "010 43 013302200171013000000000"},
        {"K-line, two units interleaved", 3, 3, OBD_None,
         "48 6B 10 43 01 33 00 00 00 00 CC\r48 6B 18 43 02 01 00 00 00 00 CC\r48 6B 10 41 0C 1A F8 CC\r"
         "48 6B 10 43 01 71 00 00 00 00 CC",
         "010 43 013300000000017100000000; 018 43 020100000000"},
        {"K-line, VIN with a late line", 3, 9, 2,
         "48 6B 10 49 02 01 00 00 00 57 CC\r48 6B 10 41 0C 1A F8 CC\r48 6B 10 49 02 02 46 30 55 58 CC\r"
         "48 6B 10 49 02 03 58 58 47 41 CC\r48 6B 10 49 02 04 4A 55 39 55 CC\r48 6B 10 49 02 05 39 39 39 39 CC",
         "010 49 0000005746305558585847414A55395539393939"},
        {"K-line, response pending first", 3, 3, OBD_None,
         "48 6B 10 7F 03 78 CC\r48 6B 10 43 01 33 00 00 00 00 CC", "010 43 013300000000"},
        {"K-line, response pending twice, then the codes", 3, 3, OBD_None,
         "48 6B 10 7F 03 78 CC\r48 6B 10 7F 03 78 CC\r48 6B 10 43 01 33 00 00 00 00 CC", "010 43 013300000000"},
        {"K-line, another unit's patience", 3, 3, OBD_None,
         "48 6B 18 7F 03 78 CC\r48 6B 10 43 01 33 00 00 00 00 CC", "010 43 013300000000"},
        {"CAN, late line before", 6, 3, OBD_None, "7E8 04 41 0C 1A F8\r7E8 04 43 01 01 33", "7E8 43 010133"},
        {"CAN, late line after", 6, 3, OBD_None, "7E8 04 43 01 01 33\r7E8 04 41 0C 1A F8", "7E8 43 010133"},
        {"CAN, late line inside a long message", 6, 3, OBD_None,
         "7E8 10 08 43 03 01 33 02 20\r7E8 04 41 0C 1A F8\r7E8 21 01 71", "7E8 43 03013302200171"},
        {"CAN, response pending first", 6, 3, OBD_None, "7E8 03 7F 03 78\r7E8 04 43 01 01 33", "7E8 43 010133"},
        // Asked for once more, as the adapter then repeats the request; a second one is no answer either.
        {"CAN, response pending alone", 6, 3, OBD_None, "7E8 03 7F 03 78", nullptr, {"03", ""}},
        {"CAN, another request's patience", 6, 3, OBD_None, "7E8 03 7F 01 78", nullptr, {"03"}},
        // No more than eight records are kept, and they are the request's own.
        {"CAN, eight late lines first", 6, 1, 0x0C, NineUnits(8), "7E8 41 1AF8"},
        {"CAN, nine answers", 6, 1, 0x0C, NineUnits(0),
         "7E0 41 1AF8; 7E1 41 1AF8; 7E2 41 1AF8; 7E3 41 1AF8; 7E4 41 1AF8; 7E5 41 1AF8; 7E6 41 1AF8; 7E7 41 1AF8"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseProtocol(adapter, c.protocol);
        adapter.replies[""] = "NO DATA"s; // unless the case says otherwise, a repeat gets nothing
        adapter.replies[HEX_ByteToChars(c.service) + (c.pid == OBD_None ? "" : HEX_ByteToChars(c.pid))] = c.reply;
        if (c.sent.size() > 1)
            adapter.replies[""] = c.reply;
        OBD_Request(c.service, c.pid);
        RunTicks(1200);
        EXPECT_THAT(TakeSeenEvents(), ElementsAre(c.taken ? EV_Reply : EV_Failure));
        EXPECT_EQ(Taken(), c.taken ? c.taken : "");
        if (!c.sent.empty()) {
            EXPECT_EQ(adapter.commands, c.sent);
        }
        adapter.commands.clear();
    }
}

// The unit's record is found by its header among those that answer the request, not among the late ones.
TEST_F(JudgedReplies, AUnitsRecordIsItsAnswer) {
    UseProtocol(adapter, 3);
    adapter.replies["03"] =
        "48 6B 10 41 0C 1A F8 CC\r48 6B 18 43 02 01 00 00 00 00 CC\r48 6B 10 43 01 33 00 00 00 00 CC";
    OBD_Request(3);
    RunTicks(300);
    EcuResponse response;
    ASSERT_TRUE(OBD_GetResponseFrom(0x10, response));
    EXPECT_EQ(response.service, 0x43);
    EXPECT_EQ(response.data, "013300000000");
    ASSERT_TRUE(OBD_GetResponseFrom(0x18, response));
    EXPECT_EQ(response.data, "020100000000");
}

} // namespace
