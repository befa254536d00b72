/*
 * Pins down the small conversion helpers at their edges: checksums, hex digits, bits, UTF-8 texts
 * and numbers in several locales. Most tests are tables of a result and its expected value, and a
 * failing row is named by its index or text. The number tests set the program's locale first,
 * because writing and reading depend on it.
 */
#include "core/hex_utils.h"
#include "core/locale_info.h"
#include "support/core_fixture.h"

#include <QLocale>

namespace {

using Helpers = CoreFixture;

TEST_F(Helpers, Crc32MatchesThePublishedVectors) {
    // CRC_Update works on the raw register: the caller passes the all-ones start value and inverts
    // the end value. That lets a checksum be continued over several pieces, and no input leaves
    // the register as it was.
    EXPECT_EQ(~CRC_Update("123456789", 0xFFFFFFFF), 0xCBF43926);
    EXPECT_EQ(~CRC_Update("The quick brown fox jumps over the lazy dog", 0xFFFFFFFF), 0x414FA339u);
    EXPECT_EQ(CRC_Update("\xFF", 0), 0x2D02EF8Du);
    EXPECT_EQ(CRC_Update("", 77), 77u);
}

TEST_F(Helpers, DigitsThatAreWrongOrMissingCountAsZero) {
    // A missing digit is a zero on the right, so "7" read as three digits gives 0x700, and the
    // space in "41 0C" is a zero in its place. Nine digits push the first out of the 32 bits.
    // HEX_ToU32 accepts small letters, but HEX_ToByte counts the f of "7f" as zero.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {HEX_ToU32("1a2B", 4), 0x1A2B},
        {HEX_ToU32("41 0C", 5), 0x4100C},
        {HEX_ToU32("123456789", 9), 0x23456789},
        {HEX_ToU32("7", 3), 0x700},
        {HEX_ToU32({}, 2), 0},
        {HEX_ToByte("7f"), 0x70},
        {HEX_ToByte("41F", 2), 0xF0},
        {HEX_ToByte("41", 90), 0},
        {HEX_ToU16("0C1A"), 0x0C1A},
        {UTL_DecToInt("12a4", 4), 1204},
        {UTL_TestBit(0x80, 7), 1},
        {UTL_TestBit(0xFF, 40), 0},
        {UTL_LowestSetBit(0x28), 3},
        {UTL_LowestSetBit(0), 255},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.first, row.second) << "case " << &row - cases;

    std::array<std::uint8_t, 8> bytes{};
    std::uint32_t word = 0x18DAF110;
    UTL_SetBit(word, 0);
    // Bit 33 lies outside the word and changes nothing; only bit 0 turns the final 10 into 11.
    UTL_SetBit(word, 33);
    UTL_PutBE32(std::span(bytes).first<4>(), word);
    EXPECT_EQ(HEX_FromBytes(bytes), "18DAF11100000000");
    EXPECT_EQ(UTL_GetBE64(bytes), 0x18DAF11100000000u);
    EXPECT_EQ(HEX_FromU32(0x18DA, 3), "8DA");
}

TEST_F(Helpers, TextsAreCutByCharacterAndNeverOutsideTheirEnds) {
    // Positions start at 1 and count characters, not bytes. The limit of UTL_Utf8ToLatin1 counts
    // bytes, so at 2 the two-byte é is left out whole, and the euro sign is dropped. UTL_RemoveAll
    // stops after 100 removals, so 50 of 150 spaces remain.
    const std::pair<std::string, std::string> cases[] = {
        {UTL_SubString("àéîõü", 2, 3), "éîõ"},
        {UTL_SubString("àé", -4, 1), "à"},
        {UTL_SubString("àé", 2, INT_MAX), "é"},
        {UTL_SubString("àé", 3, 1), ""},
        {UTL_SubString("àé", 1, -1), ""},
        {UTL_SplitAtLast("/a/b/c.veh", "/", 1), "c.veh"},
        {UTL_SplitAtLast("van 1.5.veh", ".veh", 0), "van 1.5"},
        {UTL_SplitAtLast("abc", "/", 1), "abc"},
        {UTL_SplitAtLast("abc", "/", 0), ""},
        {UTL_Utf8ToLatin1("Cé€A", 99), "CéA"},
        {UTL_Utf8ToLatin1("Cé€A", 2), "C"},
        {UTL_Utf8ToLatin1("C\xC3", 99), "C"},
        {UTL_RemoveAll(std::string(150, ' '), " "), std::string(50, ' ')},
        {UTL_ReplaceAll("a", "", "b"), "a"},
        {UTL_ReplaceAllAnsi("a.b.", ".", ".."), "a..b.."},
        {UTL_Trim("\t é \r\n"), "é"},
        {UTL_EnsureExtension("report.TXT", ".txt"), "report.TXT"},
        {UTL_EnsureExtension("txt", ".txt"), "txt.txt"},
        {UTL_FormatDuration(3725), "01h02m05s"},
        {UTL_FormatDuration(360000), "100h00m00s"},
        {UTL_ListGet({"a"}, 1), ""},
        {UTL_ListGet({"a"}, -1), ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.first, row.second) << "case " << &row - cases;
    EXPECT_EQ(UTL_Pos("déjà vu", "vu"), 6);
    // The second "ab" only forms once the first is taken out of the middle of "aabb".
    EXPECT_EQ(UTL_CountOccurrences("aabb", "ab"), 2);
    // Empty entries at the start and in the middle are kept; the one after the last separator is
    // not.
    EXPECT_THAT(UTL_SplitToList(";a;;b;", ';'), ElementsAre("", "a", "", "b"));
}

TEST_F(Helpers, NumbersAreWrittenWithTheLocalesSeparator) {
    // Nine decimals are written as three, halves round away from zero, and a value that rounds to
    // zero loses its minus sign. No thousand separators are written.
    const struct {
        double value;
        std::uint8_t decimals;
        const char* text;
    } cases[] = {{3.14159, 2, "3.14"}, {3.14159, 9, "3.142"}, {0.125, 2, "0.13"},       {-2.5, 0, "-3"},
                 {-0.004, 2, "0.00"},  {0.05, 3, "0.050"},    {1234567, 1, "1234567.0"}};
    for (const auto& [locale, separator] : {std::pair{"en_US", "."}, {"de_DE", ","}}) {
        SYS_InitLocale(QLocale(locale));
        for (const auto& [value, decimals, text] : cases)
            EXPECT_EQ(UTL_FloatToStr(value, decimals), UTL_ReplaceAllAnsi(text, ".", separator));
        EXPECT_EQ(UTL_FormatFloat("0.000", 1.5), std::string("1") + separator + "500");
    }
}

TEST_F(Helpers, NumbersAreReadWithEitherSeparatorInEveryLocale) {
    // A single separator is the decimal one, so "2.500" is 2.5. Of two different ones the last is
    // decimal, and a repeated one groups thousands, which "1.2.3" fails for lack of three-digit
    // groups. Trailing letters and values beyond a float give no number.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"12.5", 12.5f},
        {" 12,5 ", 12.5f},
        {"2.500", 2.5f},
        {"-1e2", -100.0f},
        {"1,234.5", 1234.5f},
        {"1.234,5", 1234.5f},
        {"1.234.567", 1234567.0f},
        {"", {}},
        {"abc", {}},
        {"1.2.3", {}},
        {"12V", {}},
        {"nan", {}},
        {"1e99", {}},
    };
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        SYS_InitLocale(QLocale(locale));
        for (const auto& [text, value] : cases)
            EXPECT_EQ(UTL_StrToFloat(text), value) << locale << ": " << text;
    }
    // Runs under fr_FR, the last locale of the loop, with that locale's own thousand separator.
    EXPECT_EQ(UTL_StrToFloat("1" + SYS_GetThousandSeparator() + "234,5"), 1234.5f);
    EXPECT_EQ(UTL_StrToFloatDecimals("12,345").decimals, 3);
    EXPECT_EQ(UTL_StrToInt("+12"), 12);
    for (const char* text : {"", "1.5", "0x", "--1", "2147483648", "1 2"})
        EXPECT_EQ(UTL_StrToInt(text), std::nullopt) << text;
}

TEST_F(Helpers, FloatsCompareAtTheirDecimals) {
    // Rounding adds a half and cuts the fraction: -2.7 becomes -2.2 and then -2. Values too large
    // for an int end at INT_MAX.
    EXPECT_THAT(
        (std::vector{UTL_RoundToInt(2.5f), UTL_RoundToInt(2.49f), UTL_RoundToInt(-2.7f), UTL_RoundToInt(1e30f)}),
        ElementsAre(3, 2, -2, INT_MAX));
    EXPECT_EQ(UTL_CompareFloat(0.15f, 1, 0.2f, 1), 0);
    EXPECT_EQ(UTL_CompareFloat(1.2346f, 9, 1.2349f, 2), 0);
    // The finer of the two precisions decides: at four decimals the values differ, at two both
    // would be 1.23.
    EXPECT_EQ(UTL_CompareFloat(1.2346f, 4, 1.2349f, 2), -1);
    std::string byKind;
    for (std::uint32_t kind = 0; kind <= 5; ++kind)
        byKind += UTL_ThresholdCompare(2.0049f, 2, 2.0f, kind) ? 'y' : 'n';
    // At two decimals 2.0049 equals 2.0, so the letters show which kinds hold for equal values: 1,
    // 2 and 3.
    EXPECT_EQ(byKind, "nyyynn");
}

} // namespace
