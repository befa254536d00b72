// The Renault group's ABS and airbag units on CAN: each procedure as a transcript against a scripted adapter, the ABS
// unit's parameter rows, and a whole car whose two units the connection finds and the user then reads.
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "oem_transcript.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "tasks/oem/renault_can.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_SelectMake.h"
#include "ui/display.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QListWidget>
#include <QPushButton>

namespace {

using enum OemProcedure;
using enum OemPurpose;
using enum ParamClass;

constexpr OemCaller Codes = OemCaller::TroubleCodes;
// Rows of the make's table start at this index, not at 0, so a loop over them begins here and
// PARAM_Count is the end of the range. Eight rows give a count of First + 8.
constexpr std::uint32_t First = OEM_FirstParamIndex;

// Texts of the stored items in index order, so that the result lines up entry by entry with what
// Items() lists for the same identification.
StringList Captions() {
    StringList captions;
    for (std::uint8_t i = 0; i < OEM_EcuInfoCount(); ++i)
        captions.push_back(TR_GetText(OEM_EcuInfoTextId(OEM_GetEcuInfo(i)->key)));
    return captions;
}

// Requests go out on 0x740 while the unit answers as 0x760. The flow control header and its data
// byte 30 are set before mode 1, which uses both. Without them the adapter could not ask the unit
// for the rest of a reply of several frames, such as the identification.
const std::string AbsOpen = "ATSH740 ATFCSH740 ATFCSD30 ATFCSM1 10C0";
const std::string AirbagOpen = "ATSH752 ATFCSH752 ATFCSD30 ATFCSM1 10C0";

// The two units' identification replies: MPR reference, VDIAG, supplier, hardware version, program, software.
const std::string AbsIdent = "760 10 15 61 80 82 00 12 34\r760 21 56 44 41 42 43 01 02\r760 22 03 04 05 0A 0B 11 22\r"
                             "760 23 33 00 00 00 00 00 00";
// The length 0x13 is 19 bytes: 61 81 and the 17 characters of the VIN. The frames carry 6, 7 and 6
// of them, so the last 00 is padding and must not reach the text.
const std::string AbsVin = "760 10 13 61 81 56 46 31 42\r760 21 42 30 35 43 46 31 32\r760 22 33 34 35 36 37 38 00";

// Each test calls Use first, and may call it again to change units. Use empties the registry, the
// code list and the identification items, but not adapter.replies: a reply set for one unit stays
// in force until the test overwrites it.
class OemRenaultUnits : public OemPairRun {
protected:
    void TearDown() override {
        OemPairRun::TearDown();
        // The row test switches to imperial units, and a failed ASSERT there leaves it early.
        // Resetting here keeps the setting from reaching the tests that follow.
        PREFS_SetUnit(0);
    }

    // The engine of the generic scan, and the unit to talk to, registered with its kind.
    void Use(const char* make, std::uint16_t header = 0x7E8, std::uint32_t kind = 1) {
        UseProtocol(adapter, 6);
        ECU_ResetAll();
        // The engine is always registered first, as kind 1, so the registry holds one unit here
        // and two once an ABS or airbag unit is added.
        ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0x00, "80000000");
        // Kind 1 stands for the engine itself, which the line above has registered. A header other
        // than 0x7E8 therefore needs a kind above 1, or it would be selected below without being
        // registered.
        if (kind > 1)
            ECU_AddService(header, kind, ECU_CurrentDataClass);
        ECU_SelectByHeader(header);
        OEM_SelectMake(make);
        DTC_ClearList(DTCT_Codes());
        OEM_ResetEcuInfo();
    }
};

TEST_F(OemRenaultUnits, OpeningAUnitSetsItsFlowControlStartsItsSessionAndKeepsItAwake) {
    for (const auto& [header, kind, lines] :
         {std::tuple{OEM_RenaultAbsReply, 2u, AbsOpen}, std::tuple{OEM_RenaultAirbagReply, 3u, AirbagOpen}}) {
        Use("Renault", header, kind);
        // Both units get this same answer, which for the airbag comes from the wrong header. The
        // lines of the open and the keep-alive after it are expected all the same.
        adapter.replies["10C0"] = "760 02 50 C0";
        EXPECT_EQ(Perform(OpenPair()), lines);
        // Ticks are counted from the end of the open. Nothing is sent up to 110, the first 3E01
        // falls between 110 and 140, and exactly one more follows by 290. A change to the
        // keep-alive interval has to stay within these windows.
        RunTicks(110);
        EXPECT_EQ(Sent(), "");
        RunTicks(30);
        EXPECT_EQ(Sent(), "3E01");
        RunTicks(150);
        EXPECT_EQ(Sent(), "3E01");
    }
    // Back to the engine: the generic open stops it.
    Use("Renault");
    // 7DF addresses all units at once, and mode 0 hands flow control back to the adapter. The 400
    // ticks below are longer than the 290 in which an opened unit was sent two keep-alives, so
    // silence shows that it has stopped.
    EXPECT_EQ(Perform(OpenPair()), "ATSH7DF ATFCSM0");
    RunTicks(400);
    EXPECT_EQ(Sent(), "");
}

TEST_F(OemRenaultUnits, TheAbsReadAsksBothStatusReadsThenUdsAndRegistersTheUnit) {
    Use("Dacia", OEM_RenaultAbsReply, 2);
    ECU_ResetAll(); // as the discovery meets it: only the engine known
    ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_SelectByHeader(0x7E8);
    // After the length 04 and the positive 57 comes one code of two bytes and a status. In 0x5012
    // the top two bits, 01, give the letter C, the next two the digit 1, and the rest 012: C1012.
    adapter.replies["17FF00"] = "760 04 57 50 12 E0";
    adapter.replies["17FFFF"] = "760 07 57 50 34 60 50 35 20";
    // Two units answer the same request. Only the line from 760 counts, with 5056 as C1056; the
    // engine's 0133 would appear as P0133 in the list below if headers were not told apart.
    adapter.replies["19023B"] = "760 07 59 02 3B 50 56 00 08\r7E8 07 59 02 3B 01 33 00 08";
    // Discovery is the whole chain in one run: open, the three code reads, the scan, then the
    // identification. Reads that have given codes do not cut short the ones after them.
    EXPECT_EQ(Perform(DiscoveryPair(2)), AbsOpen + " 17FF00 17FFFF 19023B 2102 2104 2106 2180 2181");
    EXPECT_EQ(ReadCodes(), (StringList{"C1012", "C1034", "C1035", "C1056"}));
    EXPECT_TRUE(OEM_DtcReadResult());
    ASSERT_TRUE(ECU_IsRegistered(OEM_RenaultAbsReply));
    EXPECT_EQ(ECU_Kind(ECU_Find(OEM_RenaultAbsReply)), 2u);
    EXPECT_TRUE(ECU_HasFunction(OEM_RenaultAbsReply, 2));

    // As the selected unit, with the first reply alone positive.
    Use("Renault", OEM_RenaultAbsReply, 2);
    // A refusal of service 17, which adds no code and does not undo the success of the read before
    // it. The reply to 17FF00 still stands from the first half of the test.
    adapter.replies["17FFFF"] = "760 03 7F 17 12";
    // A positive reply, but from the airbag's header, so it is not the ABS unit's answer. The read
    // still counts as successful, since one positive answer of the three is enough.
    adapter.replies["19023B"] = "772 03 59 02 3B";
    EXPECT_EQ(Perform(ReadPair()), "17FF00 17FFFF 19023B");
    EXPECT_EQ(ReadCodes(), StringList{"C1012"});
    EXPECT_TRUE(OEM_DtcReadResult());
}

TEST_F(OemRenaultUnits, TheAirbagReadTakesItsUdsCodes) {
    Use("Nissan", OEM_RenaultAirbagReply, 3);
    // The ABS unit's line follows the airbag's own and must add neither a code nor a function to
    // either unit. 0x9001 begins with the bits 10, the letter B, and so reads B1001.
    adapter.replies["19023B"] = "772 07 59 02 3B 90 01 00 08\r760 07 59 02 3B 50 56 00 08";
    EXPECT_EQ(Perform(ReadPair()), "19023B");
    EXPECT_EQ(ReadCodes(), StringList{"B1001"});
    EXPECT_TRUE(ECU_HasFunction(OEM_RenaultAirbagReply, 2));
    EXPECT_FALSE(ECU_HasFunction(OEM_RenaultAbsReply, 2));
}

TEST_F(OemRenaultUnits, AClearTakesTheUnitsAnswerAndNeverUndoesAnAcceptedOne) {
    const struct {
        std::uint16_t header;
        std::uint32_t kind;
        std::string request;
        std::string reply;
        // Empty means that the unit gave no answer to the clear. Otherwise the pair holds whether
        // it accepted and, for a refusal, the reason byte: 7F 14 22 gives false and 0x22.
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {OEM_RenaultAbsReply, 2, "144000", "760 01 54", OEM_ClearResult{true, 0}},
        {OEM_RenaultAbsReply, 2, "144000", "760 03 7F 14 12", OEM_ClearResult{false, 0x12}},
        {OEM_RenaultAbsReply, 2, "144000", "772 01 54", std::nullopt},
        {OEM_RenaultAirbagReply, 3, "14FFFFFF", "772 03 7F 14 22", OEM_ClearResult{false, 0x22}},
        // Another service's answer is no answer to the clear.
        {OEM_RenaultAirbagReply, 3, "14FFFFFF", "772 01 50", std::nullopt},
    };
    // The order of the cases matters: the third and the fifth expect no result right after a case
    // that had one, so a result left over from the case before would show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Use("Renault", c.header, c.kind);
        adapter.replies[c.request] = c.reply;
        OEM_SetDtcReadResult(true);
        EXPECT_EQ(Perform(ClearPair()), c.request);
        EXPECT_EQ(OEM_GetClearResult(), c.result);
    }
    // The airbag's refusal, read again after another unit's positive answer: that one stays.
    OEM_SetClearResult(true, 0);
    OEM_RenaultCheckClear(OEM_RenaultAirbagReply);
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{true, 0}));
}

TEST_F(OemRenaultUnits, TheScansAskEachLocalIdentifierAndRegisterWhatIsAnswered) {
    Use("Renault", OEM_RenaultAbsReply, 2);
    // The length 0x0C is 12 bytes: 61 04 and five speeds of two bytes each. The first frame holds
    // two speeds, the second three, and its last 00 is padding.
    adapter.replies["2104"] = "760 10 0C 61 04 03 E8 27 10\r760 21 13 88 07 D0 0F A0 00";
    adapter.replies["2106"] = "760 04 61 06 A0 45";
    EXPECT_EQ(Perform(ScanPair(2)), "2102 2104 2106") << "the first unanswered";
    EXPECT_FALSE(ECU_HasTriple(OEM_RenaultAbsReply, 0x21, 0x02, ECU_NoByte));
    EXPECT_TRUE(ECU_HasTriple(OEM_RenaultAbsReply, 0x21, 0x04, ECU_NoByte));
    EXPECT_TRUE(ECU_HasTriple(OEM_RenaultAbsReply, 0x21, 0x06, ECU_NoByte));
    StringList listed;
    // PARAM_Count is used as the end index here, so the loop covers the table's rows alone and
    // keeps those whose identifier the scan has registered.
    for (std::uint32_t item = First; item < PARAM_Count(PARAM_MakeTable, CurrentData); ++item) {
        if (PARAM_IsAvailable(item, OEM_RenaultAbsReply, CurrentData))
            listed.push_back(PARAM_Key(CurrentData, item));
    }
    // M-03-0 alone of the eight rows is missing, because 2102 was not answered. The 2104 reply
    // brings the five speeds, the 2106 reply the voltage and the pedal.
    EXPECT_EQ(listed, (StringList{"M-01-0", "M-01-1", "M-01-2", "M-01-3", "M-02-0", "M-04-0", "M-05-0"}));

    Use("Renault", OEM_RenaultAirbagReply, 3);
    adapter.replies["2104"] = "772 03 61 04 00";
    EXPECT_EQ(Perform(ScanPair(3)), "2104");
    EXPECT_TRUE(ECU_HasTriple(OEM_RenaultAirbagReply, 0x21, 0x04, ECU_NoByte));
    EXPECT_EQ(PARAM_Count(PARAM_MakeTable, CurrentData), 0u) << "no table for the airbag unit";
}

TEST_F(OemRenaultUnits, TheIdentificationGivesSixItemsAndTheVin) {
    Use("Renault", OEM_RenaultAbsReply, 2);
    adapter.replies["2180"] = AbsIdent;
    adapter.replies["2181"] = AbsVin;
    EXPECT_EQ(Perform(IdentPair()), "2180 2181");
    // The reply's 0x15, or 21, bytes are 61 80 and 19 of data, cut by position: five for the
    // reference, one for VDIAG, three read as characters (41 42 43 is ABC), five for the hardware,
    // two for the program and three for the software. Each field may run across a frame boundary,
    // as the reference does.
    EXPECT_EQ(Items(), (StringList{"M-0B=8200123456", "M-0D=44", "M-0C=ABC", "M-0E=0102030405", "M-0F=0A0B",
                                   "M-10=112233", "M-01=VF1BB05CF12345678"}));
    EXPECT_EQ(Captions(), (StringList{"MPR Reference", "VDIAG Number", "Supplier", "Hardware version", "Program Number",
                                      "Software version", "Vehicle Identification Number"}));
    EXPECT_TRUE(ECU_HasFunction(OEM_RenaultAbsReply, 8));

    // A short reply gives what stands there; another unit's and a refusal give nothing.
    Use("Renault", OEM_RenaultAirbagReply, 3);
    // Seven bytes are 61 80 and the five of the reference. The later fields lie past the end of
    // the reply, yet their items are still listed, with empty texts.
    adapter.replies["2180"] = "772 07 61 80 82 00 12 34 56";
    // This is both a refusal and another unit's line. Unlike the short 2180 reply it leaves no
    // item at all, so M-01 is missing from the list.
    adapter.replies["2181"] = "760 03 7F 21 12";
    EXPECT_EQ(Perform(IdentPair()), "2180 2181");
    EXPECT_EQ(Items(), (StringList{"M-0B=8200123456", "M-0D=", "M-0C=", "M-0E=", "M-0F=", "M-10="}));
}

// The ABS unit's rows: asked on its request identifier, 0x740, though it answers as 0x760, and shown in both unit
// systems.
TEST_F(OemRenaultUnits, TheAbsRowsTexts) {
    // Speeds are in hundredths of a km/h: 2710 is 10000, shown as 100.00. The rows do not follow
    // the order of the data: M-01-0 is the front right wheel and takes the second pair of bytes,
    // M-01-1 the front left and takes the first.
    const std::string wheels = "03E82710138807D00FA0"; // front left, front right, rear left, rear right, vehicle
    // For the 2106 rows, the voltage is the first byte times 0.08, so A0, or 160, gives 12.8. The
    // pedal is the high nibble of the second byte: 45 gives 4, Pressed, and 8B gives 8, Not
    // active, whatever the low nibble holds.
    const struct {
        const char* key;
        std::string data;
        std::string metric;
        std::string imperial;
    } cases[] = {
        {"M-01-0", wheels, "100.00", "62.16"},
        {"M-01-1", wheels, "10.00", "6.22"},
        {"M-01-2", wheels, "20.00", "12.43"},
        {"M-01-3", wheels, "50.00", "31.08"},
        {"M-02-0", wheels, "40.00", "24.86"},
        {"M-03-0", "2A", "42", "42"},
        {"M-04-0", "A045", "12.8", "12.8"},
        {"M-05-0", "A045", "Pressed", "Pressed"},
        {"M-05-0", "A0F0", "Faulty", "Faulty"},
        {"M-05-0", "A030", "Released", "Released"},
        {"M-05-0", "A08B", "Not active", "Not active"},
    };
    Use("Renault", OEM_RenaultAbsReply, 2);
    ASSERT_EQ(PARAM_Count(PARAM_MakeTable, CurrentData), First + 8);
    // Metric comes first and imperial last, and the order matters: the checks after the loop rely
    // on the imperial setting that its last pass leaves.
    for (const bool imperial : {false, true}) {
        PREFS_SetUnit(imperial ? 1 : 0);
        for (const auto& c : cases) {
            const auto item = PARAM_FindByKey(CurrentData, c.key);
            ASSERT_TRUE(item) << c.key;
            EXPECT_EQ(PARAM_FormatText(CurrentData, *item, c.data), imperial ? c.imperial : c.metric) << c.key;
        }
    }
    // The numbers carry each wheel's own imperial factor, and the pedal its nibble.
    EXPECT_NEAR(PARAM_DecodeValue(CurrentData, First, wheels).value, 62.15, 1e-3);
    EXPECT_NEAR(PARAM_DecodeValue(CurrentData, First + 3, wheels).value, 31.09, 1e-3);
    EXPECT_EQ(TR_GetText(PARAM_UnitTextId(CurrentData, First)), "mph");
    PREFS_SetUnit(0);
    EXPECT_EQ(TR_GetText(PARAM_UnitTextId(CurrentData, First)), "km/h");
    EXPECT_EQ(PARAM_DecodeValue(CurrentData, First + 7, "A045").value, 4);
    EXPECT_EQ(PARAM_ValueCount(CurrentData, First), 5);
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, First)), "Speed of front right wheel");
    EXPECT_EQ(TR_GetText(PARAM_TextId(CurrentData, First + 7)), "Brake pedal");
    for (std::uint32_t item = First; item < First + 8; ++item) {
        EXPECT_EQ(PARAM_RequestHeader(CurrentData, item), 0x740u) << PARAM_Key(CurrentData, item);
        EXPECT_EQ(PARAM_RequestService(CurrentData, item), 0x21);
    }
}

TEST_F(OemRenaultUnits, TheUnitsHaveTheirNamesOnElevenBitCan) {
    OEM_SelectMake("Renault");
    EXPECT_EQ(ECU_Name(OEM_RenaultAbsReply, 6), "ABS");
    EXPECT_EQ(ECU_Name(OEM_RenaultAirbagReply, 8), "Airbag");
    // Protocols 6 and 8 are the CAN variants with 11-bit identifiers; 7 has 29 bits, where these
    // headers mean nothing. This function is not given the make, so the check with Peugeot goes
    // through OEM_EcuName.
    EXPECT_EQ(OEM_RenaultCanUnitName(OEM_RenaultAbsReply, 7), "");
    EXPECT_EQ(OEM_RenaultCanUnitName(0x7E8, 6), "");
    OEM_SelectMake("Peugeot");
    EXPECT_EQ(OEM_EcuName(OEM_RenaultAbsReply, 6), "");
}

// Every procedure against a silent adapter: the same lines, an end, nothing stored.
TEST_F(OemRenaultUnits, EveryProcedureEndsTheSameWayWhenNothingAnswers) {
    const struct {
        std::uint16_t header;
        std::uint32_t kind;
        // A plain function pointer, which only lambdas without captures convert to. It also lets
        // the loop compare a case with ClearPair and tell the helper that this run is a clear.
        SM_State (*pair)();
        std::string lines;
    } cases[] = {
        {OEM_RenaultAbsReply, 2, OpenPair, AbsOpen},
        {OEM_RenaultAbsReply, 2, ReadPair, "17FF00 17FFFF 19023B"},
        {OEM_RenaultAbsReply, 2, ClearPair, "144000"},
        {OEM_RenaultAbsReply, 2, [] { return ScanPair(2); }, "2102 2104 2106"},
        {OEM_RenaultAbsReply, 2, IdentPair, "2180 2181"},
        {0x7E8, 1, [] { return DiscoveryPair(2); }, AbsOpen + " 17FF00 17FFFF 19023B 2102 2104 2106 2180 2181"},
        {OEM_RenaultAirbagReply, 3, OpenPair, AirbagOpen},
        {OEM_RenaultAirbagReply, 3, ReadPair, "19023B"},
        {OEM_RenaultAirbagReply, 3, ClearPair, "14FFFFFF"},
        {OEM_RenaultAirbagReply, 3, [] { return ScanPair(3); }, "2104"},
        {OEM_RenaultAirbagReply, 3, IdentPair, "2180 2181"},
        {0x7E8, 1, [] { return DiscoveryPair(3); }, AirbagOpen + " 19023B 2104 2180 2181"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        adapter.silent = false;
        Use("Renault", c.header, c.kind);
        ExpectSilentPerform(c.pair(), c.pair == ClearPair, c.lines);
        // The discovery cases start with the engine alone, as kind 1, so a count of one shows that
        // a silent unit is not registered. The other cases keep the two units that Use has set up.
        EXPECT_EQ(ECU_Count(), c.kind > 1 ? 2 : 1);
        EXPECT_FALSE(ECU_HasTriple(c.header, 0x21, 0x04, ECU_NoByte));
        // A keep-alive started by an open would otherwise run on into the next case and could put
        // a 3E01 among its expected lines.
        OBD_SetKeepAlive(0);
    }
}

// The search for a protocol uses the same procedure as the open. The rows without a procedure
// cover another protocol, another make, a second search and an unknown kind. Protocol 8 is among
// them, although the units' names are given there too.
TEST_F(OemRenaultUnits, TheseMakesChooseTheirUnitsProcedures) {
    const struct {
        OemPurpose purpose;
        std::uint32_t kind;
        const char* make;
        ObdProtocol protocol;
        std::optional<OemProcedure> procedure;
    } cases[] = {
        {OpenEcu, 2, "Renault", 6, RenaultEcu2Open},
        {ProtocolSearch, 2, "Dacia", 6, RenaultEcu2Open},
        {ReadDtc, 2, "Nissan", 6, RenaultEcu2ReadDtc},
        {ClearDtc, 2, "Renault", 6, RenaultEcu2ClearDtc},
        {ParamScan, 2, "Renault", 6, RenaultEcu2ParamScan},
        {Ident, 2, "Dacia", 6, RenaultEcu2Ident},
        {OpenEcu, 3, "Nissan", 6, RenaultEcu3Open},
        {ProtocolSearch, 3, "Renault", 6, RenaultEcu3Open},
        {ReadDtc, 3, "Renault", 6, RenaultEcu3ReadDtc},
        {ClearDtc, 3, "Dacia", 6, RenaultEcu3ClearDtc},
        {ParamScan, 3, "Renault", 6, RenaultEcu3ParamScan},
        {Ident, 3, "Renault", 6, RenaultEcu3Ident},
        {ReadDtc, 2, "Renault", 8, std::nullopt},
        {ReadDtc, 3, "Renault", 4, std::nullopt},
        {ReadDtc, 2, "Suzuki", 6, std::nullopt},
        {OpenEcu, 3, "Fiat", 7, std::nullopt},
        {ProtocolSearch2, 3, "Renault", 6, std::nullopt},
        {ReadDtc, 4, "Renault", 6, std::nullopt},
    };
    ECU_ResetAll();
    for (const auto& c : cases) {
        OEM_SelectMake(c.make);
        const auto chosen = OEM_ChooseProcedure(c.purpose, c.kind, OEM_Make(), c.protocol);
        EXPECT_EQ(chosen, c.procedure) << c.make << ' ' << int(c.purpose) << ' ' << c.kind << ' ' << c.protocol;
        // Only a chosen procedure can be looked up: dereferencing an empty optional is undefined.
        // Each one chosen must also have its table, or the choice would lead to nothing that can
        // run.
        if (chosen) {
            EXPECT_NE(OEM_ProcedureTable(*chosen), nullptr) << c.make;
        }
    }
}

// A whole Renault on CAN: an engine that the generic scan finds, an ABS unit and an airbag unit that only their own
// procedures reach. Each unit answers on the header the adapter was last given.
class RenaultCar : public AppFixture {
protected:
    RenaultCar() {
        Attach(adapter);
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        PREFS_SetSaveDiagBeforeErase(false);
        EXPECT_TRUE(LOG_Open(false));
        // Counts the ticks on which the end of a code read is the current event. A test compares
        // the counter before and after, and so cannot miss an event that lasts a single tick.
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
        adapter.replies.insert({
            {"ATDPN", "A6"},
            {"0100", "7E8 06 41 00 BE 3F A8 13"},
            {"0120", "7E8 06 41 20 00 00 00 01"},
            {"0140", "7E8 06 41 40 00 00 00 01"},
            {"0160", "7E8 06 41 60 02 00 00 00"},
            {"03", "7E8 02 43 00"},
        });
        // The outer key is the request header as ATSH gives it, while the replies carry the unit's
        // own: 740 answers as 760, 752 as 772. A request without an entry, such as 2102 to the ABS
        // unit, gets no scripted reply.
        const std::map<std::string, std::map<std::string, std::string>> units{
            {"740",
             {{"10C0", "760 02 50 C0"},
              {"17FF00", "760 04 57 50 12 E0"},
              {"17FFFF", "760 01 57"},
              {"19023B", "760 07 59 02 3B 50 56 00 08"},
              {"2104", "760 10 0C 61 04 03 E8 27 10\r760 21 13 88 07 D0 0F A0 00"},
              {"2106", "760 04 61 06 A0 45"},
              {"2180", AbsIdent},
              {"2181", AbsVin}}},
            {"752",
             {{"10C0", "772 02 50 C0"},
              {"19023B", "772 07 59 02 3B 90 01 00 08"},
              {"2104", "772 03 61 04 00"},
              {"2180", "772 07 61 80 82 00 99 88 77"}}},
        };
        // The units are captured by copy, since the map is local to the constructor and the script
        // outlives it. Returning nothing leaves the line to adapter.replies, which is how the
        // engine answers while the header is 7DF.
        adapter.script = [this, units](const std::string& line) -> std::optional<std::string> {
            if (line.starts_with("ATSH"))
                header = line.substr(4);
            const auto unit = units.find(header);
            if (unit == units.end())
                return std::nullopt;
            const auto reply = unit->second.find(line);
            return reply != unit->second.end() ? std::optional(reply->second + "\r\r>") : std::nullopt;
        };
        ChooseMakeWhenAsked("Renault");
    }

    std::string Sent() {
        std::string lines;
        // Taking the lines also empties the list, so each call gives only what was sent since the
        // call before. The checks in the test below depend on that.
        for (const std::string& line : std::exchange(adapter.commands, {}))
            lines += (lines.empty() ? "" : " ") + line;
        return lines;
    }

    SerialAdapter adapter;
    std::string header = "7DF";
    int readsEnded = 0;
};

TEST_F(RenaultCar, TheConnectionFindsTheAbsAndAirbagUnitsWhichTheUserThenReads) {
    StringList listed;
    std::string whileChoosing;
    const QString shots = qEnvironmentVariable("QUENVAR_SHOTS"); // pictures for a person, when it names a folder
    // Runs while the chooser is open. It records the rows, lets time pass, and only then picks row
    // 1, the ABS unit, because the list shows the engine first and then the units in the order of
    // their discovery.
    dialogs.onForm["FSelectECU"] = [&](QDialog& window) {
        if (!shots.isEmpty())
            window.grab().save(shots + "/renault-units-chooser.png");
        auto* list = Find<QListWidget>(window, "LBSelectECU");
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString());
        // The airbag unit, opened last, is kept in its session while the user chooses: the keep-alive alone goes on.
        adapter.commands.clear();
        RunTicks(320);
        whileChoosing = Sent();
        list->setCurrentRow(1);
        Find<QPushButton>(window, "BOK")->click();
    };
    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return !listed.empty(); }, 200'000));
    EXPECT_EQ(listed, (StringList{"ECU Engine: 0x7E8", "ECU ABS: 0x760", "ECU Airbag: 0x772"}));
    EXPECT_EQ(whileChoosing, "3E01 3E01");
    EXPECT_EQ(ECU_Kind(ECU_Find(OEM_RenaultAbsReply)), 2u);
    EXPECT_EQ(ECU_Kind(ECU_Find(OEM_RenaultAirbagReply)), 3u);
    EXPECT_TRUE(ECU_HasTriple(OEM_RenaultAirbagReply, 0x21, 0x04, ECU_NoByte));

    // The chosen ABS unit is opened, and its codes read through its own procedure only.
    RunTicks(50);
    EXPECT_EQ(ECU_CurrentHeader(), OEM_RenaultAbsReply);
    EXPECT_THAT(Sent(), testing::HasSubstr(AbsOpen));
    // Taken before the click, because the reads during the connection may already have raised the
    // counter; waiting for a fixed number would then end too early.
    const int ended = readsEnded;
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([&] { return readsEnded > ended; }));
    // The exact list also shows that no generic 03 is sent and no header is set again: the open
    // has left the adapter on 0x740.
    EXPECT_EQ(Sent(), "17FF00 17FFFF 19023B");
    StringList codes;
    const auto* codeList = Find<QListWidget>(*form, "LBCode");
    for (int row = 0; row < codeList->count(); ++row)
        codes.push_back(codeList->item(row)->text().toStdString());
    // The second status read answers 57 without a code, so the two codes come from 17FF00 and
    // 19023B. The match is on the beginning, as the row's text may go on after the code.
    EXPECT_THAT(codes, testing::ElementsAre(StartsWith("C1012"), StartsWith("C1056")));

    // Its live rows, asked on its request identifier.
    form->PageControl1->setCurrentIndex(TAB_Sensors);
    RunTicks(3);
    const auto column = [](std::uint16_t n) {
        StringList cells;
        for (std::uint16_t row = 0; row < SCR_SensorsCount(); ++row)
            cells.push_back(SCR_SensorsGetCell(n, row));
        return cells;
    };
    EXPECT_EQ(column(0), (StringList{"M-01-0", "M-01-1", "M-01-2", "M-01-3", "M-02-0", "M-04-0", "M-05-0"}));
    EXPECT_EQ(column(1),
              (StringList{"Speed of front right wheel", "Speed of front left wheel", "Speed of rear right wheel",
                          "Speed of rear left wheel", "Vehicle speed", "Control module voltage", "Brake pedal"}));
    adapter.commands.clear();
    Click("BBReadMode1");
    // Column 2 holds the values and row 6 is the last of the seven, so waiting for that cell lets
    // the reading get through the whole list. The second click then stops it, and the 50 ticks let
    // a request under way finish.
    ASSERT_TRUE(RunUntil([] { return !SCR_SensorsGetCell(2, 6).empty(); }));
    Click("BBReadMode1");
    RunTicks(50);
    EXPECT_EQ(column(2), (StringList{"100.00", "10.00", "20.00", "50.00", "40.00", "12.8", "Pressed"}));
    if (!shots.isEmpty())
        form->grab().save(shots + "/renault-abs-live.png");
    // Guards the range below, which takes the first two lines and would run past the end of a
    // shorter list.
    ASSERT_GE(adapter.commands.size(), 2u);
    EXPECT_EQ(StringList(adapter.commands.begin(), adapter.commands.begin() + 2), (StringList{"2104", "2106"}))
        << "the adapter stays on 0x740";
    EXPECT_EQ(header, "740");
}

} // namespace
