// The makes, the choice of a procedure, the unit names and the results.
#include "core/session_log.h"
#include "core/translation.h"
#include "support/core_fixture.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

#include <algorithm>

namespace {

using enum OemProcedure;
using enum OemPurpose;
using Numbers = std::vector<std::uint32_t>;

class OemTables : public CoreFixture {
protected:
    // The choice of a procedure depends on the registered units, so none may be left over from
    // another test.
    OemTables() { ECU_ResetAll(); }
    void SetUp() override { OEM_Init(); }
    void TearDown() override { OEM_Init(); }
};

TEST_F(OemTables, TheSixtyMakes) {
    std::string names;
    // The loop goes one past the last index on purpose: that name is empty and gives the second
    // comma at the end of the list.
    for (VehicleMake make = 0; make <= OEM_MakeCount; ++make)
        names += OEM_MakeNameByIndex(make) + ',';
    // The order matters, because the tables below name the makes by index. With ten names to a
    // line, make 47 is the eighth name of the fifth line.
    EXPECT_EQ(names, "Other / Generic,Alfa Romeo,Acura,Aston Martin,Audi,BMW,Buick,Cadillac,Caterham,Chevrolet,"
                     "Chrysler,Citroen,Dacia,Daewoo,Daihatsu,Dodge,Ferrari,Fiat,Ford,GMC,"
                     "Great Wall,Holden,Honda,Hyundai,Infiniti,Isuzu,Iveco,Jaguar,Jeep,Kia,"
                     "Lada,Lamborghini,Lancia,Land Rover,Lexus,Lincoln,Lotus,Maserati,Mazda,Mercedes,"
                     "Mini,Mitsubishi,Nissan,Opel,Peugeot,Pontiac,Porsche,Renault,Rover,Saab,"
                     "Seat,Skoda,Smart,Ssangyong,Subaru,Suzuki,Toyota,Vauxhall,Volkswagen,Volvo,,");
}

TEST_F(OemTables, EveryMakeIsSelectedByItsNameInEveryLanguage) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        TR_SetLanguage(language.code);
        for (VehicleMake make = 0; make < OEM_MakeCount; ++make) {
            OEM_SelectMake(OEM_MakeNameByIndex(make));
            EXPECT_EQ(OEM_Make(), make) << language.code;
            // The generic make is the only one with the code 0.
            EXPECT_EQ(OEM_MakeCode() != 0, make != 0);
        }
    }
    for (const char* unknown : {"ford", "Trabant", ""}) {
        // A known make is selected first, so that an unknown name is seen to fall back to the
        // generic make and not merely to leave the old one. "ford" shows that the case of the
        // letters counts.
        OEM_SelectMake("Ford");
        OEM_SelectMake(unknown);
        EXPECT_EQ(OEM_Make(), OEM_GenericMake) << unknown;
    }
}

// One row of the expected choice. The rows are tried in order and the first that fits and lists
// the purpose decides, so special rows must stand before general ones.
struct Expected {
    // Kind 0 is looked up as kind 1.
    std::uint32_t kind;
    Numbers makes;     // empty: every make that no earlier row has for that purpose
    Numbers protocols; // empty: all
    // A purpose mapped to nullopt means "no procedure" and ends the search. The Fiat makes on
    // protocol 6 thus get nothing for OpenEcu, where a missing entry would let the last row of
    // kind 1 give them GenericOpen.
    std::map<OemPurpose, std::optional<OemProcedure>> procedures;
    // Left empty, the row holds whether or not unit 7A has a PID.
    std::optional<bool> unit7AAnswers{};
};

const Numbers Fiat{1, 17, 32}, Renault{12, 42, 47}, RenaultSuzuki{12, 42, 47, 55}, Chrysler{10, 15, 28};
// Together with 6 to 9 these make up the eleven protocol values, 0 to 10, that the test goes
// through.
const Numbers NotCan{0, 1, 2, 3, 4, 5, 10};

// clang-format off
const Expected Choices[] = {
    {1, {5}, {}, {{ProtocolSearch, BmwProtocolSearch}}},
    {1, {5}, {6}, {{ReadDtc, BmwReadDtc}, {ClearDtc, BmwClearDtc}}},
    {1, {5, 40}, {}, {{Discovery, BmwDiscovery}}},
    {1, {34, 56}, {}, {{ProtocolSearch, ToyotaProtocolSearch}}},
    {1, Fiat, {3, 4, 5}, {{ReadDtc, FiatKwpReadDtc}, {ClearDtc, FiatKwpClearDtc}}},
    {1, Fiat, {7, 9}, {{OpenEcu, FiatCanOpen}, {ReadDtc, FiatCanReadDtc}, {ClearDtc, FiatCanClearDtc},
                       {ParamScan, FiatCanParamScan}, {Ident, FiatCanIdent}}},
    {1, Fiat, {}, {{OpenEcu, std::nullopt}}},
    {1, Fiat, NotCan, {{Discovery, FiatKwpDiscovery}}},
    {1, Fiat, {7}, {{Discovery, FiatCanReadDtc}}},
    {1, {4, 50, 51, 58}, {6}, {{ReadDtc, VolkswagenCanReadDtc}, {ClearDtc, VolkswagenCanClearDtc},
                               {Ident, VolkswagenCanIdent}, {Discovery, VolkswagenCanReadDtc}}},
    {1, {6, 7, 23, 27, 29, 37, 41, 48, 49, 59}, {}, {{ReadDtc, KwpUdsReadDtc}, {ClearDtc, KwpUdsClearDtc}}},
    {1, Chrysler, {1, 2, 6, 7, 8, 9}, {{ReadDtc, KwpUdsReadDtc}, {ClearDtc, KwpUdsClearDtc}}},
    {1, Chrysler, {3, 4, 5}, {{ReadDtc, ChryslerKwpReadDtc}, {ClearDtc, ChryslerKwpClearDtc}}},
    {1, {9, 43, 57}, NotCan, {{ReadDtc, OpelKwpReadDtc}, {ClearDtc, OpelKwpClearDtc}, {Ident, OpelKwpIdent}}},
    {1, {9, 19, 43, 57}, NotCan, {{Discovery, OpelKwpDiscovery}}},
    {1, {9, 19, 43, 57}, {6, 7, 8, 9}, {{Discovery, OpelCanDiscovery}}},
    {1, {11, 44}, {6, 7, 8, 9}, {{Discovery, PeugeotCanDiscovery}}},
    {1, {18}, {6}, {{ReadDtc, FordCanReadDtc}, {ClearDtc, FordCanClearDtc}, {Discovery, FordCanDiscovery}}},
    {1, Renault, {}, {{ProtocolSearch, RenaultProtocolSearch}}},
    {1, Renault, {3, 4}, {{Discovery, RenaultKwpDiscovery}}},
    {1, Renault, {5}, {{Discovery, RenaultKwp5Discovery}}},
    {1, Renault, {6}, {{Discovery, RenaultCanDiscovery}}},
    {1, {12, 47}, {6}, {{ParamScan, RenaultCanParamScan}}},
    {1, RenaultSuzuki, {3, 4}, {{ReadDtc, RenaultKwpReadDtc}, {ClearDtc, RenaultKwpClearDtc},
                                {Ident, RenaultKwpIdent}}, false},
    {1, RenaultSuzuki, {5}, {{ReadDtc, RenaultKwp5ReadDtc}, {ClearDtc, RenaultKwp5ClearDtc}}, false},
    {1, RenaultSuzuki, {3, 4, 5}, {{ReadDtc, RenaultObdKwpReadDtc}, {ClearDtc, RenaultObdKwpClearDtc}}, true},
    {1, RenaultSuzuki, {6}, {{ReadDtc, RenaultCanReadDtc}, {ClearDtc, RenaultCanClearDtc}, {Ident, RenaultCanIdent}}},
    {1, {}, {}, {{ProtocolSearch, GenericProtocolSearch}, {ProtocolSearch2, GenericProtocolSearch2},
                 {OpenEcu, GenericOpen}}},
    {2, Fiat, {7, 9}, {{OpenEcu, FiatEcu2Open}, {ProtocolSearch, FiatEcu2Open}, {ReadDtc, FiatEcu2ReadDtc},
                       {ClearDtc, FiatEcu2ClearDtc}, {ParamScan, FiatEcu2ParamScan}, {Ident, FiatEcu2Ident}}},
    {2, Renault, {6}, {{OpenEcu, RenaultEcu2Open}, {ProtocolSearch, RenaultEcu2Open}, {ReadDtc, RenaultEcu2ReadDtc},
                       {ClearDtc, RenaultEcu2ClearDtc}, {ParamScan, RenaultEcu2ParamScan}, {Ident, RenaultEcu2Ident}}},
    {2, {18}, {6, 8}, {{OpenEcu, FordEcu2Open}, {ProtocolSearch, FordEcu2Open}, {ReadDtc, FordEcu2ReadDtc},
                       {ClearDtc, FordEcu2ClearDtc}}},
    {3, Renault, {6}, {{OpenEcu, RenaultEcu3Open}, {ProtocolSearch, RenaultEcu3Open}, {ReadDtc, RenaultEcu3ReadDtc},
                       {ClearDtc, RenaultEcu3ClearDtc}, {ParamScan, RenaultEcu3ParamScan}, {Ident, RenaultEcu3Ident}}},
};
// clang-format on

std::optional<OemProcedure> ExpectedChoice(OemPurpose purpose, std::uint32_t kind, VehicleMake make,
                                           ObdProtocol protocol, bool answers) {
    const auto holds = [](const Numbers& set, std::uint32_t n) { return set.empty() || std::ranges::count(set, n); };
    for (const Expected& row : Choices) {
        // For make 47 on protocol 3, ReadDtc gives RenaultKwpReadDtc while unit 7A has no PID and
        // RenaultObdKwpReadDtc once it has one. Ident is listed only in the first of these rows,
        // so with a PID the search runs through to nullopt. So does every search for kind 4, which
        // has no row.
        if (row.kind == std::max(kind, 1u) && holds(row.makes, make) && holds(row.protocols, protocol) &&
            row.procedures.contains(purpose) && row.unit7AAnswers.value_or(answers) == answers)
            return row.procedures.at(purpose);
    }
    return std::nullopt;
}

TEST_F(OemTables, TheChoiceForEveryKindMakeAndProtocol) {
    ECU_AddService(0x7A, 1, ECU_CurrentDataClass); // registered, but without a PID
    // The pass without an answer has to come first, because the support bits set at the end of the
    // loop body stay for the next pass.
    for (const bool answers : {false, true}) {
        for (const auto purpose :
             {ProtocolSearch, ProtocolSearch2, OpenEcu, ReadDtc, ClearDtc, ParamScan, Ident, Discovery}) {
            for (std::uint32_t n = 0; n < 5 * 11 * OEM_MakeCount; ++n) {
                // Splits one counter into all combinations of 5 kinds, 11 protocols and the makes.
                // For n = 2617 the kind is 2617 % 5 = 2; 2617 / 5 = 523 gives protocol 523 % 11 =
                // 6 and make 523 / 11 = 47.
                const std::uint32_t kind = n % 5, protocol = n / 5 % 11, make = n / 5 / 11;
                // ASSERT stops at the first difference, since one wrong row could otherwise fail
                // hundreds of combinations.
                ASSERT_EQ(OEM_ChooseProcedure(purpose, kind, make, protocol),
                          ExpectedChoice(purpose, kind, make, protocol, answers))
                    << "purpose " << int(purpose) << " kind " << kind << " make " << make << " protocol " << protocol;
            }
        }
        ECU_SetSupportBits(0x7A, 1, ECU_CurrentDataClass, 0, "80000000");
    }
}

TEST_F(OemTables, TheMakesNameForAUnitComesBeforeTheGenericOne) {
    OEM_SelectMake("Ford");
    EXPECT_EQ(ECU_Name(0x7E9, 6), "Transmission") << "without a name function";

    const std::map<OemNames, std::string> groups{
        {OemNames::Peugeot, "P"}, {OemNames::Renault, "R"}, {OemNames::Ford, "F"}, {OemNames::Toyota, "T"}};
    for (const auto& group : groups) {
        // The group is captured by copy, because the functions stay plugged until TearDown, when
        // the map of this test is already gone.
        OEM_Plug(group.first, [group](std::uint16_t header, ObdProtocol protocol) {
            // An empty name means that the make has none for this unit, and the generic name is
            // used. That is why 7E8 stays "Engine" below for every make.
            return header == 0x7E9 && protocol == 6 ? group.second : "";
        });
    }
    std::string named;
    for (VehicleMake make = 0; make < OEM_MakeCount; ++make) {
        OEM_SelectMake(OEM_MakeNameByIndex(make));
        EXPECT_EQ(ECU_Name(0x7E8, 6), "Engine");
        if (ECU_Name(0x7E9, 6) != "Transmission")
            named += ECU_Name(0x7E9, 6) + std::to_string(make) + ' ';
    }
    // Each entry is the letter of the name group and the index of the make. Makes not listed have
    // no group and kept "Transmission".
    EXPECT_EQ(named, "P11 R12 F18 T34 R42 P44 R47 R55 T56 ");
}

TEST_F(OemTables, IdentificationItemsAreBounded) {
    // With no item to append to, the text is dropped and no item is made for it.
    OEM_AppendEcuInfo("lost");
    EXPECT_EQ(OEM_GetEcuInfo(0), std::nullopt);

    // The explicit length keeps the three zero bytes in the string. They must be cut when the item
    // is stored, or the appended text would follow them and the value would not be "VF1 / 2".
    OEM_AddEcuInfo("M-01", std::string("VF1\0\0\0", 6));
    OEM_AppendEcuInfo(" / 2");
    OEM_AddEcuInfo("M-02", std::string(98, 'x'));
    // The limit is 99 characters, not bytes: 98 letters leave room for one "é", which makes 100
    // bytes, and the second is dropped whole. The 200 letters of the next item are cut to 99.
    OEM_AppendEcuInfo("éé");
    OEM_AddEcuInfo("M-03", std::string(200, 'y'));
    // Eight more after the first three would make eleven items. The list holds ten, so the last
    // call is ignored and the item at index 9 has the value "10".
    for (int i = 4; i <= 11; ++i)
        OEM_AddEcuInfo("M-04", std::to_string(i));

    EXPECT_EQ(OEM_EcuInfoCount(), 10);
    EXPECT_EQ(OEM_GetEcuInfo(0), (OEM_EcuInfoItem{"M-01", "VF1 / 2"}));
    EXPECT_EQ(OEM_GetEcuInfo(1)->value, std::string(98, 'x') + "é");
    EXPECT_EQ(OEM_GetEcuInfo(2)->value, std::string(99, 'y'));
    EXPECT_EQ(OEM_GetEcuInfo(9)->value, "10");
    EXPECT_EQ(OEM_GetEcuInfo(10), std::nullopt);
}

// The number in a key is hexadecimal, so M-0F is followed by M-10. An unknown or incomplete key
// leads to an empty text.
TEST_F(OemTables, CaptionsOfTheIdentificationItems) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"M-01", "Vehicle Identification Number"}, {"M-02", "Engine Type/Code"}, {"M-0E", "Hardware version"},
        {"M-0F", "Program Number"}, {"M-10", "Software version"}, {"M-11", "Cylinder #1 injector code"},
        {"M-16", "Drawing number"}, {"M-17", "Hardware number"}, {"M-18", "Software number"},
        {"M-19", "Homologation number"}, {"M-1B", "Protocol"}, {"M-1C", "Design OBD requirements"},
        {"M-00", ""}, {"M-1D", ""}, {"O-01", ""}, {"M", ""}, {"", ""},
    };
    // clang-format on
    for (const auto& [key, caption] : cases)
        EXPECT_EQ(TR_GetText(OEM_EcuInfoTextId(key)), caption) << key;
}

TEST_F(OemTables, TheLoggedCodesAreTheCompleteAnnouncedOnes) {
    ASSERT_TRUE(LOG_Open(false));
    // The first byte announces the number of codes, and three bytes follow for each, of which the
    // first two are logged. "02 0133E0 042060" gives 0133 and 0420; with 01 in front only 0133
    // counts. With 03 in front and the last byte missing, 0420 is incomplete and left out.
    for (const char* data : {"020133E0042060", "010133E0042060", "030133E00420", "00", ""})
        OEM_LogDtcRecord(0x10, data);
    // The 0x10 passed in is logged in decimal, as 16. A record is written even when there is no
    // code to list.
    EXPECT_THAT(ReadLines(LOG_GetFileName()),
                ElementsAre("<YC,3,16,01330420>", "<YC,3,16,0133>", "<YC,3,16,0133>", "<YC,3,16,>", "<YC,3,16,>"));
}

} // namespace
