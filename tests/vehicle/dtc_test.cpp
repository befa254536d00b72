/*
 * Checks the parsers that turn the hex digits of a reply into entries of a DtcList, then the text
 * numbers for response and failure codes and the rows of the code list. The parsers append to the
 * list they are given and report trouble through their result, so the table-driven tests start
 * each case with a new list. The rows are pinned because description tables are indexed by them: a
 * shifted row would attach a text to another code.
 */
#include "vehicle/dtc_codes.h"
#include "vehicle/dtc_list.h"
#include "vehicle_fixture.h"

namespace {

using enum DtcParseResult;
using TroubleCodes = VehicleFixture;

// A record cut short by the data or by the length is dropped, and the whole ones before it are
// kept. DTC_ParseList2 skips 0000 as padding, while DTC_ParseList3 stores it as an entry.
TEST_F(TroubleCodes, ParsersReadWholeRecordsOnly) {
    const struct {
        // One pointer type serves all four parsers, which share a signature.
        decltype(&DTC_ParseList2) parse;
        std::string_view digits;
        // Counted in digits and not tied to the data: "01430196" with 6 gives one code, and so
        // does "014301" with 12, because the shorter of the two decides. For DTC_ParseList3 it
        // also settles whether a count byte leads: the same three records are read at 20 without
        // one and at 22 behind "03".
        std::size_t length;
        std::vector<DtcEntry> codes;
        // CountMismatch does not discard what was read: "020143E00196" announces two records, has
        // one whole one, and that one stays in the list.
        DtcParseResult result = Ok;
    } cases[] = {
        // clang-format off
        {DTC_ParseList2,    "014300000000",           12, {{0x0143}}},
        {DTC_ParseList2,    "0000C1230143C123",       16, {{0xC123}, {0x0143}, {0xC123}}},
        {DTC_ParseList2,    "0143019",                7,  {{0x0143}}},
        {DTC_ParseList2,    "01430196",               6,  {{0x0143}}},
        {DTC_ParseList2,    "014301",                 12, {{0x0143}}},
        {DTC_ParseList2,    "",                       8,  {}},
        {DTC_ParseList3,    "014311000000019613",     20, {{0x0143, 0x11}, {0}, {0x0196, 0x13}}},
        {DTC_ParseList3,    "03014311000000019613",   22, {{0x0143, 0x11}, {0}, {0x0196, 0x13}}},
        {DTC_ParseList3,    "01014311AAAAAA",         10, {{0x0143, 0x11}}},
        {DTC_ParseList3,    "020143110196",           16, {{0x0143, 0x11}}},
        {DTC_ParseList3,    "0",                      1,  {}},
        {DTC_ParseCounted3, "020143E0019660",         14, {{0x0143, 0, 0xE0}, {0x0196, 0, 0x60}}},
        {DTC_ParseCounted3, "020143E00196",           12, {{0x0143, 0, 0xE0}}, CountMismatch},
        {DTC_ParseCounted3, "020143E00196",           14, {{0x0143, 0, 0xE0}}, CountMismatch},
        {DTC_ParseCounted3, "010143E0019660",         14, {{0x0143, 0, 0xE0}}, CountMismatch},
        {DTC_ParseCounted3, "00",                     2,  {}},
        {DTC_ParseCounted3, "",                       0,  {}, CountMismatch},
        {DTC_ParseList4,    "02FF",                   4,  {}},
        {DTC_ParseList4,    "02FF01431109",           12, {{0x0143, 0x11, 0x09}}},
        {DTC_ParseList4,    "02FF01431109C1008728",   22, {{0x0143, 0x11, 0x09}, {0xC100, 0x87, 0x28}}},
        {DTC_ParseList4,    "02FF01431109C10087",     20, {{0x0143, 0x11, 0x09}}},
        {DTC_ParseList4,    "02",                     20, {}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.digits << ' ' << c.length);
        DtcList list;
        EXPECT_EQ(c.parse(c.digits, c.length, list), c.result);
        EXPECT_EQ(std::vector(list.Codes().begin(), list.Codes().end()), c.codes);
    }
}

TEST_F(TroubleCodes, AFullListKeepsWhatFitsAndReportsTheLoss) {
    // One place is left, as the list holds 60 entries. The first of the three codes takes it and
    // the other two are lost, hence Overflow.
    DtcList list{.count = 59, .confirmedCount = 62};
    EXPECT_EQ(DTC_ParseList2("014301960234", 12, list), Overflow);
    EXPECT_EQ(list.Codes().back().code, 0x0143);
    // Zero codes are never stored, so they cannot overflow even a full list.
    EXPECT_EQ(DTC_ParseList2("00000000", 8, list), Ok);
    // The count of 2 does not fit the single record either; Overflow is the result that wins.
    EXPECT_EQ(DTC_ParseCounted3("020143E0", 8, list), Overflow);
    EXPECT_EQ(list.count, 60);
    DTC_ClearList(list);
    // Looks at the last entry too, so clearing means more than setting the counts to zero.
    EXPECT_EQ(list.count + list.confirmedCount + list.entries[59].code, 0);
}

// The count byte of a CAN reply is believed only as far as the data goes, and never wraps: 0x40 codes are 258 digits.
TEST_F(TroubleCodes, CodeRepliesReadTheCodesThatAreThere) {
    const struct {
        std::uint8_t replyService;
        std::string_view data;
        bool can;
        std::vector<std::uint16_t> codes;
        // The count byte as sent, even when fewer codes follow: "FF0123" announces 255 and yields
        // one. Replies that are not from CAN have no count byte and leave it 0.
        std::uint8_t announced = 0;
        bool answered = true;
    } cases[] = {
        // clang-format off
        {0x43, "0201230456",        true,  {0x0123, 0x0456}, 2},
        {0x43, "020123",            true,  {0x0123}, 2},
        {0x43, "01012304560789",    true,  {0x0123}, 1},
        {0x43, "00",                true,  {}, 0},
        {0x43, "0",                 true,  {}, 0},
        {0x43, "4001230456",        true,  {0x0123, 0x0456}, 0x40},
        {0x43, "FF0123",            true,  {0x0123}, 0xFF},
        {0x43, "012300000456",      false, {0x0123, 0x0456}},
        {0x47, "0201230456",        true,  {}, 0, false},
        {0x7F, "0322",              false, {}, 0, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data);
        DtcList list;
        // A reply belongs to the request when its service is the requested one plus 0x40, here
        // 0x43. 0x47 and the negative reply 0x7F count as not answered and add no codes.
        const DtcReplyParse parse = DTC_ParseCodeReply(0x03, c.replyService, c.data, c.can, list);
        std::vector<std::uint16_t> codes;
        for (const DtcEntry& entry : list.Codes())
            codes.push_back(entry.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(parse.answered, c.answered);
        EXPECT_EQ(parse.announced, c.announced);
    }
    // 2 digits for the count and 4 for each of 64 codes: 2 + 256 = 258, which eight bits could not
    // hold.
    EXPECT_EQ(DTC_CanExpectedDigits(0x40), 258u);
    EXPECT_EQ(DTC_CanExpectedBytes(0xFF), 512u);
    // The count of 2 limits the result to 8 digits; the 0789 behind them is not a code.
    EXPECT_EQ(DTC_CanCodeDigits("02012304560789"), "01230456");
}

TEST_F(TroubleCodes, Texts) {
    const std::pair<std::uint8_t, int> responses[] = {{0x10, 1534}, {0x33, 1541}, {0x73, 2}, {0x78, 1559}, {0x7F, 2}};
    for (const auto& [code, text] : responses)
        EXPECT_EQ(NRC_TextId(code), text);
    // Neighbouring types need not have neighbouring texts: 0x9A has its own, while 0x99 and 0x9B
    // on either side share text 2 with 0x00.
    const std::pair<std::uint8_t, int> failures[] = {{0x00, 2},    {0x11, 1571}, {0x1C, 1582},
                                                     {0x29, 1594}, {0x64, 1629}, {0x87, 1651},
                                                     {0x99, 2},    {0x9A, 1662}, {0x9B, 2}};
    for (const auto& [type, text] : failures)
        EXPECT_EQ(DTC_FailureTypeTextId(type), text);
    // 0x89 has bits 0, 3 and 7 set; their texts follow in that order, with the separator after the
    // last one as well.
    EXPECT_EQ(DTC_StatusText(0x89, ", "),
              "Test failed (most recently performed test), Confirmed DTC, Warning Indicator requested, ");
    EXPECT_EQ(DTC_StatusText(0, ", "), "");
}

TEST(CodeList, CodesKeepTheirRows) {
    ASSERT_EQ(DtcCodeList().size(), 8751u);
    // U055B is in the list twice, here and at row 4161; DTC_FindCode must give the lower row, as
    // the table below expects.
    EXPECT_EQ(DtcCodeList()[4177], "U055B");
    EXPECT_EQ(DtcCodeList()[8750], "PLAST");
    // The P1 codes fill an unbroken block: 4453 + 0xFFF = 8548, the row of P1FFF.
    const std::pair<const char*, int> rows[] = {{"P0000", 0},    {"P0100", 186},  {"P0300", 578},  {"P0420", 728},
                                                {"P0A00", 1646}, {"P2000", 2294}, {"U0001", 3628}, {"U0100", 3702},
                                                {"U055B", 4161}, {"B0001", 4213}, {"C0001", 4354}, {"P1000", 4453},
                                                {"P1FFF", 8548}, {"P3000", 8549}, {"P3200", 8749}};
    for (const auto& [code, row] : rows)
        EXPECT_EQ(DTC_FindCode(code), row) << code;
    // PLAST is the last row of the list and yet not found as a code. Lower case and an extra digit
    // do not match either.
    for (const char* absent : {"P000A", "P0C88", "P2BA6", "U0266", "B0007", "P300A", "PLAST", "p0100", "P01000", ""})
        EXPECT_EQ(DTC_FindCode(absent), std::nullopt) << absent;
}

} // namespace
