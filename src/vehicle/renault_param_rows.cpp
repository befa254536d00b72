/*
 * Two compact tables of engine values, one for CAN and one for the K-line, are expanded at compile
 * time into the ParamDef tables that the header exports. A row gives the request, the place of its
 * value in the reply, a factor and offset, and a format letter. The letter picks a formatter from
 * an array, and that formatter hands the value's hex digits to the text function of its protocol.
 * Number and text come from separate arithmetic: the row's factor and offset go into the
 * conversion, while the text functions hold constants of their own, so a change of scale concerns
 * both places.
 */
#include "vehicle/renault_param_rows.h"

#include "core/hex_utils.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "vehicle/formatters.h"

namespace {

using formatters::WithDecimals;
using enum Unit;

// The service decides the shape of the request: 0x22 is followed by two identifier bytes, 0x21 by
// a single local identifier.
constexpr std::uint8_t ReadDataByIdentifier = 0x22;
constexpr std::uint8_t ReadDataByLocalId = 0x21;
// Goes into the header of the K-line rows. The CAN rows leave their header at its default.
constexpr std::uint32_t KwpEngine = 0x7A;

// These numbers are keys for TR_GetText, so they have to agree with the translation table; the
// compiler cannot notice a wrong one.
constexpr std::int32_t UnknownText = 10;
constexpr std::int32_t ActiveText = 14;
constexpr std::int32_t NotActiveText = 16;
constexpr std::int32_t ActivatedText = 19;
constexpr std::int32_t DeactivatedText = 20;
constexpr std::int32_t DoneText = 21;
constexpr std::int32_t NotDoneText = 22;
constexpr std::int32_t PressedText = 25;
constexpr std::int32_t ReleasedText = 26;

// Reads the first `count` hex digits, two to a byte, and gives a double so that the arithmetic
// after it may go below zero: "0A" less 100 is -90, where an unsigned value would wrap round.
double Number(std::string_view digits, std::size_t count) {
    return HEX_ToU32(digits, count);
}

// As printf's "%d" shows a number: cut toward zero.
std::string Whole(double value) {
    // The callers pass whole numbers (a byte, a byte less 100, a byte times 20), so the cast loses
    // nothing there; it serves to print them without a decimal point.
    return UTL_IntToStr(static_cast<std::int64_t>(value));
}

// A switch's two states; any other byte is shown as a number.
std::string StateOf(std::string_view digits, std::uint32_t first, std::int32_t firstText, std::int32_t secondText) {
    // The whole byte is compared, without the row's mask. With `first` = 0 the states are 0x00 and
    // 0x01; with `first` = 1, as for T and V, they are 0x01 and 0x02, and 0x00 goes to the unknown
    // text.
    const std::uint32_t byte = HEX_ToU32(digits, 2);
    if (byte == first)
        return TR_GetText(firstText);
    if (byte == first + 1)
        return TR_GetText(secondText);
    // Keeps the raw byte visible when it matches neither state, as in "Unknown: 0x07".
    return TR_GetText(UnknownText) + ": 0x" + HEX_FromU32(byte, 2);
}

// A formatter receives nothing but the reading, so the format is fixed as a template argument and
// each letter becomes a function of its own. The array of these functions is indexed by the enum's
// value, A being 0 and W being 22, so its order must be that of RenaultCanFormat. Two entries
// swapped would still compile and show a value in the wrong form.
template <RenaultCanFormat Format>
std::string CanText(const ParamReading& reading) {
    return OEM_RenaultCanText(Format, reading.digits);
}

// The K-line counterpart of CanText, with its own enum: the same letter means a different
// calculation on the two protocols.
template <RenaultKwpFormat Format>
std::string KwpText(const ParamReading& reading) {
    return OEM_RenaultKwpText(Format, reading.digits);
}

// clang-format off
constexpr ParamFormatter CanFormatters[] = {
    CanText<RenaultCanFormat::A>, CanText<RenaultCanFormat::B>, CanText<RenaultCanFormat::C>,
    CanText<RenaultCanFormat::D>, CanText<RenaultCanFormat::E>, CanText<RenaultCanFormat::F>,
    CanText<RenaultCanFormat::G>, CanText<RenaultCanFormat::H>, CanText<RenaultCanFormat::I>,
    CanText<RenaultCanFormat::J>, CanText<RenaultCanFormat::K>, CanText<RenaultCanFormat::L>,
    CanText<RenaultCanFormat::M>, CanText<RenaultCanFormat::N>, CanText<RenaultCanFormat::O>,
    CanText<RenaultCanFormat::P>, CanText<RenaultCanFormat::Q>, CanText<RenaultCanFormat::R>,
    CanText<RenaultCanFormat::S>, CanText<RenaultCanFormat::T>, CanText<RenaultCanFormat::U>,
    CanText<RenaultCanFormat::V>, CanText<RenaultCanFormat::W>,
};

// Indexed by RenaultKwpFormat, so a new letter needs its entry at the same position here. An index
// past the end stops the build, because the lookup happens in a constant expression.
constexpr ParamFormatter KwpFormatters[] = {
    KwpText<RenaultKwpFormat::A>, KwpText<RenaultKwpFormat::B>, KwpText<RenaultKwpFormat::C>,
    KwpText<RenaultKwpFormat::D>, KwpText<RenaultKwpFormat::E>, KwpText<RenaultKwpFormat::F>,
    KwpText<RenaultKwpFormat::G>, KwpText<RenaultKwpFormat::H>, KwpText<RenaultKwpFormat::I>,
    KwpText<RenaultKwpFormat::J>, KwpText<RenaultKwpFormat::K>, KwpText<RenaultKwpFormat::L>,
    KwpText<RenaultKwpFormat::M>, KwpText<RenaultKwpFormat::N>, KwpText<RenaultKwpFormat::O>,
};
// clang-format on

// One value per reply: the whole data after the identifier.
struct CanRow {
    // Six characters and the terminating NUL.
    char key[7];
    std::int32_t text;
    // Sent in this order after the service byte: 0x24, 0x0D makes the request 22 24 0D.
    std::uint8_t first, second; // the identifier
    // The data length, 1 to 3. It must agree with the digits that the row's format reads: two for
    // H, K and R to W, six for P, four for the others.
    std::uint8_t bytes;
    // Taken by the conversion as scale and added constant. For 0x0B72 = 2930, a factor of 0.1 and
    // an offset of -273 stand for 20.0.
    double factor, offset;
    // The bits of the value that count. Two-state rows beginning at 0 use 0x1; those beginning at
    // 1 (formats T and V) need 0x3, since their second state is 2.
    std::uint32_t mask;
    // Belongs to the conversion; the number of decimals in the text is set by the format.
    std::uint8_t decimals;
    Unit unit;
    RenaultCanFormat format;
};

// Keeps all 32 bits, for rows whose value is a plain number.
constexpr std::uint32_t All = 0xFFFFFFFF;
// Added after scaling, so it is in whole degrees and not in the tenths of the raw value.
constexpr double Kelvin = -273;

// clang-format off
constexpr CanRow CanRows[] = {
    {"M-01-0",  900, 0x24, 0x0D, 2, 0.1,      Kelvin, All, 1, Celsius,     RenaultCanFormat::A},
    {"M-02-0", 1255, 0x20, 0x09, 2, 1,        0,      All, 0, Bar,         RenaultCanFormat::B},
    {"M-03-0",  890, 0x20, 0x01, 2, 0.1,      Kelvin, All, 1, Celsius,     RenaultCanFormat::C},
    {"M-04-0",  985, 0x20, 0x05, 2, 0.01,     0,      All, 2, Volt,        RenaultCanFormat::D},
    {"M-05-0", 1256, 0x24, 0xE2, 2, 0.01,     0,      All, 2, GramsPerSecond, RenaultCanFormat::D},
    {"M-06-0", 1263, 0xFD, 0x07, 2, 3.05e-5,  0,      All, 3, None,        RenaultCanFormat::E},
    {"M-07-0", 1264, 0xFD, 0x08, 2, 3.05e-5,  0,      All, 3, None,        RenaultCanFormat::E},
    {"M-08-0", 1265, 0xFD, 0x09, 2, 3.05e-5,  0,      All, 3, None,        RenaultCanFormat::E},
    {"M-09-0", 1266, 0xFD, 0x0A, 2, 3.05e-5,  0,      All, 3, None,        RenaultCanFormat::E},
    {"M-0A-0", 1253, 0x20, 0x0B, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::F},
    {"M-0B-0", 1254, 0x20, 0x0C, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::F},
    {"M-0C-0", 1252, 0x20, 0x2E, 2, 0.125,    0,      All, 1, Percent,     RenaultCanFormat::G},
    {"M-0D-0", 1258, 0x20, 0x39, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::F},
    {"M-0E-0", 1259, 0x20, 0x7A, 1, 1,        0,      All, 0, Sec,         RenaultCanFormat::H},
    {"M-0F-0", 1260, 0x20, 0x7B, 1, 1,        0,      All, 0, Sec,         RenaultCanFormat::H},
    {"M-10-0", 1261, 0x20, 0x7C, 1, 1,        0,      All, 0, Sec,         RenaultCanFormat::H},
    {"M-11-0", 1262, 0x20, 0x7D, 1, 1,        0,      All, 0, Sec,         RenaultCanFormat::H},
    {"M-12-0",  897, 0x20, 0x02, 2, 0.25,     0,      All, 2, Rpm,         RenaultCanFormat::I},
    {"M-13-0",  898, 0x20, 0x03, 2, 0.1,      0,      All, 1, KmPerHour,   RenaultCanFormat::J},
    {"M-14-0",  935, 0x28, 0x01, 2, 1,        0,      All, 0, Bar,         RenaultCanFormat::B},
    {"M-15-0", 1422, 0x24, 0x01, 2, 1,        0,      All, 0, Mbar,        RenaultCanFormat::B},
    {"M-16-0", 1272, 0xF4, 0x0B, 1, 10,       0,      All, 0, Mbar,        RenaultCanFormat::K},
    {"M-17-0", 1273, 0x24, 0xF2, 2, 0.1,      0,      All, 1, KgPerHour,   RenaultCanFormat::J},
    {"M-18-0", 1013, 0x28, 0x06, 2, 0.01,     0,      All, 2, MgPerStroke, RenaultCanFormat::D},
    {"M-19-0", 1267, 0x20, 0x21, 2, 0.5371,   0,      All, 2, Millivolt,   RenaultCanFormat::L},
    {"M-1A-0", 1268, 0x20, 0x22, 2, 0.5371,   0,      All, 2, Millivolt,   RenaultCanFormat::L},
    {"M-1B-0", 1270, 0x28, 0x02, 2, 1,        0,      All, 0, Bar,         RenaultCanFormat::B},
    {"M-1C-0", 1275, 0xFD, 0x8A, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::F},
    {"M-1D-0", 1276, 0x03, 0xF5, 2, 1,        0,      All, 0, Mbar,        RenaultCanFormat::B},
    {"M-1E-0", 1277, 0x24, 0x03, 2, 0.01,     0,      All, 2, Percent,     RenaultCanFormat::D},
    {"M-20-0", 1279, 0xFD, 0x82, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::M},
    {"M-21-0", 1280, 0x20, 0x5F, 2, 0.25,     0,      All, 0, Rpm,         RenaultCanFormat::N},
    {"M-22-0", 1281, 0x24, 0x17, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::F},
    {"M-23-0", 1282, 0x24, 0x29, 2, 0.05,     0,      All, 2, Percent,     RenaultCanFormat::O},
    {"M-24-0", 1317, 0x20, 0x06, 3, 1,        0,      All, 0, Km,          RenaultCanFormat::P},
    {"M-25-0", 1283, 0x24, 0x24, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::F},
    {"M-26-0", 1284, 0x24, 0x39, 2, 0.1,      Kelvin, All, 1, Celsius,     RenaultCanFormat::C},
    {"M-27-0", 1285, 0x24, 0x04, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-28-0", 1286, 0x24, 0x2A, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-29-0", 1287, 0x24, 0xCF, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-2A-0", 1288, 0x24, 0x25, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-2B-0", 1289, 0x24, 0x27, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-2C-0", 1290, 0x24, 0x07, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-2D-0", 1291, 0x24, 0x28, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-2E-0", 1292, 0x24, 0x26, 2, 0.48802,  0,      All, 2, Millivolt,   RenaultCanFormat::Q},
    {"M-2F-0", 1293, 0x20, 0x12, 2, 0.001,    0,      All, 3, Volt,        RenaultCanFormat::F},
    {"M-32-0", 1296, 0x22, 0x2A, 2, 0.1,      0,      All, 1, Bar,         RenaultCanFormat::J},
    {"M-34-0", 1299, 0x20, 0x14, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::R},
    {"M-35-0", 1300, 0x24, 0x77, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::R},
    {"M-36-0", 1301, 0x24, 0x78, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::R},
    {"M-37-0", 1302, 0x24, 0x79, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::R},
    {"M-38-0", 1303, 0x20, 0x1A, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::S},
    {"M-39-0", 1304, 0x20, 0x47, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::R},
    {"M-3B-0", 1306, 0x20, 0x26, 1, 1,        0,      0x3, 0, None,        RenaultCanFormat::T},
    {"M-3C-0", 1307, 0x20, 0x59, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::U},
    {"M-3D-0", 1308, 0x20, 0x6D, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::S},
    {"M-3E-0", 1309, 0x20, 0x25, 1, 1,        0,      0x3, 0, None,        RenaultCanFormat::V},
    {"M-41-0", 1312, 0x20, 0x92, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::R},
    {"M-42-0", 1313, 0x22, 0x49, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::W},
    {"M-43-0", 1314, 0x22, 0x4A, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::W},
    {"M-44-0", 1315, 0x22, 0x4B, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::W},
    {"M-45-0", 1316, 0x22, 0x4C, 1, 1,        0,      0x1, 0, None,        RenaultCanFormat::W},
};
// clang-format on

// Several values to a reply of `total` bytes after the local identifier; the value is `bytes` bytes at `offset`.
struct KwpRow {
    char key[7];
    std::int32_t text;
    std::uint8_t localId;
    // How many values the reply is listed with: the 0xA2 rows carry 10, and there are ten of them.
    // The note above the table covers the rows that differ.
    std::uint8_t valueCount;
    // The offset counts from 0 at the first byte after the local identifier, so offset + bytes
    // must not exceed total. "M-08-0" has offset 17 and one byte of 18, which is the last byte of
    // the reply.
    std::uint8_t offset, bytes, total;
    // `offset2` is the constant added after scaling, in the value's unit; it has nothing to do
    // with the byte position `offset`.
    double factor, offset2;
    std::uint8_t decimals;
    Unit unit;
    RenaultKwpFormat format;
};

// The counts of the 21 A7 rows, the byte that "M-50-2" and "M-50-3" share, and the O2 voltages in "Volt" are the
// data as the units were catalogued.
// clang-format off
constexpr KwpRow KwpRows[] = {
    {"M-01-0",  985, 0xA2, 10, 15, 1, 18, 0.0311, 8,    2, Volt,      RenaultKwpFormat::A},
    {"M-02-0",  896, 0xA2, 10,  9, 1, 18, 3.7,    103,  0, Mbar,      RenaultKwpFormat::B},
    {"M-03-0",  890, 0xA2, 10, 13, 1, 18, 0.6274, -40,  0, Celsius,   RenaultKwpFormat::C},
    {"M-04-0",  900, 0xA2, 10, 14, 1, 18, 0.6274, -40,  0, Celsius,   RenaultKwpFormat::C},
    {"M-05-0",  897, 0xA2, 10,  7, 2, 18, 1,      0,    0, Rpm,       RenaultKwpFormat::D},
    {"M-06-0", 1328, 0xA2, 10, 10, 1, 18, 1,      0,    0, None,      RenaultKwpFormat::E},
    {"M-07-0", 1329, 0xA2, 10, 16, 1, 18, 1,      0,    0, None,      RenaultKwpFormat::E},
    {"M-08-0", 1330, 0xA2, 10, 17, 1, 18, 2,      -100, 0, Nm,        RenaultKwpFormat::F},
    {"M-09-0", 1331, 0xA2, 10, 11, 1, 18, 9.76,   0,    0, Volt,      RenaultKwpFormat::G},
    {"M-0A-0", 1332, 0xA2, 10, 12, 1, 18, 9.41,   0,    0, Volt,      RenaultKwpFormat::H},
    {"M-20-0", 1296, 0xA3,  2, 13, 1, 14, 0.2,    0,    0, Bar,       RenaultKwpFormat::I},
    {"M-20-1", 1297, 0xA3,  2, 12, 1, 14, 20,     0,    0, Watt,      RenaultKwpFormat::J},
    {"M-40-0", 1333, 0xA7,  1, 14, 2, 17, 1,      0,    0, Rpm,       RenaultKwpFormat::D},
    {"M-40-1", 1334, 0xA7,  2, 13, 1, 17, 0.3921, 0,    0, Percent,   RenaultKwpFormat::K},
    {"M-40-2", 1335, 0xA7,  3, 16, 1, 17, 1,      0,    0, None,      RenaultKwpFormat::E},
    {"M-50-0", 1255, 0xA9,  4, 11, 1, 24, -3.7,   1047, 0, Mbar,      RenaultKwpFormat::L},
    {"M-50-1", 1336, 0xA9,  4, 10, 1, 24, 1,      0,    0, None,      RenaultKwpFormat::E},
    {"M-50-2", 1340, 0xA9,  4, 13, 1, 24, 0.38,   0,    0, Degrees,   RenaultKwpFormat::M},
    {"M-50-3",  898, 0xA9,  4, 13, 1, 24, 1,      0,    0, KmPerHour, RenaultKwpFormat::E},
    {"M-60-0",  899, 0xAA,  5,  7, 1, 12, 0.38,   -24,  0, Degrees,   RenaultKwpFormat::N},
    {"M-60-1", 1341, 0xAA,  5,  5, 2, 12, 0.004,  0,    0, Milliseconds, RenaultKwpFormat::O},
    {"M-60-2", 1342, 0xAA,  5,  4, 1, 12, 1,      0,    0, None,      RenaultKwpFormat::E},
    {"M-60-3", 1343, 0xAA,  5,  3, 1, 12, 1,      0,    0, None,      RenaultKwpFormat::E},
    {"M-60-4", 1344, 0xAA,  5,  2, 1, 12, 1,      0,    0, None,      RenaultKwpFormat::E},
    {"M-70-0", 1337, 0xAD,  3, 19, 1, 20, 1,      0,    0, Ohm,       RenaultKwpFormat::E},
    {"M-70-1", 1338, 0xAD,  3, 18, 1, 20, 1,      0,    0, Ohm,       RenaultKwpFormat::E},
    {"M-70-2", 1345, 0xAD,  3, 10, 1, 20, 0.3921, 0,    0, Percent,   RenaultKwpFormat::K},
};
// clang-format on

constexpr auto CanConversions = [] {
    // Sized from the rows and filled by the same index, so conversion i belongs to row i. The
    // result is a constant with static storage, which lets the parameter rows keep pointers to its
    // elements.
    std::array<ParamConversions, std::size(CanRows)> conversions{};
    for (std::size_t i = 0; i < conversions.size(); ++i) {
        const CanRow& row = CanRows[i];
        // The format letter becomes an array index here, which is what ties the order of
        // CanFormatters to the enum.
        const ParamConv conversion{CanFormatters[static_cast<std::size_t>(row.format)],
                                   {row.factor, row.offset},
                                   row.decimals,
                                   row.unit,
                                   ValueType::U32,
                                   0,
                                   row.mask};
        // Both slots get the same conversion, so the value has the same unit and scale whichever
        // slot is read.
        conversions[i] = {conversion, conversion};
    }
    return conversions;
}();

constexpr auto KwpConversions = [] {
    std::array<ParamConversions, std::size(KwpRows)> conversions{};
    for (std::size_t i = 0; i < conversions.size(); ++i) {
        const KwpRow& row = KwpRows[i];
        // The members after the unit keep their defaults, as a K-line row has no mask to give.
        const ParamConv conversion{
            KwpFormatters[static_cast<std::size_t>(row.format)], {row.factor, row.offset2}, row.decimals, row.unit};
        conversions[i] = {conversion, conversion};
    }
    return conversions;
}();

// Copies the six visible characters and not the NUL. The array reference in the signature fixes
// the size at seven, so a key array of another length does not compile.
constexpr void SetKey(ParamDef& def, const char (&key)[7]) {
    for (std::size_t i = 0; i < 6; ++i)
        def.key[i] = key[i];
}

} // namespace

// `digits` must begin at the value itself, not at the start of the reply. Each case reads as many
// digits as its rows have bytes, and its scale and decimals are written out here.
std::string OEM_RenaultCanText(RenaultCanFormat format, std::string_view digits) {
    using enum RenaultCanFormat;
    switch (format) {
    case A:
        return WithDecimals(Number(digits, 4) * 0.1 - 273, 1);
    case B:
        return UTL_IntToStr(HEX_ToU32(digits, 4));
    case C:
        return WithDecimals(Number(digits, 4) * 0.1 - 273, 2);
    case D:
        return WithDecimals(Number(digits, 4) * 0.01, 2);
    case E:
        // Full scale is just under 2: "8000" is 32768, times 3.05e-5 gives 0.99942, shown as
        // "0.999".
        return WithDecimals(Number(digits, 4) * 3.05e-5, 3);
    case F:
        return WithDecimals(Number(digits, 4) * 0.001, 3);
    case G:
        return WithDecimals(Number(digits, 4) * 0.125, 1);
    case H:
        return UTL_IntToStr(HEX_ToU32(digits, 2));
    case I:
        return WithDecimals(Number(digits, 4) * 0.25, 2);
    case J:
        return WithDecimals(Number(digits, 4) * 0.1, 1);
    case K:
        return UTL_IntToStr(HEX_ToU32(digits, 2) * 10);
    case L:
        return WithDecimals(Number(digits, 4) * 0.5371, 2);
    case M:
        return WithDecimals(Number(digits, 4) * 0.001, 2);
    case N:
        // Integer division drops the quarters: "07D3" is 2003 and gives "500", not "500.75" or
        // "501".
        return UTL_IntToStr(HEX_ToU32(digits, 4) / 4);
    case O:
        return WithDecimals(Number(digits, 4) * 0.05, 2);
    case P:
        // The one three-byte format: "01E240" is 123456.
        return UTL_IntToStr(HEX_ToU32(digits, 6));
    case Q:
        return WithDecimals(Number(digits, 4) * 0.48802, 2);
    case R:
        return StateOf(digits, 0, NotDoneText, DoneText);
    case S:
        return StateOf(digits, 0, DeactivatedText, ActivatedText);
    case T:
        // T and V count their states from 1, unlike R, S, U and W, which count from 0.
        return StateOf(digits, 1, NotActiveText, ActiveText);
    case U:
        return StateOf(digits, 0, ReleasedText, PressedText);
    case V:
        return StateOf(digits, 1, ReleasedText, PressedText);
    case W:
        return StateOf(digits, 0, NotActiveText, ActiveText);
    }
    // Reached for a value outside the enum. The switch has no default, so a compiler can warn when
    // a new letter lacks its case.
    return {};
}

// As on CAN, `digits` begins at the value, which the row's offset has already located within the
// reply.
std::string OEM_RenaultKwpText(RenaultKwpFormat format, std::string_view digits) {
    using enum RenaultKwpFormat;
    // Most formats work on one byte, so it is read once up front; D and O ignore it and read four
    // digits for themselves.
    const double byte = Number(digits, 2);
    switch (format) {
    case A:
        return WithDecimals(byte * 0.0311 + 8, 2);
    case B:
        // With no decimals the result is rounded, not cut: "10" is 16, 16 x 3.7 + 103 = 162.2,
        // shown as "162", while "FF" under K gives 99.99 and shows "100".
        return WithDecimals(byte * 3.7 + 103, 0);
    case C:
        return WithDecimals(byte * 0.65 - 42, 1);
    case D:
        return UTL_IntToStr(HEX_ToU32(digits, 4));
    case E:
        return Whole(byte);
    case F:
        // Moves the byte's range to -100 to 155, so "0A" shows "-90".
        return Whole(byte - 100);
    case G:
        return WithDecimals(byte * 9.76, 0);
    case H:
        return WithDecimals(byte * 9.41, 0);
    case I:
        return WithDecimals(byte * 0.2, 0);
    case J:
        return Whole(byte * 20);
    case K:
        return WithDecimals(byte * 0.3921, 0);
    case L:
        // A falling scale: 0x00 gives 1047, and "10" gives 1047 - 59.2 = 987.8, shown as "988".
        return WithDecimals(byte * -3.7 + 1047, 0);
    case M:
        return WithDecimals(byte * 0.38, 0);
    case N:
        return WithDecimals(byte * 0.38 - 24, 0);
    case O:
        return WithDecimals(Number(digits, 4) * 0.004, 0);
    }
    return {};
}

// Expands the rows in their order, so moving a row in CanRows moves it in the exported table and
// changes what any reference by position finds. Fields not set here, the header and data offset
// among them, keep the defaults of ParamDef.
constexpr auto BuildCanParams = [] {
    std::array<ParamDef, std::size(CanRows)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CanRow& from = CanRows[i];
        ParamDef& row = rows[i];
        SetKey(row, from.key);
        row.nameText = from.text;
        row.service = ReadDataByIdentifier;
        // The third byte is filler; requestByteCount says that two are in use.
        row.requestBytes = {from.first, from.second, 0};
        row.requestByteCount = 2;
        row.dataLength = from.bytes;
        // Equal to dataLength because the reply holds one value and nothing else after the
        // identifier.
        row.totalLength = from.bytes;
        // Points into the constant array above, so the index must be that of the same row.
        row.conversions = &CanConversions[i];
    }
    return rows;
};

// Differs from the CAN version in filling the header, value count and data offset, since several
// rows share one reply. "M-05-0" asks 21 A2 and takes two bytes at offset 7 of 18; "0C80" there
// reads 3200.
constexpr auto BuildKwpParams = [] {
    std::array<ParamDef, std::size(KwpRows)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KwpRow& from = KwpRows[i];
        ParamDef& row = rows[i];
        SetKey(row, from.key);
        row.nameText = from.text;
        row.header = KwpEngine;
        row.service = ReadDataByLocalId;
        row.requestBytes = {from.localId, 0, 0};
        row.requestByteCount = 1;
        row.valueCount = from.valueCount;
        row.dataOffset = from.offset;
        row.dataLength = from.bytes;
        row.totalLength = from.total;
        row.conversions = &KwpConversions[i];
    }
    return rows;
};

// constinit makes the compiler build the table, so it is ready before any start-up code runs, in
// whatever order that goes. The count is part of the type: adding or removing a row means changing
// 62 here and in the header, or the build fails.
constinit const std::array<ParamDef, 62> OEM_RenaultCanParams = BuildCanParams();
// The same holds for the 27 K-line rows.
constinit const std::array<ParamDef, 27> OEM_RenaultKwpParams = BuildKwpParams();
