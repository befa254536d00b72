// The manufacturer parameters as the parameter database gives them: which table applies, the accessors of its rows,
// and their texts.
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "support/app_fixture.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

namespace {

using enum ParamClass;

// Selects a make, protocol and unit, then asks the parameter database which manufacturer table
// applies and what its rows return. Manufacturer rows are numbered from First, so row n of a table
// has index First + n, and the same index means another parameter once another table applies. Use
// puts the selection in place and Count reads where the table ends. The selection lives outside
// the fixture, so a test that needs another table calls Use again before it asks.
constexpr std::uint32_t First = OEM_FirstParamIndex;

class OemParams : public AppFixture {
protected:
    // OEM_Init runs before and after each test because the selected make and plugged steps are not
    // members of the fixture and would outlast it.
    void SetUp() override {
        OEM_Init();
        OpenLink(adapter);
    }
    void TearDown() override { OEM_Init(); }

    // The order matters: the registry is emptied first, and the unit has to be registered before
    // it can be selected by its header.
    void Use(const char* make, ObdProtocol protocol, std::uint16_t header = 0x10, std::uint32_t kind = 1) {
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
        ECU_AddService(header, kind, ECU_CurrentDataClass);
        ECU_SelectByHeader(header);
        OEM_SelectMake(make);
    }
    // Gives the index one past the last row, not the number of rows: a table of 15 rows yields
    // First + 15, and no table yields 0.
    static std::uint32_t Count() { return PARAM_Count(PARAM_MakeTable, CurrentData); }

    SerialAdapter adapter;
};

TEST_F(OemParams, TheTableThatAppliesByMakeProtocolAndKind) {
    // Make, protocol and kind decide together. Fiat has 15 rows for kinds 0 and 1 on protocols 7
    // and 9 but four for kind 2, and Renault on protocol 6 goes from 62 rows to 8 with kind 2.
    const struct {
        const char* make;
        ObdProtocol protocol;
        std::uint32_t kind;
        std::uint32_t count;
    } cases[] = {
        {"Fiat", 7, 1, First + 15},
        {"Alfa Romeo", 9, 1, First + 15},
        {"Lancia", 7, 0, First + 15},
        {"Fiat", 9, 2, First + 4},
        {"Fiat", 6, 1, 0},
        {"Fiat", 8, 2, 0},
        {"Fiat", 7, 3, 0},
        {"Ford", 7, 1, 0},
        {"Other / Generic", 9, 1, 0},
        {"Renault", 6, 1, First + 62},
        {"Dacia", 6, 2, First + 8},
        {"Renault", 4, 1, First + 27},
        {"Nissan", 6, 1, 0},
        {"Renault", 6, 3, 0},
        {"Renault", 7, 1, 0},
    };
    for (const auto& c : cases) {
        Use(c.make, c.protocol, 0x10, c.kind);
        EXPECT_EQ(Count(), c.count) << c.make << ' ' << c.protocol << ' ' << c.kind;
        EXPECT_EQ(PARAM_Count(PARAM_MakeTable, FreezeFrame), 0u);
        EXPECT_EQ(OEM_ParamEndIndex(O2TestId), 0u);
    }
    // The Renault K-line table needs a silent unit 0x7A.
    Use("Renault", 3);
    ECU_SetSupportBits(0x7A, 1, ECU_CurrentDataClass, 0, "80000000");
    EXPECT_EQ(Count(), 0u);
}

TEST_F(OemParams, EveryAccessorAnswersForTheRowsOfTheTableThatApplies) {
    Use("Fiat", 7);
    // The first and the last of the 15 rows, to cover both ends of the table. The group in a key
    // is not the row number: row 14 carries M-11-0.
    const std::uint32_t mileage = First, air = First + 14;
    EXPECT_EQ(PARAM_Key(CurrentData, mileage), "M-01-0");
    EXPECT_EQ(PARAM_Key(CurrentData, air), "M-11-0");
    EXPECT_EQ(PARAM_TextId(CurrentData, mileage), 1317);
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, air)), "Intake air quantity");
    EXPECT_EQ(TR_GetText(PARAM_UnitTextId(CurrentData, mileage)), "km");
    EXPECT_EQ(PARAM_UnitTextId(CurrentData, air), UNIT_NoText);
    EXPECT_EQ(PARAM_RequestService(CurrentData, mileage), 0x22);
    EXPECT_EQ(PARAM_RequestService(FreezeFrame, mileage), 0x22) << "whatever the class";
    EXPECT_EQ(PARAM_RequestPid(CurrentData, air), (std::vector<std::uint8_t>{0x19, 0x3C}));
    // The address of the selected unit, 0x10, sits between 18DA and the tester address F1; unit
    // 0x28 gives 0x18DA28F1 further down.
    EXPECT_EQ(PARAM_RequestHeader(CurrentData, mileage), 0x18DA10F1u);
    EXPECT_EQ(PARAM_Kind(CurrentData, mileage), PARAM_KindValue);
    EXPECT_EQ(PARAM_DataLength(CurrentData, mileage), 3);
    EXPECT_EQ(PARAM_ValueCount(CurrentData, mileage), 1);
    EXPECT_TRUE(PARAM_InRange(CurrentData, true, mileage, "FFFFFF"));
    // 0x0186A0 is 100000, and the row counts in tenths, hence 10000.0 with one decimal.
    EXPECT_FLOAT_EQ(PARAM_DecodeValue(CurrentData, mileage, "0186A0").value, 10000.0F);
    EXPECT_EQ(PARAM_DecodeValue(CurrentData, mileage, "0186A0").decimals, 1);

    // Only the current data read their values.
    EXPECT_EQ(PARAM_FormatText(FreezeFrame, mileage, "0186A0"), "");
    EXPECT_EQ(PARAM_DecodeValue(FreezeFrame, mileage, "0186A0").value, 0.0F);

    // The key lookup compares the group digits and the value digit.
    EXPECT_EQ(PARAM_FindByKey(CurrentData, "M-0A-0"), First + 9);
    // The characters at the separator places are not compared. The next three lookups fail because
    // of a value digit without a row, a group that is not in the table, and a key that ends before
    // its value digit.
    EXPECT_EQ(PARAM_FindByKey(CurrentData, "Mx0Ay0"), First + 9);
    EXPECT_EQ(PARAM_FindByKey(CurrentData, "M-01-1"), std::nullopt);
    EXPECT_EQ(PARAM_FindByKey(CurrentData, "M-0D-0"), std::nullopt);
    EXPECT_EQ(PARAM_FindByKey(CurrentData, "M-0A"), std::nullopt);

    // Rows past the table, and every row once no table applies, name nothing.
    for (const std::uint32_t beyond : {First + 15, First + 1000, 0xFFFFFFFFu}) {
        EXPECT_EQ(PARAM_Key(CurrentData, beyond), "");
        EXPECT_EQ(PARAM_TextId(CurrentData, beyond), PARAM_NoText);
        EXPECT_THAT(PARAM_RequestPid(CurrentData, beyond), IsEmpty());
        EXPECT_EQ(PARAM_FormatText(CurrentData, beyond, "0186A0"), "");
        // OEM_GetParamDef counts from the start of the table, so First is taken off. The largest
        // 32-bit index is included so that a bounds check which adds to the index would show its
        // overflow.
        EXPECT_EQ(OEM_GetParamDef(beyond - First), nullptr);
    }
    Use("Fiat", 6);
    EXPECT_EQ(PARAM_Key(CurrentData, mileage), "");
    EXPECT_EQ(PARAM_Kind(CurrentData, mileage), PARAM_KindUnknown);
    EXPECT_EQ(PARAM_FindByKey(CurrentData, "M-01-0"), std::nullopt);
    EXPECT_EQ(PARAM_RequestService(CurrentData, mileage), 0);
}

TEST_F(OemParams, ARowIsListedWhenTheUnitAnsweredItsRequest) {
    Use("Fiat", 7);
    // This is the request of the first row, service 0x22 with 20 01. The row is then listed for
    // unit 0x10 and the current data, but not for another row, unit or class.
    ECU_AddTriple(0x10, 1, 0x22, 0x20, 0x01);
    EXPECT_TRUE(PARAM_IsAvailable(First, 0x10, CurrentData));
    EXPECT_FALSE(PARAM_IsAvailable(First + 1, 0x10, CurrentData));
    EXPECT_FALSE(PARAM_IsAvailable(First, 0x11, CurrentData));
    EXPECT_FALSE(PARAM_IsAvailable(First, 0x10, FreezeFrame));
}

// The texts of the Fiat rows, the same in both unit systems.
TEST_F(OemParams, TheFiatRowsTexts) {
    // Most rows scale the raw number: 04D2 is 1234 and gives 12.34, 00C8 is 200 and gives 8000.
    // M-11-0 halves it and takes off 200, so 0190, which is 400, gives 0.00 and 0000 gives
    // -200.00. Missing digits are filled on the right: 01 is read as 010000, or 65536, and gives
    // 6553.6.
    const struct {
        const char* key;
        std::string digits;
        std::string text;
    } cases[] = {
        {"M-01-0", "0186A0", "10000.0"}, {"M-06-0", "000001", "0.1"},   {"M-02-0", "FF", "255"},
        {"M-05-0", "07", "7"},           {"M-03-0", "04D2", "12.34"},   {"M-04-0", "00C8", "8000"},
        {"M-07-0", "0080", "100.01"},    {"M-08-0", "0C80", "800.00"},  {"M-09-0", "6590", "13.000"},
        {"M-0C-0", "2710", "5.000"},     {"M-0F-0", "0FA0", "200.00"},  {"M-10-0", "0001", "0.05"},
        {"M-11-0", "0190", "0.00"},      {"M-11-0", "0000", "-200.00"}, {"M-11-0", "FFFF", "32567.50"},
        {"M-01-0", "01", "6553.6"},      {"M-08-0", "", "0.00"}, // digits that are missing count as zeros
    };
    Use("Fiat", 7);
    for (const bool imperial : {false, true}) {
        PREFS_SetUnit(imperial ? 1 : 0);
        for (const auto& c : cases)
            EXPECT_EQ(PARAM_FormatText(CurrentData, *PARAM_FindByKey(CurrentData, c.key), c.digits), c.text) << c.key;
    }
    // The unit preference is put back because it outlives the loop and would otherwise stay
    // imperial.
    PREFS_SetUnit(0);

    // The raw value is multiplied by about 0.007813: 3200 is 12800 and gives 100.01, FFFF is 65535
    // and gives 512.02.
    const std::pair<std::string, std::string> wheels[] = {{"0000", "0.00"}, {"3200", "100.01"}, {"FFFF", "512.02"}};
    Use("Fiat", 9, 0x28, 2);
    for (const auto& [digits, text] : wheels)
        EXPECT_EQ(PARAM_FormatText(CurrentData, First + 3, digits), text);
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, First + 3)), "Speed of rear right wheel");
    EXPECT_EQ(PARAM_RequestHeader(CurrentData, First), 0x18DA28F1u);
    EXPECT_EQ(TR_GetText(PARAM_UnitTextId(CurrentData, First)), "km/h");
}

// While a second unit is discovered its table applies, though the engine stays selected; also after a stop.
TEST_F(OemParams, TheDiscoveredUnitsTableAppliesWhileItIsDiscovered) {
    Use("Fiat", 7);
    // Replaces the open procedure of the second unit by a plain wait, so that the discovery is
    // still running when the table is looked at after ten ticks.
    OEM_Plug(OemProcedure::FiatEcu2Open, OEM_Steps({OEM_Wait(1000)}));
    SM_Context caller;
    // State 1 starts the discovery of kind 2 on entry and steps it until it is done. The cancel
    // row leaves for state 2 through SM_ActionDone, not through OEM_DiscoveryStep, so the engine's
    // table has to return after a stop as well as after a normal end.
    const SM_Table table{{0, {{SM_Any, SM_ActionDone, 1}}},
                         {1,
                          {{EV_Cancelled, SM_ActionDone, 2},
                           {SM_Entry, std::bind_front(OEM_DiscoveryStart, 2)},
                           {SM_Any, OEM_DiscoveryStep, 2}}},
                         {2, {}}};
    afterEachTick.push_back([&] { SM_Step(caller); });
    for (const bool stopped : {false, true}) {
        SM_Start(caller, table);
        RunTicks(10);
        EXPECT_EQ(Count(), First + 4);
        EXPECT_EQ(PARAM_FindByKey(CurrentData, "M-04-0"), First + 3);
        // The table follows the unit being discovered while the selection stays on 0x10, so the
        // two may differ during a discovery.
        EXPECT_EQ(ECU_CurrentHeader(), 0x10);
        if (stopped)
            EVQ_Post(EV_Cancelled);
        ASSERT_TRUE(RunUntil([&] { return caller.state == 2; }));
        EXPECT_EQ(Count(), First + 15) << (stopped ? "after a stop" : "after the end");
    }
}

} // namespace
