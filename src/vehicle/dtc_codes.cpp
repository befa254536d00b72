/*
 * Expands a table of code ranges into one flat list of trouble codes and finds the position of a
 * code in it. The list is built once, on first use, and ends with a closing entry that is not a
 * code. A position depends on the table order and on the size of each earlier range, so inserting,
 * widening or moving a row shifts the numbers of the codes after it.
 */
#include "vehicle/dtc_codes.h"

#include "core/hex_utils.h"

#include <algorithm>

namespace {

// Both kinds are counted in hexadecimal steps; Decimal then leaves out numbers that contain a
// letter. The row from 0x0270 to 0x0289 spans 26 numbers, loses 027A to 027F and yields 20 codes,
// which takes the next row from 446 to 466.
enum Digits { Hexadecimal, Decimal };

// Both ends belong to the range, so 0x0200 to 0x0269 gives 106 codes and the row after it starts
// at 340 + 106 = 446.
struct CodeRange {
    char letter;
    std::uint16_t first;
    std::uint16_t last;
    Digits digits = Hexadecimal;
};

// Each with the row of its first code.
// clang-format off
constexpr CodeRange Ranges[] = {
    {'P', 0x0000, 0x0009},          // 0
    {'P', 0x0010, 0x00BF},          // 10
    {'P', 0x0100, 0x0199},          // 186
    {'P', 0x0200, 0x0269},          // 340
    {'P', 0x0270, 0x0289, Decimal}, // 446
    {'P', 0x0290, 0x0309},          // 466
    {'P', 0x0310, 0x0319},          // 588
    {'P', 0x0320, 0x0349},          // 598
    {'P', 0x0350, 0x0369, Decimal}, // 640
    {'P', 0x0370, 0x0389},          // 660
    {'P', 0x0390, 0x0399},          // 686
    {'P', 0x0400, 0x04AA},          // 696
    {'P', 0x0500, 0x0559},          // 867
    {'P', 0x0560, 0x056B},          // 957
    {'P', 0x0570, 0x0599, Decimal}, // 969
    {'P', 0x0600, 0x06D1},          // 999
    {'P', 0x0700, 0x077B},          // 1209
    {'P', 0x0780, 0x07BE},          // 1333
    {'P', 0x0800, 0x0879},          // 1396
    {'P', 0x0880, 0x088B},          // 1518
    {'P', 0x0890, 0x0919, Decimal}, // 1530
    {'P', 0x0920, 0x0939},          // 1560
    {'P', 0x0940, 0x0999, Decimal}, // 1586
    {'P', 0x0A00, 0x0C87},          // 1646
    {'P', 0x2000, 0x201B},          // 2294
    {'P', 0x2020, 0x20F8},          // 2322
    {'P', 0x2100, 0x211A},          // 2539
    {'P', 0x2120, 0x214A},          // 2566
    {'P', 0x2150, 0x215D},          // 2609
    {'P', 0x2160, 0x218A},          // 2623
    {'P', 0x2190, 0x219A},          // 2666
    {'P', 0x2200, 0x220A},          // 2677
    {'P', 0x2210, 0x221A},          // 2688
    {'P', 0x2220, 0x223A},          // 2699
    {'P', 0x2240, 0x224A},          // 2726
    {'P', 0x2250, 0x225A},          // 2737
    {'P', 0x2260, 0x226C},          // 2748
    {'P', 0x2270, 0x227A},          // 2761
    {'P', 0x2280, 0x229E},          // 2772
    {'P', 0x2300, 0x230A},          // 2803
    {'P', 0x2310, 0x231A},          // 2814
    {'P', 0x2320, 0x232A},          // 2825
    {'P', 0x2330, 0x233A},          // 2836
    {'P', 0x2340, 0x2348},          // 2847
    {'P', 0x2400, 0x240D},          // 2856
    {'P', 0x2410, 0x241A},          // 2870
    {'P', 0x2420, 0x243A},          // 2881
    {'P', 0x2440, 0x248A},          // 2908
    {'P', 0x2500, 0x2593},          // 2983
    {'P', 0x2600, 0x261E},          // 3131
    {'P', 0x2620, 0x262A},          // 3162
    {'P', 0x2630, 0x263A},          // 3173
    {'P', 0x2640, 0x26A3},          // 3184
    {'P', 0x2700, 0x270A},          // 3284
    {'P', 0x2710, 0x271A},          // 3295
    {'P', 0x2720, 0x272A},          // 3306
    {'P', 0x2730, 0x273C},          // 3317
    {'P', 0x2740, 0x274A},          // 3330
    {'P', 0x2750, 0x275A},          // 3341
    {'P', 0x2760, 0x276A},          // 3352
    {'P', 0x2770, 0x277A},          // 3363
    {'P', 0x2780, 0x27A1},          // 3374
    {'P', 0x2800, 0x280C},          // 3408
    {'P', 0x2810, 0x285B},          // 3421
    {'P', 0x2A00, 0x2A0A},          // 3497
    {'P', 0x2A10, 0x2A12},          // 3508
    {'P', 0x2BA7, 0x2BAF},          // 3511
    {'P', 0x3400, 0x340A},          // 3520
    {'P', 0x3410, 0x341A},          // 3531
    {'P', 0x3420, 0x342A},          // 3542
    {'P', 0x3430, 0x343A},          // 3553
    {'P', 0x3440, 0x344A},          // 3564
    {'P', 0x3450, 0x345A},          // 3575
    {'P', 0x3460, 0x346A},          // 3586
    {'P', 0x3470, 0x347A},          // 3597
    {'P', 0x3480, 0x348A},          // 3608
    {'P', 0x3490, 0x3498},          // 3619
    {'U', 0x0001, 0x0074, Decimal}, // 3628
    {'U', 0x0100, 0x0129},          // 3702
    {'U', 0x0130, 0x0169, Decimal}, // 3744
    {'U', 0x0170, 0x0189},          // 3784
    {'U', 0x0190, 0x0229, Decimal}, // 3810
    {'U', 0x0230, 0x024B},          // 3850
    {'U', 0x0250, 0x025E},          // 3878
    {'U', 0x0260, 0x0265},          // 3893
    {'U', 0x0286, 0x028A},          // 3899
    {'U', 0x0291, 0x029F},          // 3904
    {'U', 0x0300, 0x030A},          // 3919
    {'U', 0x0310, 0x031A},          // 3930
    {'U', 0x0320, 0x032A},          // 3941
    {'U', 0x0330, 0x0337},          // 3952
    {'U', 0x0400, 0x042A},          // 3960
    {'U', 0x0430, 0x043C},          // 4003
    {'U', 0x0441, 0x044A},          // 4016
    {'U', 0x0451, 0x045A},          // 4026
    {'U', 0x0461, 0x046B},          // 4036
    {'U', 0x0471, 0x048B},          // 4047
    {'U', 0x0490, 0x049B},          // 4074
    {'U', 0x0500, 0x050B},          // 4086
    {'U', 0x0510, 0x051B},          // 4098
    {'U', 0x0520, 0x052B},          // 4110
    {'U', 0x0530, 0x053E},          // 4122
    {'U', 0x0540, 0x054C},          // 4137
    {'U', 0x0550, 0x0566},          // 4150
    {'U', 0x0587, 0x058A},          // 4173
    {'U', 0x055B, 0x055B},          // 4177, a second time
    {'U', 0x0591, 0x05A0},          // 4178
    {'U', 0x3000, 0x3012},          // 4194
    {'B', 0x0001, 0x0006},          // 4213
    {'B', 0x0010, 0x0014},          // 4219
    {'B', 0x0020, 0x0023},          // 4224
    {'B', 0x0028, 0x002B},          // 4228
    {'B', 0x0030, 0x0034},          // 4232
    {'B', 0x0038, 0x003C},          // 4237
    {'B', 0x0040, 0x0044},          // 4242
    {'B', 0x0048, 0x004C},          // 4247
    {'B', 0x0050, 0x0062, Decimal}, // 4252
    {'B', 0x0070, 0x0089},          // 4265
    {'B', 0x0090, 0x00A2},          // 4291
    {'B', 0x00B0, 0x00BC},          // 4310
    {'B', 0x00C0, 0x00CC},          // 4323
    {'B', 0x00D0, 0x00D6},          // 4336
    {'B', 0x00DF, 0x00E9},          // 4343
    {'C', 0x0001, 0x0004},          // 4354
    {'C', 0x0010, 0x004B},          // 4358
    {'C', 0x0051, 0x0056},          // 4418
    {'C', 0x0061, 0x0064},          // 4424
    {'C', 0x0069, 0x006D},          // 4428
    {'C', 0x0071, 0x007A},          // 4433
    {'C', 0x0081, 0x0087},          // 4443
    {'C', 0x0089, 0x008B},          // 4450
    {'P', 0x1000, 0x1FFF},          // 4453
    {'P', 0x3000, 0x3200, Decimal}, // 8549
};
// clang-format on

std::vector<std::string> BuildList() {
    std::vector<std::string> codes;
    for (const CodeRange& range : Ranges) {
        // The counter is wider than the 16-bit bounds, so a range ending at 0xFFFF would still
        // finish instead of wrapping to 0.
        for (std::uint32_t number = range.first; number <= range.last; ++number) {
            // The width of 4 asks for the leading zeros that codes such as P0010 need.
            const std::string digits = HEX_FromU32(number, 4);
            // The search knows capital letters only, so it relies on HEX_FromU32 writing capitals;
            // with small letters no number would be left out of a Decimal range.
            if (range.digits == Hexadecimal || digits.find_first_of("ABCDEF") == std::string::npos)
                codes.push_back(range.letter + digits);
        }
    }
    // Follows the 8750 codes, at position 8750. It also means the list is never empty, which the
    // search for a code relies on when it steps back from the end.
    codes.emplace_back("PLAST");
    return codes;
}

} // namespace

// The reference stays good until the static list is destroyed at program exit, and later calls
// return the same list without building it again.
const std::vector<std::string>& DtcCodeList() {
    static const std::vector<std::string> codes = BuildList();
    return codes;
}

// Gives the position in the list, not the number within the code: P0300 lies 0x70 = 112 places
// into the row that starts at 466, so the result is 578. The comparison is exact, so small letters
// or added spaces give no result, and neither does P027A, which its Decimal row leaves out.
std::optional<std::uint16_t> DTC_FindCode(std::string_view code) {
    const std::vector<std::string>& codes = DtcCodeList();
    // Stops the search before the closing entry, so asking for "PLAST" itself gives no result.
    const auto closingEntry = codes.end() - 1;
    // The search runs in list order because the list is not sorted: P codes come back after the U,
    // B and C codes. U055B stands in it twice, and the first place, 4161, is the one returned, not
    // 4177.
    const auto found = std::find(codes.begin(), closingEntry, code);
    if (found == closingEntry)
        return std::nullopt;
    // The largest position that can come back is 8749, well within 16 bits; a table grown past
    // 65536 codes would need a wider type.
    return static_cast<std::uint16_t>(found - codes.begin());
}
