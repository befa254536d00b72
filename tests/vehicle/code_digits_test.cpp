// The digits of the codes in a pending or permanent reply.
#include "vehicle/dtc_list.h"

#include <gmock/gmock.h>

namespace {

// On CAN the first byte counts the codes and is left out of the digits: 02 keeps the 8 digits
// 01230456. Off CAN there is no count, so the digits pass through with their 0000 groups still
// among them. A CAN reply without codes gives 0000, not an empty string.
TEST(CodeDigits, EachFormOfReply) {
    struct Case {
        std::uint8_t service;
        std::string data;
        bool can;
        std::string digits;
        bool refused, cut, tooMany;
    };
    // 300 digits make 75 codes of 1111, well past the 120 digits, or 30 codes, that the calls
    // below allow.
    const std::string many(300, '1');
    const Case cases[] = {
        {0x47, "0201230456", true, "01230456", false, false, false},
        {0x47, "02012304560000", true, "01230456", false, true, false},
        {0x47, "00", true, "0000", false, false, false},
        {0x47, "", true, "0000", false, false, false},
        {0x47, "030123", true, "0123", false, false, false}, // fewer codes than counted
        {0x47, "50" + many.substr(0, 253), true, many.substr(0, 120), false, false, true},
        {0x47, "01360000" + many.substr(0, 4), false, "013600001111", false, false, false},
        {0x47, many, false, many.substr(0, 120), false, false, true},
        {0x7F, "0712", false, "", true, false, false},
        {0x7F, "0712", true, "", true, false, false},
    };
    for (const Case& test : cases) {
        const DtcDigits found = DTC_CodeDigits(test.service, 0x47, test.data, test.can, 120);
        EXPECT_EQ(found.digits, test.digits) << test.data;
        EXPECT_EQ(found.refused, test.refused) << test.data;
        // Set when digits follow the counted codes, not when codes are lacking: a count of 03 with
        // one code leaves it false.
        EXPECT_EQ(found.cutToCount, test.cut) << test.data;
        EXPECT_EQ(found.tooMany, test.tooMany) << test.data;
    }
    // 80 codes announced: 322 digits, more than a byte can count.
    EXPECT_EQ(DTC_CodeDigits(0x47, 0x47, "50" + many.substr(0, 253), true, 120).expected, 322u);
}

} // namespace
