/*
 * Feeds hex digits as a vehicle sends them to the parameter decoder and compares the shown text,
 * the number behind it and its decimals with expected ones. Table rows pass through one shared
 * check that runs in metric and then in imperial units, because the decoder takes the unit system
 * from program state and not from an argument. The locale is such state too, so the test that
 * changes it sets it back. Range checks, information texts, bad input and the bit fields of the
 * monitor words are checked by tests of their own.
 */
#include "core/hex_utils.h"
#include "core/locale_info.h"
#include "vehicle/monitor_status.h"
#include "vehicle_fixture.h"

#include <QLocale>

namespace {

using enum ParamClass;

// One expected reading. Text and number are compared apart because they can differ: 1AFB holds
// 1726.75 but shows 1726 rpm.
struct Shown {
    std::string_view text; // with its unit, when it has one
    float value;
    // The decimals reported with the decoded value, which need not match the text: 1726 rpm has
    // none and reports 2.
    int decimals;
};

class Decoding : public VehicleFixture {
protected:
    // Checks one parameter in both unit systems. Without an imperial expectation the metric one
    // must hold in both, as for rpm or volts. The loop ends on imperial, so a test that needs a
    // certain system afterwards has to select it.
    static void ExpectShown(ParamClass paramClass, std::uint32_t index, std::string_view data, const Shown& metric,
                            const std::optional<Shown>& imperial) {
        for (const bool isImperial : {false, true}) {
            SCOPED_TRACE(testing::Message() << PARAM_Key(paramClass, index) << " (" << index << ") " << data
                                            << (isImperial ? " imperial" : " metric"));
            // Comes before the lookups below, since the unit text, the formatted text and the
            // decoded value all depend on it.
            UseImperial(isImperial);
            const Shown expected = isImperial ? imperial.value_or(metric) : metric;
            const std::string unit = TR_GetText(PARAM_UnitTextId(paramClass, index));
            // The formatter leaves the unit out, so it is joined here, with a space only when
            // there is one: 0x33 stands alone.
            EXPECT_EQ(PARAM_FormatText(paramClass, index, data).append(unit.empty() ? "" : " ") + unit, expected.text);
            const ParamValue value = PARAM_DecodeValue(paramClass, index, data);
            // The tolerance grows with the value, about 0.17 at 1726, which still tells 1726 from
            // 1726.75. The fixed part keeps it above zero when 0 is expected.
            EXPECT_NEAR(value.value, expected.value, std::abs(expected.value) * 1e-4 + 1e-5);
            EXPECT_EQ(value.decimals, expected.decimals);
        }
    }
};

// The rows cover scaling, sign, rounding, times and bit fields. 7B is 123, less 40 gives 83 °C,
// times 1.8 plus 32 gives 181.4 °F. FE70 is -400 in two's complement and gives -1.000 mbar. 88
// gives 6.25, a tie that rounds away from zero to +6.3. In a trouble code the top two bits pick P,
// C, B or U and the next two the first digit, so 7A01 is C3A01. FFFFFFFF seconds must read 28:15
// at the end, which a float could not give, as it rounds the number up by one.
TEST_F(Decoding, PidsInBothUnitSystems) {
    const struct {
        // The last part picks one value out of a shared reply: 80004000 is 0.999 under O-24-0 and
        // 1.999 Volt under O-24-1.
        const char* key;
        // Its length may differ from what the parameter needs: the fifth byte of BE3EB813AA is
        // ignored, and 0001 is filled up with zeros to 0x00010000 although the text shows the sent
        // digits only.
        const char* data;
        Shown metric;
        // Left empty when the parameter reads the same in both unit systems.
        std::optional<Shown> imperial = {};
    } cases[] = {
        // clang-format off
        {"O-0C-0", "1AF8",           {"1726 rpm", 1726, 2}},
        {"O-0C-0", "1AFB",           {"1726 rpm", 1726.75, 2}},
        {"O-05-0", "7B",             {"83 °C", 83, 0},              {{"181 °F", 181.4, 0}}},
        {"O-05-0", "10",             {"-24 °C", -24, 0},            {{"-11 °F", -11.2, 0}}},
        {"O-75-0", "0164",           {"60 °C", 60, 0},              {{"140 °F", 140, 0}}},
        {"O-06-0", "80",             {"0.0 %", 0, 1}},
        {"O-06-0", "81",             {"+0.8 %", 0.78125, 1}},
        {"O-14-1", "5A80",           {"+0.0 %", 0, 1}},
        {"O-0D-0", "64",             {"100 km/h", 100, 0},          {{"62 mph", 62.15, 0}}},
        {"O-04-0", "80",             {"50.2 %", 50.196, 1}},
        {"O-0A-0", "64",             {"3.00 bar", 3, 2},            {{"43.5 psi", 43.511, 1}}},
        {"O-0B-0", "65",             {"1.01 bar", 1.01, 2},         {{"29.8 inHg", 29.825, 1}}},
        {"O-0E-0", "7F",             {"-0.5 °", -0.5, 1}},
        {"O-10-0", "03E8",           {"10.00 g/s", 10, 2},          {{"1.32 lb/min", 1.32277, 2}}},
        {"O-14-0", "5A80",           {"0.450 Volt", 0.45, 3}},
        {"O-22-0", "1388",           {"3.9500 bar", 3.95, 4},       {{"57.3 psi", 57.29, 3}}},
        {"O-24-0", "80004000",       {"0.999", 0.999424, 3}},
        {"O-24-1", "80004000",       {"1.999 Volt", 1.998848, 3}},
        {"O-34-1", "80007F00",       {"-1.00 mA", -1, 3}},
        {"O-3C-0", "1137",           {"400.7 °C", 400.7, 1},        {{"753 °F", 753.26, 1}}},
        {"O-43-0", "01FE",           {"200.0 %", 200, 1}},
        {"O-53-0", "4E20",           {"1.0000 bar", 1, 4},          {{"401.46 inH2O", 401.463, 2}}},
        {"O-59-0", "0BB8",           {"300.0 bar", 300, 1},         {{"4351 psi", 4351.13, 1}}},
        {"O-5D-0", "6880",           {"-1.00 °", -1, 2}},
        {"O-64-4", "0000000096",     {"25.0 %", 25, 1}},
        {"O-66-1", "03FFFF0140",     {"10.00 g/s", 10, 2},          {{"1.3 lb/min", 1.32277, 2}}},
        {"O-78-1", "0300001137",     {"400.7 °C", 400.7, 1},        {{"753.3 °F", 753.26, 1}}},
        {"O-8C-0", "013580",         {"20.900096 %", 20.9001, 0}},
        // Two's complement.
        {"O-32-0", "0000",           {"0.000 mbar", 0, 3},          {{"0.000 inH2O", 0, 3}}},
        {"O-32-0", "FE70",           {"-1.000 mbar", -1, 3},        {{"-0.401 inH2O", -0.40146, 3}}},
        {"O-54-0", "FF9C",           {"-1.00 mbar", -1, 2},         {{"-0.40 inH2O", -0.40146, 2}}},
        {"O-7A-0", "070064",         {"10.0 mbar", 10, 1},          {{"0.145 psi", 0.14504, 3}}},
        {"O-7B-0", "07FF9C",         {"-10.0 mbar", -10, 1},        {{"-0.145 psi", -0.14504, 3}}},
        {"O-7A-1", "0700008000",     {"3276.8 mbar", 3276.8, 1},    {{"47.526 psi", 47.526, 3}}},
        {"O-8F-2", "0F00FF9C",       {"-1.00 %", -1, 2}},
        // Ties and whole numbers, also where binary arithmetic falls just short of them.
        {"O-06-0", "88",             {"+6.3 %", 6.25, 1}},
        {"O-06-0", "78",             {"-6.3 %", -6.25, 1}},
        {"O-85-0", "010003",         {"0.02 L/h", 0.015, 2}},
        {"O-21-0", "0649",           {"1609 km", 1609, 0},          {{"1000 miles", 1000, 0}}},
        // Times.
        {"O-4D-0", "0079",           {"2 hrs 01 min", 121, 0}},
        {"O-7F-0", "010000E10F",     {"16:00:15", 57615, 0}},
        {"O-7F-0", "01FFFFFFFF",     {"1193046:28:15", 4294967295.0, 0}},
        {"O-8B-5", "7F00000079",     {"02:01", 121, 0}},
        // Codes and flags.
        {"O-02-0", "0143",           {"P0143", 0x0143, 0}},
        {"O-02-0", "7A01",           {"C3A01", 0x7A01, 0}},
        {"O-02-0", "9001",           {"B1001", 0x9001, 0}},
        {"O-02-0", "C123",           {"U0123", 0xC123, 0}},
        {"O-00-0", "BE3EB813AA",     {"Advanced PID: 0xBE3EB813", 3191781395.0, 0}},
        {"O-A6-0", "0001",           {"Advanced PID: 0x0001", 0x10000, 0}},
        {"O-13-0", "33",             {"0x33", 0x33, 0}},
        {"O-03-0", "0203",           {"Closed loop", 2, 0}},
        {"O-03-1", "0203",           {"Unknown: 0x03", 3, 0}},
        {"O-12-0", "04",             {"Atmosphere / off", 4, 0}},
        {"O-1C-0", "21",             {"HD EOBD-VI", 0x21, 0}},
        {"O-1C-0", "FA",             {"ISO/SAE reserved for future use: 0xFA", 0xFA, 0}},
        {"O-1C-0", "FB",             {"SAE J1939: 0xFB", 0xFB, 0}},
        {"O-51-0", "04",             {"Diesel", 4, 0}},
        {"O-5F-0", "0F",             {"Heavy Duty Vehicles (EURO V) B2", 15, 0}},
        {"O-65-0", "0F02",           {"Not active", 0, 0}},
        {"O-65-1", "0F02",           {"Forward / Reverse Gear", 1, 0}},
        {"O-71-5", "3F0000000009",   {"Closed Loop (no fault present)", 2, 0}},
        {"O-7D-0", "F2",             {"Outside control area", 2, 0}},
        {"O-7D-0", "03",             {"Reserved, not defined", 3, 0}},
        {"O-88-C", "0080",           {"Yes", 1, 0}},
        {"O-90-0", "0E",             {"Reserved", 2, 0}},
        {"O-90-1", "0E",             {"Continuous MI", 3, 0}},
        {"O-92-7", "FF7F",           {"Off", 0, 0}},
        {"O-94-2", "3F10",           {"Active", 2, 0}},
        // clang-format on
    };
    for (const auto& c : cases)
        ExpectShown(CurrentData, Row(c.key), c.data, c.metric, c.imperial);
    // A freeze frame must read 1AF8 just as current data does: 6904 / 4 = 1726.
    ExpectShown(FreezeFrame, 13, "1AF8", {"1726 rpm", 1726, 2}, {});
}

// The id alone decides scale and sign. FFFF is 65535 under unit and scaling id 0x01 but -1 under
// 0x81, while on-board test id 0x81 gives 65535, so the classes must not share a table. 0258 is
// 600, and under 0x16 that is 60.0 less 40, or 20.0 °C. The oxygen sensor rows use the first byte
// only: 80FF is 128 x 0.005 = 0.640 Volt.
TEST_F(Decoding, TestIdsAndUnitAndScalingIds) {
    const struct {
        ParamClass paramClass;
        // Passed on as the index itself, unlike the keys of current data, which Row has to look
        // up.
        std::uint32_t id;
        const char* data;
        Shown metric;
        std::optional<Shown> imperial = {};
    } cases[] = {
        // clang-format off
        {O2TestId,       0x01, "80FF", {"0.640 Volt", 0.64, 3}},
        {O2TestId,       0x05, "19",   {"0.100 seconds", 0.1, 3}},
        {O2TestId,       0x30, "19",   {"1.00 seconds", 1, 2}},
        {O2TestId,       0x20, "BE3E", {"Advanced PID: 0x00BE", 0xBE, 0}},
        {OnBoardTestId,  0x01, "0180", {"1.920 Volt", 1.92, 3}},
        {OnBoardTestId,  0x50, "0014", {"1.00 Volt", 1, 2}},
        {OnBoardTestId,  0x6F, "0014", {"2.0 Hertz", 2, 1}},
        {OnBoardTestId,  0x70, "0014", {"20 Count(s)", 20, 0}},
        {OnBoardTestId,  0x81, "FFFF", {"65535", 65535, 0}},
        {UnitAndScaling, 0x01, "FFFF", {"65535", 65535, 0}},
        {UnitAndScaling, 0x81, "FFFF", {"-1", -1, 0}},
        {UnitAndScaling, 0x80, "FFFF", {"65535", 65535, 0}},
        {UnitAndScaling, 0xFF, "FFFF", {"-1", -1, 0}},
        {UnitAndScaling, 0x09, "0065", {"101 km/h", 101, 0},    {{"63 mph", 62.7715, 0}}},
        {UnitAndScaling, 0x16, "0258", {"20.0 °C", 20, 1},      {{"68.0 °F", 68, 1}}},
        {UnitAndScaling, 0x17, "2710", {"1.0000 bar", 1, 3},    {{"14.5 psi", 14.50377, 1}}},
        {UnitAndScaling, 0x2E, "0000", {"False", 0, 0}},
        {UnitAndScaling, 0x2E, "0100", {"True", 256, 0}},
        {UnitAndScaling, 0x34, "05A1", {"1 day(s) 0:01 min", 1441, 0}},
        {UnitAndScaling, 0x39, "0000", {"-327.68 %", -327.68, 2}},
        {UnitAndScaling, 0x96, "FF9C", {"-10.0 °C", -10, 1},    {{"14.0 °F", 14, 1}}},
        {UnitAndScaling, 0xFE, "8000", {"-81.920 mbar", -81.92, 3}, {{"-32.888 inH2O", -32.8879, 3}}},
        // clang-format on
    };
    for (const auto& c : cases)
        ExpectShown(c.paramClass, c.id, c.data, c.metric, c.imperial);
}

// The comma must appear in the signed and in the unsigned form, and zero carries no plus sign
// here.
TEST_F(Decoding, NumbersUseTheDecimalSeparatorOfTheLocale) {
    SYS_InitLocale(QLocale(QLocale::German));
    EXPECT_EQ(PARAM_FormatText(CurrentData, Row("O-06-0"), "81"), "+0,8");
    EXPECT_EQ(PARAM_FormatText(CurrentData, Row("O-06-0"), "80"), "0,0");
    // The locale is program state, and the other tests expect a decimal point. The checks above
    // are EXPECT and not ASSERT, so a failure still reaches this line.
    SYS_InitLocale();
}

// The shift comes before the mask and the type is applied last. 0xFF80FE7 shifted by 4 is
// 0xFF80FE, and the 17-bit mask leaves 0x180FE. Masking first would leave only 0xFE, which the
// U16, I16 and U32 cases would catch.
TEST_F(Decoding, ConvertShiftsMasksAndTypes) {
    using enum ValueType;
    // The low byte 0xFE is 254 or -2, and the low word 0x80FE is 33022 or -32514. These numbers
    // fit a float exactly, so they can be compared for equality.
    const std::pair<ValueType, float> cases[] = {{U8, 0xFE}, {I8, -2}, {U16, 0x80FE}, {I16, -32514}, {U32, 0x180FE}};
    for (const auto& [type, value] : cases)
        EXPECT_EQ(PARAM_Convert({.type = type, .shift = 4, .mask = 0x1FFFF}, 0xFF80FE7).value, value);
}

// Limits belong to the range: 96 is 150 - 40 = 110 °C and passes, 97 is 111 °C and fails. The rows
// marked 0.010 V and 1.260 V count 0.005 V a step, so 03 (0.015 V) passes and FD (1.265 V) fails.
TEST_F(Decoding, RangeCheck) {
    const struct {
        const char* key;
        const char* data;
        // Matters where zero is normal only at standstill: 0000 passes for O-0C-0 with the engine
        // off and fails with it running. C-0C-0 passes even then.
        bool engineRuns;
        bool inRange;
    } cases[] = {
        // clang-format off
        {"O-05-0", "96",     false, true},  // 110 °C, the maximum
        {"O-05-0", "97",     false, false},
        {"O-05-0", "14",     false, true},  // -20 °C, the minimum
        {"O-05-0", "13",     false, false},
        {"O-42-0", "7530",   false, true},  // 30.000 V
        {"O-42-0", "7531",   false, false},
        {"O-0C-0", "0000",   false, true},
        {"O-0C-0", "0000",   true,  false},
        {"O-0D-0", "FF",     true,  true},  // no range
        {"O-14-0", "0280",   true,  false}, // 0.010 V
        {"O-14-0", "0380",   true,  true},
        {"O-14-0", "FC80",   true,  true},  // 1.260 V
        {"O-14-0", "FD80",   true,  false},
        {"O-66-0", "010000", true,  false}, // a dead air-flow sensor
        {"O-54-0", "0000",   false, true},
        {"C-0C-0", "0000",   true,  true},
        // clang-format on
    };
    // The verdict may not depend on the unit system. Comparing a converted 230 °F with a limit of
    // 110 °C would fail a reading that is in range.
    for (const bool imperial : {false, true}) {
        UseImperial(imperial);
        for (const auto& c : cases)
            EXPECT_EQ(PARAM_InRange(CurrentData, c.engineRuns, Row(c.key), c.data), c.inRange)
                << c.key << ' ' << c.data << ' ' << imperial;
    }
}

TEST_F(Decoding, InformationTypes) {
    // Turns text into the digits a vehicle would send, two for each character, so that the
    // expected texts stay readable in the table.
    const auto hex = [](std::string_view text) {
        return HEX_FromBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    };
    // For type 0x02 leading zero bytes are dropped and the 17 characters that came in reverse are
    // turned round, but 16 characters, or the same digits under type 0x04, stay as sent. For type
    // 0x0A an inner 00 becomes a space and a lone last digit is dropped. Long results stop at 100
    // characters: 300 digits of 4 are 150 letters D, cut to 100. Type 0x102 gives nothing, so it
    // is not taken for its low byte 02.
    const struct {
        std::uint32_t type;
        std::string data;
        std::string text;
    } cases[] = {
        {0x02, "000000" + hex("1G1JC5444R7252367"), "1G1JC5444R7252367"},
        {0x02, hex("7654321Z00ZZZ1FVW"), "WVF1ZZZ00Z1234567"},
        {0x02, hex("654321Z00ZZZ1FVW"), "654321Z00ZZZ1FVW"},
        {0x04, hex("7654321Z00ZZZ1FVW"), "7654321Z00ZZZ1FVW"},
        {0x0A, "0045434D002D456E4", "ECM -En"},
        {0x0A, "41FF", "Aÿ"},
        {0x04, std::string(300, '4'), std::string(100, 'D')},
        {0x06, "1791BC82", "1791BC82"},
        {0x99, std::string(300, 'A'), std::string(100, 'A')},
        {0x20, "00000000", "Not yet implemented"},
        {0x102, "41", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PARAM_DecodeInfoType(InfoType, c.type, c.data), c.text);
    // Another class gives an empty text even for a type number that is known.
    EXPECT_EQ(PARAM_DecodeInfoType(CurrentData, 0x06, "41"), "");
}

TEST_F(Decoding, ShortOrGarbledDataIsReadAsZeros) {
    for (const ParamClass paramClass : {CurrentData, O2TestId, OnBoardTestId, UnitAndScaling}) {
        for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, paramClass); ++index) {
            // The reference is the reading of 41 zero bytes, not the number 0, because an offset
            // may apply: a zero byte for O-05-0 is -40 °C.
            const float zero = PARAM_DecodeValue(paramClass, index, std::string(82, '0')).value;
            // No digits, half a byte, and characters that are not hex. The last set holds 0xFF,
            // which is negative where char is signed and would be a bad table index if used
            // unconverted.
            for (const std::string_view data : {std::string_view(), {"0"}, {"?> \xFF."}}) {
                EXPECT_EQ(PARAM_DecodeValue(paramClass, index, data).value, zero);
                // A reading must show some text even when no data came.
                EXPECT_THAT(PARAM_FormatText(paramClass, index, data), Not(IsEmpty()));
            }
        }
    }
}

// One character for each monitor: '-' off, 'c' complete, 'i' incomplete.
template <class Monitors>
std::string Summary(const Monitors& monitors, bool secondMeansComplete) {
    // One letter for each pair, in the order of the container. The second flag means complete in
    // one status type and incomplete in the other, so the caller says which. It is ignored for a
    // monitor that is off.
    std::string text;
    for (const auto& [on, second] : monitors)
        text += !on ? '-' : second == secondMeansComplete ? 'c' : 'i';
    return text;
}

TEST(MonitorWords, SinceCodesCleared) {
    // 0x81 is the lamp bit plus one code. In the last two bytes 0x65 switches on bits 0, 2, 5 and
    // 6, and 0x04 marks bit 2 as incomplete, which gives c-i--cc-.
    const MonitorStatus status = PARAM_DecodeMonitorStatus(0x81076504);
    EXPECT_TRUE(status.milOn);
    EXPECT_EQ(status.confirmedCodes, 1);
    EXPECT_EQ(Summary(status.continuous, true), "ccc-");
    EXPECT_EQ(Summary(status.nonContinuous, true), "c-i--cc-");

    // 0x7F leaves the lamp bit clear and shows the largest count, 127. In 0xAE the low half
    // switches monitors 1 to 3 on, counted from 0, and the high half marks 1 and 3 as incomplete:
    // -ici.
    const MonitorStatus other = PARAM_DecodeMonitorStatus(0x7FAE0000);
    EXPECT_FALSE(other.milOn);
    EXPECT_EQ(other.confirmedCodes, 127);
    EXPECT_EQ(Summary(other.continuous, true), "-ici");
}

TEST(MonitorWords, ThisDriveCycle) {
    // The last two bytes are read in both layouts, whichever ignition the word reports. 0xB9
    // switches on bits 0, 3, 4, 5 and 7, and 0x94 marks bits 2, 4 and 7 as incomplete. The spark
    // list passes over bit 4, the compression list over bits 2 and 4, so the same bits give seven
    // letters and six.
    const DriveCycleStatus status = PARAM_DecodeDriveCycleStatus(0x0026B994);
    EXPECT_TRUE(status.sparkIgnition);
    EXPECT_EQ(Summary(status.continuous, false), "-ic");
    EXPECT_EQ(Summary(status.spark, false), "c--cc-i");
    EXPECT_EQ(Summary(status.compression, false), "c-cc-i");
    // Bit 3 of the second byte, here 0x08, marks compression ignition. It is clear in the 0x26
    // above.
    EXPECT_FALSE(PARAM_DecodeDriveCycleStatus(0x00080000).sparkIgnition);
}

} // namespace
