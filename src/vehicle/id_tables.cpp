/*
 * Maps the one-byte ids in a reply to a name, a kind and a way of showing the value. The functions
 * ending in Def give the name, the Conversions functions give the scaling, and PARAM_InfoTypeText
 * decodes information data straight to text. Ids that are multiples of 0x20 are treated apart as
 * bitmaps, and ids without an entry get a fallback, so every byte has an answer. The tables are
 * constant and live as long as the program, which is why conversions can be returned by reference.
 * No call depends on an earlier one.
 */
#include "vehicle/id_tables.h"

#include "core/hex_utils.h"
#include "platform/text_codec.h"
#include "vehicle/formatters.h"
#include "vehicle/text_runs.h"

#include <algorithm>

namespace {

using namespace formatters;
using enum Unit;
using enum ValueType;

// Local to this file: formatters.cpp has a constant of the same name with another number, 773.
constexpr std::int32_t ReservedText = 760;
constexpr std::int32_t ManufacturerText = 761;
// The name of bitmap 0x00. The following ones need consecutive numbers, up to 769 for 0xE0,
// because PARAM_MonitorIdDef adds the bitmap's position to this.
constexpr std::int32_t FirstBitmapText = 762;
constexpr std::int32_t NotImplementedText = 783;

// Every 32nd id asks which of the next 32 are supported.
constexpr std::uint8_t IdsPerBitmap = 0x20;
// This id is itself a bitmap, so the last one that can name a standard test is 0x1F.
constexpr std::uint8_t LastStandardTestId = 0x20;
constexpr std::uint8_t LastStandardMonitorId = 0xE0;
// Decides only for ids without a row in UasTable; a row states its own value type.
constexpr std::uint8_t FirstSignedUasId = 0x81;
constexpr std::size_t VinLength = 17;

// True for 0x00 as well, then for 0x20, 0x40 and so on up to 0xE0.
bool IsBitmap(std::uint8_t id) {
    return id % IdsPerBitmap == 0;
}

// Keeps the hex digits as they are: a count byte of 1 stays "01".
std::string PARAM_InfoRaw(std::string_view data) {
    return std::string(data);
}

// Zeros pad the front of a text and separate its fields.
std::string PARAM_InfoAscii(std::string_view data) {
    // "00410042" gives "A B": the first zero is dropped because the text is still empty, the
    // second becomes a space. Zeros at the end therefore leave spaces at the end.
    std::string text;
    // Two digits make one byte. A single digit left over is ignored, and empty data gives an empty
    // text.
    for (std::size_t at = 0; at + 2 <= data.size(); at += 2) {
        const auto byte = static_cast<char>(HEX_ToByte(data, at));
        if (byte != 0 || !text.empty())
            text += byte != 0 ? byte : ' ';
    }
    return text;
}

// A VIN ends with a digit; some ECUs send it backwards.
std::string PARAM_InfoVin(std::string_view data) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string vin = PARAM_InfoAscii(data);
    // Turned round only when the first character is a digit and the last is not. With digits at
    // both ends the direction can't be told, so the text stays as it came. The length is tested
    // first, which also keeps front() and back() away from an empty string.
    if (vin.size() == VinLength && isDigit(vin.front()) && !isDigit(vin.back()))
        std::ranges::reverse(vin);
    return vin;
}

// One conversion for a range of test ids, both ends included.
struct TestIdRow {
    std::uint8_t first;
    std::uint8_t last;
    ParamConversions conversions;
};

// One conversion for exactly one unit-and-scaling id.
struct UasRow {
    std::uint8_t id;
    ParamConversions conversions;
};

// The decoder takes the reply's hex digits and returns text that PARAM_InfoTypeText still has to
// pass through PLT_DecodeText.
struct InfoTypeRow {
    std::uint8_t type;
    std::int32_t nameText;
    std::string (*decoder)(std::string_view data);
};

// These three are the fallbacks for ids without a row. They must stay at namespace scope, since
// callers receive references to them.
constexpr ParamConversions Bitmap{{Undecoded}};
constexpr ParamConversions PlainUnsigned{{Integer}};
// Reads 0xFFFE as -2, where PlainUnsigned gives 65534.
constexpr ParamConversions PlainSigned{{Integer, {}, 0, None, I16}};

// Each run is first id, last id and the text number of the first id, so 0x05 is 1349 + 4 = 1353.
constexpr TextRun TestIdNames[] = {{0x01, 0x0C, 1349}};
// The numbers continue from run to run: 0x10 has 1376 and 0x21 has 1377. Putting an id into the
// middle of a run shifts the texts of those after it.
constexpr TextRun MonitorIdNames[] = {{0x01, 0x10, 1361}, {0x21, 0x24, 1377}, {0x31, 0x3D, 1381}, {0x41, 0x50, 1394},
                                      {0x61, 0x64, 1410}, {0x71, 0x74, 1414}, {0x81, 0x86, 1418}, {0x90, 0x91, 1424},
                                      {0x98, 0x99, 1426}, {0xA1, 0xB3, 1428}};

// A conversion is {formatter, {factor, offset, factor 2, offset 2}, decimals, unit}, and I16 for a number in two's
// complement. The imperial one follows the metric one where they differ.

// clang-format off
constexpr TestIdRow TidTable[] = {
    {0x01, 0x04, {{Fixed<3>, {0.005}, 3, Volt}}},
    {0x05, 0x05, {{Fixed<3>, {0.004}, 3, Seconds}}},
    {0x06, 0x06, {{Fixed<3>, {0.004}, 3, Seconds}}},
    {0x07, 0x07, {{Fixed<3>, {0.005}, 3, Volt}}},
    {0x08, 0x08, {{Fixed<3>, {0.005}, 3, Volt}}},
    {0x09, 0x09, {{Fixed<2>, {0.04}, 2, Seconds}}},
    {0x0A, 0x0A, {{Fixed<2>, {0.04}, 2, Seconds}}},
    {0x21, 0x2F, {{Fixed<3>, {0.004}, 3, Seconds}}},
    {0x30, 0x3F, {{Fixed<2>, {0.04}, 2, Seconds}}},
    {0x41, 0x4F, {{Fixed<3>, {0.005}, 3, Volt}}},
    {0x50, 0x5F, {{Fixed<2>, {0.05}, 2, Volt}}},
    {0x61, 0x6F, {{Fixed<1>, {0.1}, 1, Hertz}}},
    {0x70, 0x7F, {{Integer, {}, 0, Counts}}},
};

// The second pair of factors works on the result of the first. For id 0x16 a raw 1000 gives 1000 *
// 0.1 - 40 = 60.0 Celsius, then 60 * 1.8 + 32 = 140.0 Fahrenheit. With I16 the sign is taken
// before scaling: for id 0x96 a raw 0xFF9C is -100, so -10.0 Celsius and 14.0 Fahrenheit. Rows are
// found by equality, so their order has no effect on the result.
constexpr UasRow UasTable[] = {
    {0x01, {{Integer, {}, 0, None}}},
    {0x02, {{Fixed<1>, {0.1}, 1, None}}},
    {0x03, {{Fixed<2>, {0.01}, 2, None}}},
    {0x04, {{Fixed<3>, {0.001}, 3, None}}},
    {0x05, {{Fixed<3>, {3.05e-05}, 3, None}}},
    {0x06, {{Fixed<3>, {0.000305}, 3, None}}},
    {0x07, {{Fixed<2>, {0.25}, 2, Rpm}}},
    {0x08, {{Fixed<2>, {0.01}, 2, KmPerHour},
            {Fixed<2>, {0.006215}, 2, Mph}}},
    {0x09, {{Integer, {}, 0, KmPerHour},
            {Fixed<0>, {0.6215}, 0, Mph}}},
    {0x0A, {{Fixed<4>, {0.000122}, 4, Volt}}},
    {0x0B, {{Fixed<3>, {0.001}, 3, Volt}}},
    {0x0C, {{Fixed<2>, {0.01}, 2, Volt}}},
    {0x0D, {{Fixed<3>, {0.00390625}, 3, Milliampere}}},
    {0x0E, {{Fixed<3>, {0.001}, 3, Ampere}}},
    {0x0F, {{Fixed<2>, {0.01}, 3, Ampere}}},
    {0x10, {{Integer, {}, 0, Milliseconds}}},
    {0x11, {{Fixed<1>, {0.1}, 1, Sec}}},
    {0x12, {{Integer, {}, 0, Sec}}},
    {0x13, {{Fixed<3>, {0.001}, 3, Ohm}}},
    {0x14, {{Integer, {}, 0, Ohm}}},
    {0x15, {{Integer, {}, 0, KOhm}}},
    {0x16, {{Fixed<1>, {0.1, -40}, 1, Celsius},
            {Fixed<1>, {0.1, -40, 1.8, 32}, 1, Fahrenheit}}},
    {0x17, {{Fixed<4>, {0.0001}, 3, Bar},
            {Fixed<1>, {0.01, 0, 0.1450377}, 1, Psi}}},
    {0x18, {{Fixed<3>, {0.117}, 3, Mbar},
            {Fixed<2>, {0.0117, 0, 0.1450377}, 1, Psi}}},
    {0x19, {{Fixed<3>, {0.00079}, 3, Bar},
            {Fixed<1>, {0.079, 0, 0.1450377}, 1, Psi}}},
    {0x1A, {{Fixed<2>, {0.01}, 2, Bar},
            {Fixed<1>, {0.1450377}, 1, Psi}}},
    {0x1B, {{Fixed<1>, {0.1}, 1, Bar},
            {Fixed<1>, {1.45037}, 1, Psi}}},
    {0x1C, {{Fixed<2>, {0.01}, 2, Degrees}}},
    {0x1D, {{Fixed<1>, {0.5}, 1, Degrees}}},
    {0x1E, {{Fixed<3>, {3.05e-05}, 3, Lambda}}},
    {0x1F, {{Fixed<2>, {0.05}, 2, AirFuelRatio}}},
    {0x20, {{Fixed<3>, {0.0039062}, 3, None}}},
    {0x21, {{Fixed<3>, {0.001}, 3, Hertz}}},
    {0x22, {{Integer, {}, 0, Hertz}}},
    {0x23, {{Fixed<3>, {0.001}, 3, MHz}}},
    {0x24, {{Integer, {}, 0, Counts}}},
    {0x25, {{Integer, {}, 0, Km},
            {Fixed<0>, {0.6215}, 0, Miles}}},
    {0x26, {{Fixed<4>, {0.0001}, 4, VoltsPerMs}}},
    {0x27, {{Fixed<2>, {0.01}, 2, TestGramsPerSecond},
            {Fixed<3>, {2.2046e-05}, 3, TestLbPerSecond}}},
    {0x28, {{Integer, {}, 0, TestGramsPerSecond},
            {Fixed<3>, {0.0022046}, 2, TestLbPerSecond}}},
    {0x29, {{Fixed<3>, {0.00025}, 3, KPaPerSecond},
            {Fixed<3>, {0.0010036577}, 3, InH2OPerSecond}}},
    {0x2A, {{Fixed<3>, {0.001}, 3, KgPerHour}}},
    {0x2B, {{Integer, {}, 0, Switches}}},
    {0x2C, {{Fixed<2>, {0.01}, 2, GramsPerCylinder}}},
    {0x2D, {{Fixed<2>, {0.01}, 2, MgPerStroke}}},
    {0x2E, {{OneOf<13, 12>, {}, 0, None}}},
    {0x2F, {{Fixed<2>, {0.01}, 2, Percent}}},
    {0x30, {{Fixed<2>, {0.001526}, 2, Percent}}},
    {0x31, {{Fixed<3>, {0.001}, 3, Litres}}},
    {0x32, {{Fixed<3>, {0.0007747}, 3, Mm},
            {Fixed<3>, {3.05e-05}, 3, Inch}}},
    {0x33, {{Fixed<2>, {0.00024414}, 2, Lambda}}},
    {0x34, {{DaysAndClock, {}, 0, Minutes}}},
    {0x35, {{Fixed<2>, {0.01}, 0, Sec}}},
    {0x36, {{Fixed<2>, {0.01}, 2, Grams},
            {Fixed<3>, {2.207e-05}, 3, Lbs}}},
    {0x37, {{Fixed<1>, {0.1}, 1, Grams},
            {Fixed<3>, {0.0002207}, 3, Lbs}}},
    {0x38, {{Integer, {}, 0, Grams},
            {Fixed<2>, {0.002207}, 2, Lbs}}},
    {0x39, {{Fixed<2>, {0.01, -327.68}, 2, Percent}}},
    {0x3A, {{Fixed<3>, {0.001}, 3, Grams},
            {Fixed<4>, {2.207e-06}, 4, Lbs}}},
    {0x3B, {{Fixed<4>, {0.0001}, 4, Grams},
            {Fixed<5>, {2.207e-07}, 5, Lbs}}},
    {0x3C, {{Fixed<1>, {0.1}, 1, Microseconds}}},
    {0x3D, {{Fixed<2>, {0.01}, 2, Milliampere}}},
    {0x3E, {{Fixed<2>, {6.103516e-05}, 2, Mm2}}},
    {0x3F, {{Fixed<2>, {0.01}, 2, Litres}}},
    {0x40, {{Integer, {}, 0, Ppm}}},
    {0x41, {{Fixed<2>, {0.01}, 2, Microampere}}},
    {0x81, {{Integer, {}, 0, None, I16}}},
    {0x82, {{Fixed<1>, {0.1}, 1, None, I16}}},
    {0x83, {{Fixed<2>, {0.01}, 2, None, I16}}},
    {0x84, {{Fixed<3>, {0.001}, 3, None, I16}}},
    {0x85, {{Fixed<3>, {3.05e-05}, 3, None, I16}}},
    {0x86, {{Fixed<3>, {0.000305}, 3, None, I16}}},
    {0x87, {{Integer, {}, 0, Ppm, I16}}},
    {0x8A, {{Fixed<4>, {0.000122}, 4, Volt, I16}}},
    {0x8B, {{Fixed<3>, {0.001}, 3, Volt, I16}}},
    {0x8C, {{Fixed<2>, {0.01}, 2, Volt, I16}}},
    {0x8D, {{Fixed<3>, {0.00390625}, 3, Milliampere, I16}}},
    {0x8E, {{Fixed<3>, {0.001}, 3, Ampere, I16}}},
    {0x90, {{Fixed<3>, {0.001}, 3, Sec, I16}}},
    {0x96, {{Fixed<1>, {0.1}, 1, Celsius, I16},
            {Fixed<1>, {0.1, 0, 1.8, 32}, 1, Fahrenheit, I16}}},
    {0x99, {{Fixed<3>, {0.001}, 3, Bar, I16},
            {Fixed<2>, {0.01450377}, 2, Psi, I16}}},
    {0x9C, {{Fixed<2>, {0.01}, 2, Degrees, I16}}},
    {0x9D, {{Fixed<1>, {0.5}, 1, Degrees, I16}}},
    {0xA8, {{Integer, {}, 0, GramsPerSecond, I16},
            {Fixed<2>, {0.0022046}, 2, LbPerSecond, I16}}},
    {0xA9, {{Fixed<2>, {0.25}, 2, PaPerSecond, I16},
            {Fixed<3>, {0.25, 0, 0.0040146309}, 3, InH2OPerSecond, I16}}},
    {0xAD, {{Fixed<2>, {0.01}, 2, MgPerStroke, I16}}},
    {0xAE, {{Fixed<1>, {0.1}, 1, MgPerStroke, I16}}},
    {0xAF, {{Fixed<2>, {0.01}, 2, Percent, I16}}},
    {0xB0, {{Fixed<2>, {0.003052}, 2, Percent, I16}}},
    {0xB1, {{Fixed<0>, {2}, 0, MillivoltsPerSecond, I16}}},
    {0xFC, {{Fixed<1>, {0.1}, 1, Mbar, I16},
            {Fixed<2>, {0.01}, 2, KPa, I16}}},
    {0xFD, {{Fixed<2>, {0.01}, 2, Mbar, I16},
            {Fixed<3>, {0.001}, 3, KPa, I16}}},
    {0xFE, {{Fixed<3>, {0.0025}, 3, Mbar, I16},
            {Fixed<3>, {0.25, 0, 0.0040146309}, 3, InH2O, I16}}},
};

// Types with PARAM_InfoRaw show their digits undecoded; only the rows with text content go through
// a character decoder. Bitmap types need no row, because both callers handle them before
// searching.
constexpr InfoTypeRow InfoTypeTable[] = {
    {0x01, 1447, PARAM_InfoRaw},   // MessageCount VIN
    {0x02, 1448, PARAM_InfoVin},   // Vehicle Identification Number
    {0x03, 1449, PARAM_InfoRaw},   // MessageCount CALID
    {0x04, 1450, PARAM_InfoAscii}, // Calibration Identifications
    {0x05, 1451, PARAM_InfoRaw},   // MessageCount CVN
    {0x06, 1452, PARAM_InfoRaw},   // Calibration Verification Numbers
    {0x07, 1453, PARAM_InfoRaw},   // MessageCount IPT
    {0x08, 1454, PARAM_InfoRaw},   // In-use Performance Tracking
    {0x09, 1455, PARAM_InfoRaw},   // MessageCount ECU name
    {0x0A, 1456, PARAM_InfoAscii}, // ECU name
    {0x0B, 1457, PARAM_InfoRaw},   // In-use Performance Tracking
    {0x0C, 1458, PARAM_InfoRaw},   // Number of message for ESN
    {0x0D, 1459, PARAM_InfoAscii}, // Engine Serial Number (ESN)
    {0x0E, 1460, PARAM_InfoRaw},   // Number of message for EROTAN
    {0x0F, 1461, PARAM_InfoAscii}, // Exhaust regulation or Type Approval Number (EROTAN)
    {0x10, 1462, PARAM_InfoRaw},   // Protocol Identification
    {0x11, 1463, PARAM_InfoAscii}, // WWH-OBD GTR Number
};
// clang-format on

const InfoTypeRow* FindInfoType(std::uint8_t type) {
    // Returns null for a type without a row, and both callers have to test for it.
    const auto row = std::ranges::find(InfoTypeTable, type, &InfoTypeRow::type);
    return row != std::end(InfoTypeTable) ? row : nullptr;
}

} // namespace

IdDef PARAM_TestIdDef(std::uint8_t id) {
    // Must come before the range test, or bitmaps such as 0x40 would be taken for manufacturer
    // tests.
    if (IsBitmap(id))
        return {true, ReservedText, PARAM_KindStatus};
    if (id > LastStandardTestId)
        return {false, ManufacturerText};
    // Ids 0x0D to 0x1F have no name and get the reserved text, yet still count as standardised.
    return {true, PARAM_TextInRuns(TestIdNames, id).value_or(ReservedText)};
}

// Also covers manufacturer tests: 0x42 falls in the range 0x41 to 0x4F, so a raw 200 is 200 *
// 0.005 = 1.000 volt.
const ParamConversions& PARAM_TestIdConversions(std::uint8_t id) {
    // The first matching row wins, and the table is searched before the bitmap test. The ranges
    // leave out multiples of 0x20 such as 0x40 and 0x60; a range that included one would hide its
    // Bitmap conversion.
    for (const TestIdRow& row : TidTable) {
        if (id >= row.first && id <= row.last)
            return row.conversions;
    }
    return IsBitmap(id) ? Bitmap : PlainUnsigned;
}

// Differs from PARAM_TestIdDef in that each bitmap has a name of its own.
IdDef PARAM_MonitorIdDef(std::uint8_t id) {
    // 0x40 / 0x20 is 2, which gives text 764.
    if (IsBitmap(id))
        return {true, FirstBitmapText + id / IdsPerBitmap, PARAM_KindStatus};
    // Leaves 0xE1 to 0xFF to the manufacturer; 0xE0 was already handled as a bitmap.
    if (id > LastStandardMonitorId)
        return {false, ManufacturerText};
    // Ids in the gaps between runs, such as 0x11, are standardised but reserved.
    return {true, PARAM_TextInRuns(MonitorIdNames, id).value_or(ReservedText)};
}

const ParamConversions& PARAM_UasConversions(std::uint8_t id) {
    const auto row = std::ranges::find(UasTable, id, &UasRow::id);
    if (row != std::end(UasTable))
        return row->conversions;
    // 0x42 to 0x80 have no row and show as unsigned integers; 0x88 has none either and shows as
    // signed.
    return id < FirstSignedUasId ? PlainUnsigned : PlainSigned;
}

// Here a type counts as standardised only if it is a bitmap or has a row. 0x12 has neither, so it
// is not standardised, though its name is the same reserved text.
IdDef PARAM_InfoTypeDef(std::uint8_t type) {
    if (IsBitmap(type))
        return {true, ReservedText, PARAM_KindStatus};
    const InfoTypeRow* row = FindInfoType(type);
    return {row != nullptr, row ? row->nameText : ReservedText};
}

std::string PARAM_InfoTypeText(std::uint8_t type, std::string_view data) {
    // Answers with a fixed text and does not look at the data.
    if (IsBitmap(type))
        return TR_GetText(NotImplementedText);
    const InfoTypeRow* row = FindInfoType(type);
    // A type without a row falls back to its hex digits, so its content is still shown.
    return PLT_DecodeText(row ? row->decoder(data) : PARAM_InfoRaw(data)); // an ECU may send any byte
}
