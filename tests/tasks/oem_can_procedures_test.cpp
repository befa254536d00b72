// The Fiat group's procedures on 29-bit CAN, for the engine unit and the second unit, and the Volkswagen group's, each
// through its entry pair against a scripted adapter: the lines that go out, in order, and what each leaves behind.
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "oem_transcript.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "tasks/oem/replies.h"
#include "vehicle/ecu_registry.h"

namespace {

using enum OemProcedure;
using enum OemPurpose;

constexpr OemCaller Codes = OemCaller::TroubleCodes;

// Adds the starting state to the pair runner. A test calls Use, scripts the replies, runs one
// entry pair through Perform, which returns the lines sent, and then looks at the codes, items,
// results and log.
class OemCanProcedures : public OemPairRun {
protected:
    // A make, a protocol and one selected unit of the generic scan, or a further unit of that kind.
    void Use(const char* make, ObdProtocol protocol, std::uint16_t header, std::uint32_t kind = 1) {
        // The order matters: old units go first, the support bits then make the new unit known,
        // and only a known unit can be selected. Codes and identification items are emptied too,
        // so that a test can call Use again for another make. The log is not: its records add up
        // over a test.
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
        ECU_SetSupportBits(header, kind, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_SelectByHeader(header);
        OEM_SelectMake(make);
        DTC_ClearList(DTCT_Codes());
        OEM_ResetEcuInfo();
    }
};

// ATCP18 gives the top bits of the 29-bit identifier and ATSH the other three bytes, here
// 18DA10F1: to unit 10 from tester F1. The unit answers with the two addresses swapped, 18DAF110.
const std::string FiatPhysical = "ATCP18 ATSHDA10F1";
// 18DB33F1 addresses the functional group instead of one unit. The engine's procedures end on it,
// so that standard requests go out as before.
const std::string FiatFunctional = "ATCP18 ATSHDB33F1";

// The Fiat group's engine unit

TEST_F(OemCanProcedures, TheFiatReadOpensTheExtendedSessionReadsConfirmedCodesLogsThemAndReleasesTheUnit) {
    Use("Fiat", 7, 0x10);
    OBD_SetKeepAlive(1500, "3E00"); // left by a second unit
    // The length 0B is eleven bytes: 59 02 FF, then the records 01 33 00 08 and 04 20 00 08, the
    // first of them split between the frames. The last two zeros are padding. The third line is
    // another unit's refusal.
    adapter.replies["190208"] =
        "18DAF110 10 0B 59 02 FF 01 33 00\r18DAF110 21 08 04 20 00 08 00 00\r18DAF118 03 7F 19 11";
    EXPECT_EQ(Perform(ReadPair()), FiatPhysical + " 1003 190208 " + FiatFunctional);
    EXPECT_EQ(ReadCodes(), (StringList{"P0133", "P0420"}));
    EXPECT_TRUE(OEM_DtcReadResult());
    // 16 is the unit's address 10 and 89 the service 59, both in decimal; the data follows without
    // the service byte and without the padding.
    EXPECT_EQ(Records("JF"), StringList{"<JF,16,89,02FF0133000804200008>"}) << "the refusal is not logged";
    // A tick is 10 ms, so this is three seconds, twice the interval set above: a keep-alive still
    // running would show.
    RunTicks(300);
    EXPECT_EQ(Sent(), "") << "the keep-alive is off";

    // On protocol 7 this read is also the discovery of the generic scan's unit, during the connection.
    DTC_ClearList(DTCT_Codes());
    EXPECT_EQ(Perform(DiscoveryPair(1)), FiatPhysical + " 1003 190208 " + FiatFunctional);
    EXPECT_EQ(ReadCodes(), (StringList{"P0133", "P0420"}));
    // One record from the read and one from the discovery.
    EXPECT_EQ(Records("JF").size(), 2u);

    // No code is still an answer; another unit's is none.
    for (const auto& [reply, answered] :
         {std::pair{"18DAF110 03 59 02 FF", true}, std::pair{"18DAF128 07 59 02 FF 01 33 00 08", false},
          std::pair{"18DAF110 03 7F 19 22", false}}) {
        Use("Alfa Romeo", 9, 0x10);
        adapter.replies["190208"] = reply;
        EXPECT_EQ(Perform(ReadPair()), FiatPhysical + " 1003 190208 " + FiatFunctional);
        EXPECT_THAT(ReadCodes(), IsEmpty()) << reply;
        EXPECT_EQ(OEM_DtcReadResult(), answered) << reply;
    }
}

TEST_F(OemCanProcedures, TheFiatClearTakesTheSelectedUnitsAnswer) {
    const struct {
        std::string reply;
        // Empty means that no usable answer came, which differs from a refusal: that is stored as
        // false with its reason, as 22 from 7F 14 22.
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {"18DAF110 01 54", OEM_ClearResult{true, 0}},
        {"18DAF110 03 7F 14 22", OEM_ClearResult{false, 0x22}},
        {"18DAF110 01 50", std::nullopt}, // another service's answer is no answer to the clear
        {"18DAF128 01 54", std::nullopt}, // the second unit's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Use("Lancia", 7, 0x10);
        adapter.replies["14FFFFFF"] = c.reply;
        // Takes the place of an answered read, so that the clear can be tried without running one
        // first.
        OEM_SetDtcReadResult(true);
        EXPECT_EQ(Perform(ClearPair()), FiatPhysical + " 1003 14FFFFFF " + FiatFunctional);
        EXPECT_EQ(OEM_GetClearResult(), c.result);
    }
}

TEST_F(OemCanProcedures, TheFiatParameterScanOpensTheSessionTwiceFiveSecondsApartThenAsksEveryRowOnce) {
    Use("Fiat", 7, 0x10);
    adapter.replies["222001"] = "18DAF110 06 62 20 01 00 10 00";
    adapter.replies["221000"] = "18DAF110 05 62 10 00 0C 80";
    adapter.replies["221002"] = "18DAF128 05 62 10 02 00 80"; // not the engine's
    adapter.replies["221004"] = "18DAF110 03 7F 22 31";
    // Started without waiting for its end, since the pause between the two openings has to be
    // looked at while it lasts.
    caller.Run(ScanPair(1));
    ASSERT_TRUE(RunUntil([this] { return adapter.commands.size() == 3; }));
    // 495 ticks are 4.95 seconds, just short of the second opening; the three lines of the first
    // are still the only ones.
    RunTicks(495);
    EXPECT_EQ(Sent(), FiatPhysical + " 1003") << "five seconds before the second opening";
    ASSERT_TRUE(RunUntil([this] { return !caller.Busy(); }));
    // Drops what the rest of the first run sent, so that the comparison below sees the second run
    // alone.
    adapter.commands.clear();
    // The second run shows the whole scan from its start: each start begins at the first row again.
    const std::string rows = "222001 222004 222006 222005 222003 222002 221002 221000 221004 221951 221952 221953 "
                             "221947 221946 22193C";
    EXPECT_EQ(Perform(ScanPair(1)), FiatPhysical + " 1003 " + FiatPhysical + " 1003 " + rows + " " + FiatFunctional);
    std::vector<bool> listed;
    // Items are numbered in the order in which the rows are asked: 222001 is the first and 221000
    // the eighth, listed[7].
    for (std::uint32_t item = OEM_FirstParamIndex; item < OEM_FirstParamIndex + 15; ++item)
        listed.push_back(PARAM_IsAvailable(item, 0x10, ParamClass::CurrentData));
    // Two of the four scripted replies count. 221002 was answered by unit 28 and 221004 was
    // refused; the eleven other rows have no reply. None of these may be listed.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), true), 2);
    EXPECT_TRUE(listed[0]) << "M-01-0";
    EXPECT_TRUE(listed[7]) << "M-08-0";
}

TEST_F(OemCanProcedures, TheFiatIdentificationReadsSevenIdentifiersAndNamesEachItem) {
    Use("Fiat", 7, 0x10);
    adapter.replies["22F1A5"] = "18DAF110 05 62 F1 A5 01 02";
    adapter.replies["22F187"] = "18DAF110 07 62 F1 87 35 31 32 33";
    adapter.replies["22F192"] = "18DAF110 03 7F 22 31";
    adapter.replies["22F193"] = "18DAF110 04 62 F1 93 0A";
    // Eleven bytes: 62 F1 94 and eight characters, 31 and seven times 30, which give 10000000. The
    // two zeros at the end lie beyond the length and must not reach the text.
    adapter.replies["22F194"] = "18DAF110 10 0B 62 F1 94 31 30 30\r18DAF110 21 30 30 30 30 30 00 00";
    adapter.replies["22F195"] = "18DAF128 05 62 F1 95 11 22"; // the second unit's
    // An answer that holds no value. It still makes an item, with nothing after the equals sign,
    // while a refusal makes none.
    adapter.replies["22F196"] = "18DAF110 03 62 F1 96";
    EXPECT_EQ(Perform(IdentPair()),
              FiatPhysical + " 22F1A5 22F187 22F192 22F193 22F194 22F195 22F196 " + FiatFunctional);
    // Seven requests leave five items: F192 was refused and F195 answered by another unit. F1A5
    // and F193 are kept as hex digits, while F187, 35 31 32 33, is turned into the text 5123.
    EXPECT_EQ(Items(), (StringList{"M-15=0102", "M-16=5123", "M-0E=0A", "M-18=10000000", "M-19="}));
    StringList captions;
    for (std::uint8_t i = 0; i < OEM_EcuInfoCount(); ++i)
        captions.push_back(TR_GetText(OEM_EcuInfoTextId(OEM_GetEcuInfo(i)->key)));
    EXPECT_EQ(captions, (StringList{"ECU ISO Code", "Drawing number", "Hardware version", "Software number",
                                    "Homologation number"}));
    // Identification marks the engine with function 8, which the silent run further down expects
    // to be absent.
    EXPECT_TRUE(ECU_HasFunction(0x10, 8));
    EXPECT_EQ(ECU_Count(), 1) << "the second unit is not registered by the engine's identification";
}

// The second unit

TEST_F(OemCanProcedures, OpeningTheSecondUnitKeepsItAwakeUntilTheEngineIsOpenedAgain) {
    Use("Fiat", 9, 0x28, 2);
    EXPECT_EQ(Perform(OpenPair()), "ATCP18 ATSHDA28F1");
    // The quiet time runs from the last line sent, and part of it passes before Perform returns.
    // So 110 more ticks are still short of 1.5 s, while 30 further ones go past it.
    RunTicks(110);
    EXPECT_EQ(Sent(), "") << "1.5 s of a quiet link first";
    RunTicks(30);
    EXPECT_EQ(Sent(), "3E00");
    // One full interval gives exactly one more line; a second 3E00 would show in the text
    // returned.
    RunTicks(150);
    EXPECT_EQ(Sent(), "3E00");
    // A request in between puts the next one off.
    adapter.replies["190208"] = "18DAF128 03 59 02 FF";
    // The request goes out alone. Opening the unit has already set its header, so its other
    // procedures send no setup and restore nothing afterwards.
    EXPECT_EQ(Perform(ReadPair()), "190208");
    RunTicks(110);
    EXPECT_EQ(Sent(), "");
    RunTicks(30);
    EXPECT_EQ(Sent(), "3E00");

    // Opening the engine has to do two things: bring the functional header back and stop the
    // keep-alive. 400 ticks are four seconds, more than two intervals.
    Use("Fiat", 9, 0x10);
    EXPECT_EQ(Perform(OpenPair()), FiatFunctional);
    RunTicks(400);
    EXPECT_EQ(Sent(), "");
}

TEST_F(OemCanProcedures, TheSecondUnitsReadRegistersItAndTakesOnlyItsOwnAnswer) {
    Use("Fiat", 7, 0x28, 2);
    ECU_ResetAll(); // as in its discovery: only the engine is known
    ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_SelectByHeader(0x10);
    ECU_SetSupportBits(0x28, 2, ECU_CurrentDataClass, 0x00, "00000000");
    ECU_SelectByHeader(0x28);
    // Both units answer the one request. The engine's P0420 comes first and has to be passed over
    // for P0133 from unit 28.
    adapter.replies["190208"] = "18DAF110 07 59 02 FF 04 20 00 08\r18DAF128 07 59 02 FF 01 33 00 08";
    EXPECT_EQ(Perform(ReadPair()), "190208");
    EXPECT_EQ(ReadCodes(), StringList{"P0133"});
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_TRUE(ECU_HasFunction(0x28, 2));

    Use("Fiat", 7, 0x28, 2);
    // With the engine's answer alone, the read counts as unanswered, not as a read without codes.
    adapter.replies["190208"] = "18DAF110 07 59 02 FF 04 20 00 08";
    Perform(ReadPair());
    EXPECT_THAT(ReadCodes(), IsEmpty());
    EXPECT_FALSE(OEM_DtcReadResult());

    const struct {
        std::string reply;
        std::optional<OEM_ClearResult> result;
    } clears[] = {
        {"18DAF128 01 54", OEM_ClearResult{true, 0}},
        {"18DAF128 03 7F 14 31", OEM_ClearResult{false, 0x31}},
        {"18DAF128 01 44", std::nullopt}, // another service's answer is no answer to the clear
        {"18DAF110 01 54", std::nullopt},
    };
    for (const auto& c : clears) {
        Use("Fiat", 7, 0x28, 2);
        adapter.replies["14FFFFFF"] = c.reply;
        // Set again in every pass, so that no case depends on the read result left by the one
        // before.
        OEM_SetDtcReadResult(true);
        EXPECT_EQ(Perform(ClearPair()), "14FFFFFF");
        EXPECT_EQ(OEM_GetClearResult(), c.result) << c.reply;
    }
}

TEST_F(OemCanProcedures, TheFiatDiscoveryOfTheSecondUnitOpensReadsScansAndIdentifiesIt) {
    Use("Fiat", 7, 0x10);
    // The replies all come from unit 28 although the engine is the selected unit: the discovery
    // has to take them by the address it asked, not by the selection.
    adapter.replies["190208"] = "18DAF128 07 59 02 FF 01 33 00 08";
    adapter.replies["220881"] = "18DAF128 05 62 08 81 32 00";
    adapter.replies["220883"] = "18DAF128 05 62 08 83 32 00";
    adapter.replies["22F187"] = "18DAF128 07 62 F1 87 35 31 32 33";
    // One opening serves the read, the four rows and the seven identifiers. No functional header
    // follows at the end, because the unit stays open.
    EXPECT_EQ(Perform(DiscoveryPair(2)), "ATCP18 ATSHDA28F1 190208 220880 220881 220882 220883 22F1A5 22F187 22F192 "
                                         "22F193 22F194 22F195 22F196");
    ASSERT_TRUE(ECU_IsRegistered(0x28));
    EXPECT_EQ(ECU_Kind(ECU_Find(0x28)), 2u);
    EXPECT_EQ(ECU_CurrentHeader(), 0x10) << "the engine stays selected";
    EXPECT_EQ(ReadCodes(), StringList{"P0133"});
    EXPECT_EQ(Items(), StringList{"M-16=5123"});
    EXPECT_TRUE(ECU_HasFunction(0x28, 8));
    // Its table is the second unit's: front right and rear right wheels.
    ECU_SelectByHeader(0x28);
    // The numbering starts again with this unit's own table: item 0 is 220880, unanswered, while
    // items 1 and 3 are 220881 and 220883, which were answered.
    EXPECT_FALSE(PARAM_IsAvailable(OEM_FirstParamIndex, 0x28, ParamClass::CurrentData));
    EXPECT_TRUE(PARAM_IsAvailable(OEM_FirstParamIndex + 1, 0x28, ParamClass::CurrentData));
    EXPECT_TRUE(PARAM_IsAvailable(OEM_FirstParamIndex + 3, 0x28, ParamClass::CurrentData));
    RunTicks(150);
    EXPECT_EQ(Sent(), "3E00") << "the unit is kept awake after its discovery";
}

// The Volkswagen group

const std::string VwSetup = "ATPBC001 ATSH200 ATSPB 01C00010000301 ATSP6 ATSH7E0";
// ATWS is a warm start and puts the adapter's settings back to their defaults, so echo, line
// feeds, spaces, headers and the protocol have to be set again after it.
const std::string VwRestore = "ATPC ATWS ATE0 ATL0 ATS0 ATH1 ATSP6 0100 0100";

TEST_F(OemCanProcedures, TheVolkswagenReadWakesTheUnitReadsItsCodesLogsThemAndRestoresTheAdapter) {
    for (const char* make : {"Volkswagen", "Audi", "Seat", "Skoda"}) {
        Use(make, 6, 0x7E8);
        // Answers the 0100 requests with which the restore ends.
        adapter.replies["0100"] = "7E8 06 41 00 BE 3E B8 13";
        // Eleven bytes again, 0B: 59 02 FF and two records of four bytes, 01 33 00 2F and 04 20 00
        // 08. The last byte differs between them, yet both codes are taken.
        adapter.replies["1902AE"] = "7E8 10 0B 59 02 FF 01 33 00\r7E8 21 2F 04 20 00 08 00 00";
        EXPECT_EQ(Perform(ReadPair()), VwSetup + " 10C0 1902AE " + VwRestore) << make;
        EXPECT_EQ(ReadCodes(), (StringList{"P0133", "P0420"}));
        EXPECT_TRUE(OEM_DtcReadResult());
        // The last record, because the log grows with each make. 2024 is the header 7E8 in
        // decimal.
        EXPECT_EQ(Records("JF").back(), "<JF,2024,89,02FF0133002F04200008>");
    }
    EXPECT_EQ(ECU_Count(), 1) << "the unit is not registered again";
    // The discovery of the generic scan's unit is this read.
    DTC_ClearList(DTCT_Codes());
    EXPECT_EQ(Perform(DiscoveryPair(1)), VwSetup + " 10C0 1902AE " + VwRestore);
    EXPECT_EQ(ReadCodes(), (StringList{"P0133", "P0420"}));
    // Four makes read once each and one discovery make five records.
    EXPECT_EQ(Records("JF").size(), 5u);
}

TEST_F(OemCanProcedures, TheVolkswagenClearReplacesAnEarlierResult) {
    Use("Volkswagen", 6, 0x7E8);
    adapter.replies["0100"] = "7E8 06 41 00 BE 3E B8 13";
    adapter.replies["14FFFFFF"] = "7E8 03 7F 14 22";
    OEM_SetDtcReadResult(true);
    EXPECT_EQ(Perform(ClearPair()), VwSetup + " 10C0 14FFFFFF " + VwRestore);
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{false, 0x22}));
    adapter.replies["14FFFFFF"] = "7E8 01 54";
    // The refusal is still stored when this run starts. Expecting true with 0 shows that the
    // reason 22 goes as well, not just the flag.
    EXPECT_EQ(Perform(ClearPair()), VwSetup + " 10C0 14FFFFFF " + VwRestore);
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{true, 0}));
}

TEST_F(OemCanProcedures, TheVolkswagenIdentificationBuildsItsItemsAndAppendsTheSecondTexts) {
    Use("Skoda", 6, 0x7E8);
    adapter.replies["0100"] = "7E8 06 41 00 BE 3E B8 13";
    adapter.replies["22F19E"] = "7E8 06 62 F1 9E 41 42 43";
    adapter.replies["22F1A2"] = "7E8 07 62 F1 A2 30 30 31 30";
    adapter.replies["22F189"] = "7E8 06 62 F1 89 58 30 31";
    adapter.replies["22F197"] = "7E8 06 62 F1 97 45 43 4D";
    // A companion text: H is added to F197's ECM after a space, giving the single item ECM H.
    adapter.replies["22F1A3"] = "7E8 04 62 F1 A3 48";
    adapter.replies["22F191"] = "7E8 03 7F 22 31";
    adapter.replies["220600"] = "7E8 06 62 06 00 01 02 03";
    // The length 13 is nineteen bytes: 62 F1 7C and sixteen characters, FN01232019031245. The
    // production date is the eight after the first six, 20190312.
    adapter.replies["22F17C"] = "7E8 10 13 62 F1 7C 46 4E 30\r7E8 21 31 32 33 32 30 31 39\r7E8 22 30 33 31 32 34 35 00";
    EXPECT_EQ(Perform(IdentPair()),
              VwSetup + " 10C0 22F19E 22F1A2 22F187 22F189 22F197 22F1A3 22F191 220600 22F17C " + VwRestore);
    // F187 went unanswered, so its companion F189 is appended to the ASAM version.
    EXPECT_EQ(Items(), (StringList{"M-04=ABC", "M-05=0010 X01", "M-07=ECM H", "M-09=010203", "M-08=20190312"}));
    StringList captions;
    for (std::uint8_t i = 0; i < OEM_EcuInfoCount(); ++i)
        captions.push_back(TR_GetText(OEM_EcuInfoTextId(OEM_GetEcuInfo(i)->key)));
    EXPECT_EQ(captions, (StringList{"ASAM Dataset", "ASAM Version", "Component", "Coding", "Production date"}));
    // Unlike the Fiat's, this identification leaves the unit without function 8.
    EXPECT_FALSE(ECU_HasFunction(0x7E8, 8)) << "identification registers nothing";
}

// Every procedure against a silent adapter: the same lines, an end, nothing stored.

TEST_F(OemCanProcedures, EveryProcedureEndsTheSameWayWhenNothingAnswers) {
    const std::string rows = "222001 222004 222006 222005 222003 222002 221002 221000 221004 221951 221952 221953 "
                             "221947 221946 22193C";
    const std::string fiatIdent = "22F1A5 22F187 22F192 22F193 22F194 22F195 22F196";
    const std::string vwIdent = "22F19E 22F1A2 22F187 22F189 22F197 22F1A3 22F191 220600 22F17C";
    const struct {
        const char* make;
        ObdProtocol protocol;
        std::uint16_t header;
        std::uint32_t kind;
        // A plain function pointer, so that a case can be compared with ClearPair below. Pairs
        // that take an argument are wrapped in lambdas without captures, which convert to it.
        SM_State (*pair)();
        std::string lines;
    } cases[] = {
        {"Fiat", 7, 0x10, 1, OpenPair, FiatFunctional},
        {"Fiat", 7, 0x10, 1, ReadPair, FiatPhysical + " 1003 190208 " + FiatFunctional},
        {"Fiat", 9, 0x10, 1, ClearPair, FiatPhysical + " 1003 14FFFFFF " + FiatFunctional},
        {"Fiat", 7, 0x10, 1, [] { return ScanPair(1); },
         FiatPhysical + " 1003 " + FiatPhysical + " 1003 " + rows + " " + FiatFunctional},
        {"Fiat", 9, 0x10, 1, IdentPair, FiatPhysical + " " + fiatIdent + " " + FiatFunctional},
        {"Lancia", 7, 0x10, 1, [] { return DiscoveryPair(1); }, FiatPhysical + " 1003 190208 " + FiatFunctional},
        {"Alfa Romeo", 9, 0x28, 2, OpenPair, "ATCP18 ATSHDA28F1"},
        {"Alfa Romeo", 9, 0x28, 2, ReadPair, "190208"},
        {"Alfa Romeo", 9, 0x28, 2, ClearPair, "14FFFFFF"},
        {"Alfa Romeo", 9, 0x28, 2, [] { return ScanPair(2); }, "220880 220881 220882 220883"},
        {"Alfa Romeo", 9, 0x28, 2, IdentPair, fiatIdent},
        {"Fiat", 7, 0x10, 1, [] { return DiscoveryPair(2); },
         "ATCP18 ATSHDA28F1 190208 220880 220881 220882 220883 " + fiatIdent},
        {"Audi", 6, 0x7E8, 1, ReadPair, VwSetup + " 10C0 1902AE " + VwRestore},
        {"Seat", 6, 0x7E8, 1, ClearPair, VwSetup + " 10C0 14FFFFFF " + VwRestore},
        {"Volkswagen", 6, 0x7E8, 1, IdentPair, VwSetup + " 10C0 " + vwIdent + " " + VwRestore},
        {"Skoda", 6, 0x7E8, 1, [] { return DiscoveryPair(1); }, VwSetup + " 10C0 1902AE " + VwRestore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each pass is set up with an adapter that answers, whatever the pass before has left.
        adapter.silent = false;
        Use(c.make, c.protocol, c.header, c.kind);
        // The flag singles out the clear, the one pair here whose run follows on from a read.
        ExpectSilentPerform(c.pair(), c.pair == ClearPair, c.lines);
        // Holds for the discovery of the second unit too: without an answer from it, the engine
        // stays the one unit known.
        EXPECT_EQ(ECU_Count(), 1);
        EXPECT_FALSE(ECU_HasFunction(c.header, 8));
        // Opening the second unit starts its keep-alive; left running, it would put 3E00 among the
        // lines of the next case.
        OBD_SetKeepAlive(0);
    }
    EXPECT_THAT(Records("JF"), IsEmpty());
}

// The choice of these makes' procedures, and that each one chosen is plugged in.

TEST_F(OemCanProcedures, TheseMakesChooseTheirProcedures) {
    // Fiat, Alfa Romeo and Lancia have procedures on protocols 7 and 9, the Volkswagen makes on 6.
    // Kind 0 is treated like kind 1, and kind 2 has its own set for the Fiat group alone. The Fiat
    // engine's discovery runs on 7 but not on 9.
    const struct {
        OemPurpose purpose;
        std::uint32_t kind;
        const char* make;
        ObdProtocol protocol;
        std::optional<OemProcedure> procedure;
    } cases[] = {
        {OpenEcu, 1, "Fiat", 7, FiatCanOpen},
        {OpenEcu, 0, "Lancia", 9, FiatCanOpen},
        {OpenEcu, 1, "Fiat", 6, std::nullopt},
        {OpenEcu, 1, "Fiat", 4, std::nullopt},
        {ReadDtc, 1, "Alfa Romeo", 9, FiatCanReadDtc},
        {ClearDtc, 1, "Fiat", 7, FiatCanClearDtc},
        {ParamScan, 1, "Fiat", 9, FiatCanParamScan},
        {Ident, 1, "Lancia", 7, FiatCanIdent},
        {Discovery, 1, "Fiat", 7, FiatCanReadDtc},
        {Discovery, 1, "Fiat", 9, std::nullopt},
        {ReadDtc, 1, "Fiat", 6, std::nullopt},
        {Ident, 1, "Fiat", 8, std::nullopt},
        {OpenEcu, 2, "Fiat", 7, FiatEcu2Open},
        {ProtocolSearch, 2, "Alfa Romeo", 9, FiatEcu2Open},
        {ProtocolSearch2, 2, "Fiat", 9, std::nullopt},
        {ReadDtc, 2, "Lancia", 9, FiatEcu2ReadDtc},
        {ClearDtc, 2, "Fiat", 7, FiatEcu2ClearDtc},
        {ParamScan, 2, "Fiat", 7, FiatEcu2ParamScan},
        {Ident, 2, "Fiat", 9, FiatEcu2Ident},
        {ReadDtc, 2, "Fiat", 6, std::nullopt},
        {ReadDtc, 3, "Fiat", 7, std::nullopt},
        {ReadDtc, 1, "Volkswagen", 6, VolkswagenCanReadDtc},
        {ClearDtc, 1, "Audi", 6, VolkswagenCanClearDtc},
        {Ident, 0, "Seat", 6, VolkswagenCanIdent},
        {Discovery, 1, "Skoda", 6, VolkswagenCanReadDtc},
        {ReadDtc, 1, "Volkswagen", 8, std::nullopt},
        {ReadDtc, 1, "Volkswagen", 3, std::nullopt},
        {OpenEcu, 1, "Volkswagen", 6, GenericOpen},
        {ParamScan, 1, "Audi", 6, std::nullopt},
        {ReadDtc, 2, "Volkswagen", 6, std::nullopt},
    };
    // No unit is registered, so the choice has to rest on the four arguments alone.
    ECU_ResetAll();
    for (const auto& c : cases) {
        OEM_SelectMake(c.make);
        const auto chosen = OEM_ChooseProcedure(c.purpose, c.kind, OEM_Make(), c.protocol);
        EXPECT_EQ(chosen, c.procedure) << c.make << ' ' << int(c.purpose) << ' ' << c.kind << ' ' << c.protocol;
        // A case without a procedure has no table to look up, and an empty optional must not be
        // dereferenced.
        if (chosen) {
            EXPECT_NE(OEM_ProcedureTable(*chosen), nullptr) << c.make;
        }
    }
}

// A frame may announce more bytes than the reply holds: a value never reads beyond the data.
TEST_F(OemCanProcedures, AnIdentificationValueStopsAtTheDataReallyHeld) {
    // The length counts the service byte, which the data leaves out. With 7, one byte is the
    // service and two are the identifier, so four are left: 35313233. With 2 there is less than an
    // identifier, and the result is empty rather than a count below zero.
    const struct {
        std::uint16_t frameLength;
        std::string data;
        std::string value;
    } cases[] = {
        {7, "F18735313233", "35313233"},
        {5, "F18735313233", "3531"},      // the frame's length ends it
        {12, "F18735313233", "35313233"}, // the data does
        {3, "F187", ""},
        {2, "F1", ""},
        {0, "F18735", "35"}, // a frame without a length
    };
    Use("Fiat", 7, 0x10);
    adapter.replies["22F187"] = "18DAF110 03 62 F1 87";
    Perform(IdentPair()); // a raw request was the last: its identifier stays in the data
    for (const auto& c : cases) {
        EcuResponse reply;
        reply.frameLength = c.frameLength;
        reply.data = c.data;
        // The 2 is the number of identifier bytes passed over before the value.
        EXPECT_EQ(OEM_ValueDigits(reply, 2), c.value) << c.frameLength << ' ' << c.data;
        // Two digits make one character, so the text is half as long as the digits.
        EXPECT_EQ(OEM_DigitsAsText(OEM_ValueDigits(reply, 2)).size(), c.value.size() / 2);
    }
    // Four bytes are asked for from offset 5, but the six held end there, so one comes back, 33.
    // Offset 9 lies past the end and gives an empty string.
    EXPECT_EQ(OEM_DataBytes(EcuResponse{.frameLength = 7, .data = "F18735313233"}, 5, 4), "33");
    EXPECT_EQ(OEM_DataBytes(EcuResponse{.frameLength = 7, .data = "F18735313233"}, 9, 4), "");
}

} // namespace
