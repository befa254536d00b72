// The one reading of the replies of services 03, 07 and 0A that every task and the report take their codes from: the
// codes stored in a list, the codes a pending or permanent list shows, and the count a reply announces.
#include "vehicle/dtc_list.h"

#include <gmock/gmock.h>

namespace {

// Each layout goes through the parsed list, the digits split into groups and the announced count,
// so that the three readings cannot drift apart. Their results may differ on purpose, since
// fillers and the count byte are treated differently in each.
TEST(CodeReplies, EveryLayoutOfAReplyGivesItsCodes) {
    const struct {
        const char* name;
        std::string_view data; // after the service byte
        bool can;
        // Fillers of 0000 are not stored, nor is a group of fewer than four digits: 013601 stores
        // 0x0136 alone.
        std::vector<std::uint16_t> stored;
        // Without a code the list shows a single 0000, however many fillers came. A reply off CAN
        // with no digits shows no group.
        std::vector<std::string> listed;
        // On CAN this is the count byte as sent, even where the codes disagree: 0x40 gives 64
        // beside two codes. Those 64 codes would take 256 digits, which wraps to 0 in a byte and
        // would lose both. Off CAN it is the number of groups other than 0000.
        std::size_t count;
    } cases[] = {
        // clang-format off
        {"CAN: a count and two codes",           "0201230456",         true,  {0x0123, 0x0456}, {"0123", "0456"}, 2},
        {"CAN: a count only",                    "00",                 true,  {},               {"0000"},         0},
        {"CAN: padding after the codes",         "020123045600000000", true,  {0x0123, 0x0456}, {"0123", "0456"}, 2},
        {"CAN: more codes counted than sent",    "030123",             true,  {0x0123},         {"0123"},         3},
        {"CAN: more bytes than the count",       "01012304560789",     true,  {0x0123},         {"0123"},         1},
        {"CAN: a filler between codes",          "03012300000456",     true,  {0x0123, 0x0456}, {"0123", "0456"}, 3},
        {"CAN: a count beyond a byte's length",  "4001230456",         true,  {0x0123, 0x0456}, {"0123", "0456"}, 0x40},
        {"other: two codes and a filler",        "012300000456",       false, {0x0123, 0x0456}, {"0123", "0456"}, 2},
        {"other: fillers only",                  "000000000000",       false, {},               {"0000"},         0},
        {"other: a filler first",                "00000136",           false, {0x0136},         {"0136"},         1},
        {"other: fillers around a code",         "0000013300000000",   false, {0x0133},         {"0133"},         1},
        {"other: a group cut short",             "013601",             false, {0x0136},         {"0136"},         1},
        {"other: no digits",                     "",                   false, {},               {},               0},
        // clang-format on
    };
    for (const std::uint8_t service : {0x03, 0x07, 0x0A}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "service " << int(service) << ", " << c.name);
            // A positive reply carries the request's service plus 0x40, so 0x03 is answered by
            // 0x43. The sum is an int, hence the cast.
            const auto positive = static_cast<std::uint8_t>(service + 0x40);
            DtcList list;
            const DtcReplyParse parse = DTC_ParseCodeReply(service, positive, c.data, c.can, list);
            EXPECT_TRUE(parse.answered);
            std::vector<std::uint16_t> stored;
            for (const DtcEntry& entry : list.Codes())
                stored.push_back(entry.code);
            EXPECT_EQ(stored, c.stored);
            const DtcDigits found = DTC_CodeDigits(positive, positive, c.data, c.can, 120);
            EXPECT_FALSE(found.refused);
            EXPECT_EQ(DTC_ListedGroups(found.digits), c.listed);
            EXPECT_EQ(DTC_CountOfReply(c.data, c.can), c.count);
        }
    }
}

// A refusal, or a record of another service, holds no code, whatever its digits would read as.
TEST(CodeReplies, ARecordOfAnotherServiceHoldsNoCode) {
    // Service 03 is answered by 0x43 and service 0A by 0x4A, so none of these three fits either
    // call below. Even 0x47, a positive reply to service 07, must be turned away.
    for (const std::uint8_t replyService : {0x7F, 0x41, 0x47}) {
        for (const bool can : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(replyService) << (can ? " on CAN" : " off CAN"));
            DtcList list;
            // Off CAN the digits 0322 would read as code 0x0322 if the reply's service were not
            // compared first.
            EXPECT_FALSE(DTC_ParseCodeReply(0x03, replyService, "0322", can, list).answered);
            EXPECT_EQ(list.count, 0);
            const DtcDigits found = DTC_CodeDigits(replyService, 0x4A, "0A22", can, 120);
            EXPECT_TRUE(found.refused);
            EXPECT_EQ(found.digits, "");
        }
    }
}

} // namespace
