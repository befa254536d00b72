// The Renault group's engine rows: their text formats, and each row through the parameter database, as digits of a
// reply to text, value and unit in both unit systems.
#include "core/settings_store.h"
#include "core/translation.h"
#include "support/app_fixture.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"
#include "vehicle/renault_param_rows.h"

#include <set>

namespace {

using enum ParamClass;

// Checks the manufacturer rows on two levels: the format functions directly, from digits to text,
// and then whole rows through the parameter database, from key to text, value, decimals and unit.
// The database offers these rows only for a fitting make, protocol and unit, so each row test
// calls UseCan or UseKLine before it looks up a key. The rows start at First and follow the table,
// which makes First + 62 the count for CAN and First + 27 for the K-line.
constexpr std::uint32_t First = OEM_FirstParamIndex;

class RenaultParams : public AppFixture {
protected:
    void SetUp() override {
        OEM_Init();
        OpenLink(adapter);
    }
    // ExpectRows leaves the unit preference on imperial, and the preference outlives the fixture,
    // so it is set back here for the tests that follow.
    void TearDown() override {
        PREFS_SetUnit(0);
        OEM_Init();
    }

    // The engine on CAN, or unit 0x7A on the K-line with no standard PID.
    void UseCan() { Use(6, 0x7E8); }
    void UseKLine() { Use(4, 0x7A); }
    void Use(ObdProtocol protocol, std::uint16_t header) {
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
        // This registers the unit without any support bits. For 0x7A that is a condition and not a
        // shortcut: with a standard PID its manufacturer table is empty.
        ECU_AddService(header, 1, ECU_CurrentDataClass);
        ECU_SelectByHeader(header);
        OEM_SelectMake("Renault");
    }
    static std::uint32_t Item(const char* key) {
        const auto item = PARAM_FindByKey(CurrentData, key);
        // An unknown key is reported as a failure but the test goes on with index 0, as a function
        // that returns a value cannot use ASSERT_TRUE.
        EXPECT_TRUE(item) << key;
        return item.value_or(0);
    }

    SerialAdapter adapter;
};

// Text and value are expected separately because the rows compute them separately; decimals
// belongs to the value and may differ from the places shown in the text.
struct RowCase {
    const char* key;
    std::string data; // of the reply, after the request bytes
    std::string text;
    float value;
    std::uint8_t decimals;
    std::string unit;
};

void ExpectRows(std::initializer_list<RowCase> cases) {
    // Both passes expect the same text, value and unit, so the imperial setting must leave these
    // rows unconverted: 20.0 °C stays 20.0 °C.
    for (const bool imperial : {false, true}) {
        PREFS_SetUnit(imperial ? 1 : 0);
        for (const RowCase& c : cases) {
            SCOPED_TRACE(std::string(c.key) + ' ' + c.data + (imperial ? " imperial" : " metric"));
            const auto item = PARAM_FindByKey(CurrentData, c.key);
            ASSERT_TRUE(item);
            EXPECT_EQ(PARAM_FormatText(CurrentData, *item, c.data), c.text);
            const ParamValue value = PARAM_DecodeValue(CurrentData, *item, c.data);
            EXPECT_NEAR(value.value, c.value, 1e-3);
            EXPECT_EQ(value.decimals, c.decimals);
            EXPECT_EQ(TR_GetText(PARAM_UnitTextId(CurrentData, *item)), c.unit);
        }
    }
}

TEST_F(RenaultParams, TheCanFormats) {
    using enum RenaultCanFormat;
    // Format A takes tenths of a kelvin: 0B72 is 2930, so 293.0 - 273 = 20.0. H reads its first
    // byte and ignores the FF after it. N divides whole numbers by 4, so 07D3, which is 2003,
    // gives 500 and 0003 gives 0. Digits are filled up on the right: "01" in P is read as 010000,
    // which is 65536. The formats with words show a byte outside their own pair as unknown, so 00
    // is valid for R but not for T.
    const struct {
        RenaultCanFormat format;
        std::string digits;
        std::string text;
    } cases[] = {
        {A, "0B72", "20.0"},
        {A, "0000", "-273.0"},
        {B, "0BB8", "3000"},
        {B, "FFFF", "65535"},
        {C, "0B72", "20.00"},
        {D, "04D2", "12.34"},
        {E, "8000", "0.999"},
        {E, "FFFF", "1.999"},
        {F, "1388", "5.000"},
        {G, "0320", "100.0"},
        {H, "05", "5"},
        {H, "05FF", "5"},
        {I, "0C80", "800.00"},
        {J, "03E8", "100.0"},
        {K, "5A", "900"},
        {L, "0064", "53.71"},
        {M, "1388", "5.00"},
        {N, "07D3", "500"},
        {N, "0003", "0"},
        {O, "0064", "5.00"},
        {P, "01E240", "123456"},
        {Q, "0064", "48.80"},
        {R, "00", "Not done"},
        {R, "01", "Done"},
        {R, "07", "Unknown: 0x07"},
        {S, "00", "Deactivated"},
        {S, "01", "Activated"},
        {S, "FE", "Unknown: 0xFE"},
        {T, "01", "Not active"},
        {T, "02", "Active"},
        {T, "00", "Unknown: 0x00"},
        {U, "00", "Released"},
        {U, "01", "Pressed"},
        {U, "02", "Unknown: 0x02"},
        {V, "01", "Released"},
        {V, "02", "Pressed"},
        {V, "00", "Unknown: 0x00"},
        {W, "00", "Not active"},
        {W, "01", "Active"},
        {W, "03", "Unknown: 0x03"},
        {D, "", "0.00"},
        {P, "01", "65536"}, // digits that are missing count as zeros
    };
    for (const auto& c : cases)
        EXPECT_EQ(OEM_RenaultCanText(c.format, c.digits), c.text) << int(c.format) << ' ' << c.digits;
}

TEST_F(RenaultParams, TheKLineFormats) {
    using enum RenaultKwpFormat;
    // Several formats carry an offset and go below zero: F subtracts 100, so 0A gives -90 and FF
    // gives 155, and C starts at -42.0. L falls as the byte rises, from 988 at 10 to 104 at FF. O
    // divides two bytes by 250: 2710 is 10000 and gives 40.
    const struct {
        RenaultKwpFormat format;
        std::string digits;
        std::string text;
    } cases[] = {
        {A, "80", "11.98"},  {A, "00", "8.00"}, {B, "10", "162"}, {C, "64", "23.0"}, {C, "00", "-42.0"},
        {D, "0C80", "3200"}, {E, "05", "5"},    {F, "0A", "-90"}, {F, "FF", "155"},  {G, "0A", "98"},
        {H, "0A", "94"},     {I, "0A", "2"},    {I, "0C", "2"},   {J, "0A", "200"},  {K, "FF", "100"},
        {L, "10", "988"},    {L, "FF", "104"},  {M, "64", "38"},  {N, "64", "14"},   {N, "00", "-24"},
        {O, "2710", "40"},   {O, "", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OEM_RenaultKwpText(c.format, c.digits), c.text) << int(c.format) << ' ' << c.digits;
}

TEST_F(RenaultParams, TheCanRowsInBothUnitSystems) {
    UseCan();
    ASSERT_EQ(PARAM_Count(PARAM_MakeTable, CurrentData), First + 62);
    // For the rows with words, the text judges the whole byte while the value keeps the masked
    // bits alone. M-41-0 shows it: 03 is an unknown state in the text, yet its value is 1, the
    // same as for a valid 01.
    ExpectRows({
        {"M-01-0", "0B72", "20.0", 20.0F, 1, "°C"},
        {"M-03-0", "0B72", "20.00", 20.0F, 1, "°C"}, // two decimals in the text, one in the value
        {"M-02-0", "03F2", "1010", 1010, 0, "bar"},
        {"M-04-0", "0546", "13.50", 13.5F, 2, "Volt"},
        {"M-06-0", "8000", "0.999", 0.99942F, 3, ""},
        {"M-0C-0", "0320", "100.0", 100, 1, "%"},
        {"M-0E-0", "05", "5", 5, 0, "sec"},
        {"M-12-0", "0C80", "800.00", 800, 2, "rpm"},
        {"M-13-0", "03E8", "100.0", 100, 1, "km/h"},
        {"M-16-0", "5A", "900", 900, 0, "mbar"},
        {"M-17-0", "03E8", "100.0", 100, 1, "kg/h"},
        {"M-18-0", "04D2", "12.34", 12.34F, 2, "mg/stroke"},
        {"M-19-0", "0064", "53.71", 53.71F, 2, "mV"},
        {"M-20-0", "1388", "5.00", 5, 3, "Volt"},
        {"M-21-0", "07D3", "500", 500.75F, 0, "rpm"}, // the text divides whole numbers
        {"M-23-0", "0064", "5.00", 5, 2, "%"},
        {"M-24-0", "01E240", "123456", 123456, 0, "km"},
        {"M-26-0", "0000", "-273.00", -273, 1, "°C"},
        {"M-2C-0", "0064", "48.80", 48.802F, 2, "mV"},
        {"M-32-0", "0064", "10.0", 10, 1, "bar"},
        {"M-34-0", "01", "Done", 1, 0, ""},
        {"M-38-0", "00", "Deactivated", 0, 0, ""},
        {"M-3B-0", "02", "Active", 2, 0, ""},
        {"M-3B-0", "07", "Unknown: 0x07", 3, 0, ""}, // the value is masked with 3
        {"M-3C-0", "01", "Pressed", 1, 0, ""},
        {"M-3E-0", "02", "Pressed", 2, 0, ""},
        {"M-3E-0", "00", "Unknown: 0x00", 0, 0, ""},
        {"M-41-0", "03", "Unknown: 0x03", 1, 0, ""},
        {"M-45-0", "01", "Active", 1, 0, ""},
    });
}

TEST_F(RenaultParams, TheKLineRowsInBothUnitSystems) {
    UseKLine();
    ASSERT_EQ(PARAM_Count(PARAM_MakeTable, CurrentData), First + 27);
    // A reply to 21 A2 after its local identifier: engine speed at 7 and 8, manifold pressure 9, throttle 10, the O2
    // voltages 11 and 12, coolant 13, air 14, supply 15, knock 16, torque 17.
    const std::string a2 = "000000000000000C8010800A0A646480057D";
    // Rows of one request share a reply and pick their own bytes, not in the order of their
    // numbers: in M-20 the last byte 0F gives row 0 its 3 and the 0A before it gives row 1 its
    // 200; in M-70 C9 belongs to row 0 and C8 to row 1. In M-40 the bytes 1F40 give 8000 and the
    // single 1F before them 12. In M-60 05DC is 1500 and gives 6.
    ExpectRows({
        {"M-05-0", a2, "3200", 3200, 0, "rpm"},
        {"M-02-0", a2, "162", 162.2F, 0, "mbar"},
        {"M-06-0", a2, "128", 128, 0, ""},
        {"M-09-0", a2, "98", 97.6F, 0, "Volt"},
        {"M-0A-0", a2, "94", 94.1F, 0, "Volt"},
        {"M-03-0", a2, "23.0", 22.74F, 0, "°C"}, // the text and the value have factors of their own
        {"M-04-0", a2, "23.0", 22.74F, 0, "°C"},
        {"M-01-0", a2, "11.98", 11.9808F, 2, "Volt"},
        {"M-07-0", a2, "5", 5, 0, ""},
        {"M-08-0", a2, "25", 150, 0, "Nm"},
        {"M-20-0", "0000000000000000000000000A0F", "3", 3, 0, "bar"},
        {"M-20-1", "0000000000000000000000000A0F", "200", 200, 0, "Watt"},
        {"M-40-0", "000000000000000000000000001F1F4000", "8000", 8000, 0, "rpm"},
        {"M-40-1", "000000000000000000000000001F1F4000", "12", 12.1551F, 0, "%"},
        {"M-50-0", "0000000000000000000000100064", "988", 987.8F, 0, "mbar"},
        {"M-50-2", "0000000000000000000000100064", "38", 38, 0, "°"},
        {"M-50-3", "0000000000000000000000100064", "100", 100, 0, "km/h"}, // the same byte as the knock correction
        {"M-60-0", "000003040A05DC6400000000", "14", 14, 0, "°"},
        {"M-60-1", "000003040A05DC6400000000", "6", 6, 0, "ms"},
        {"M-60-2", "000003040A05DC6400000000", "10", 10, 0, ""},
        {"M-70-1", "000000000000000000000000000000000000C8C9", "200", 200, 0, "Ohm"},
        {"M-70-0", "000000000000000000000000000000000000C8C9", "201", 201, 0, "Ohm"},
    });
}

TEST_F(RenaultParams, TheRowsAreTheCataloguedData) {
    UseCan();
    EXPECT_EQ(PARAM_Key(CurrentData, First), "M-01-0");
    EXPECT_EQ(PARAM_Key(CurrentData, First + 61), "M-45-0");
    EXPECT_EQ(PARAM_RequestPid(CurrentData, Item("M-1D-0")), (std::vector<std::uint8_t>{0x03, 0xF5}));
    EXPECT_EQ(PARAM_RequestService(CurrentData, First), 0x22);
    // A header of 0 sends the request to whichever unit is selected; the K-line rows below name
    // 0x7A instead.
    EXPECT_EQ(PARAM_RequestHeader(CurrentData, First), 0u) << "the selected unit";
    EXPECT_EQ(PARAM_DataLength(CurrentData, Item("M-24-0")), 3);
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, Item("M-19-0"))), "Sensor 1 feed voltage");
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, Item("M-27-0"))), "Air inlet flap relative position");
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, Item("M-37-0"))), "EGR function programmed");
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, Item("M-41-0"))), "Air conditioning authorization");
    // A set drops duplicates, so 62 entries prove that no two CAN rows share a key. With a
    // repeated key, a lookup by key could not tell the two rows apart.
    std::set<std::string> keys;
    for (const ParamDef& row : OEM_RenaultCanParams)
        keys.insert(row.key.data());
    EXPECT_EQ(keys.size(), 62u);
    // The numbering of the keys has holes, so a row's index cannot be worked out from its key:
    // M-45-0 is at First + 61. Rows have to be looked up with PARAM_FindByKey.
    for (const char* gap : {"M-1F-0", "M-30-0", "M-31-0", "M-33-0", "M-3A-0", "M-3F-0", "M-40-0"})
        EXPECT_EQ(PARAM_FindByKey(CurrentData, gap), std::nullopt) << gap;
    // Available once the scan found the identifier answered.
    ECU_AddTriple(0x7E8, 1, 0x22, 0x24, 0x0D);
    EXPECT_TRUE(PARAM_IsAvailable(First, 0x7E8, CurrentData));
    // The second row asks for another identifier, 2009, and stays unavailable: one answered
    // identifier does not open the table as a whole.
    EXPECT_FALSE(PARAM_IsAvailable(First + 1, 0x7E8, CurrentData));

    UseKLine();
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, Item("M-09-0"))), "Upstream O2 sensor voltage");
    EXPECT_EQ(PARAM_RequestHeader(CurrentData, First), 0x7Au);
    EXPECT_EQ(PARAM_RequestService(CurrentData, First), 0x21);
    EXPECT_EQ(PARAM_RequestPid(CurrentData, Item("M-60-4")), std::vector<std::uint8_t>{0xAA});
    EXPECT_EQ(PARAM_ValueCount(CurrentData, Item("M-40-0")), 1);
    EXPECT_EQ(PARAM_ValueCount(CurrentData, Item("M-40-1")), 2);
    EXPECT_EQ(PARAM_ValueCount(CurrentData, Item("M-40-2")), 3);
    EXPECT_EQ(PARAM_ValueCount(CurrentData, Item("M-01-0")), 10);
    EXPECT_EQ(PARAM_DataLength(CurrentData, Item("M-50-0")), 24);
    // Service 21 has identifiers of one byte, so the second one is ECU_NoByte. The triple for A9
    // makes the M-50 row available, while M-60 asks for AA and stays out.
    ECU_AddTriple(0x7A, 1, 0x21, 0xA9, ECU_NoByte);
    EXPECT_TRUE(PARAM_IsAvailable(Item("M-50-3"), 0x7A, CurrentData));
    EXPECT_FALSE(PARAM_IsAvailable(Item("M-60-0"), 0x7A, CurrentData));
    // Nissan has no rows; neither has a unit 0x7A with standard PIDs.
    OEM_SelectMake("Nissan");
    EXPECT_EQ(PARAM_Count(PARAM_MakeTable, CurrentData), 0u);
    OEM_SelectMake("Dacia");
    // The make is already chosen when the unit gets its PID, so the count must follow the registry
    // itself and not a table fixed at the time of the choice.
    ECU_SetSupportBits(0x7A, 1, ECU_CurrentDataClass, 0, "80000000");
    EXPECT_EQ(PARAM_Count(PARAM_MakeTable, CurrentData), 0u);
}

} // namespace
