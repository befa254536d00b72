// The generic, Peugeot, Toyota, Chrysler and KWP/UDS procedures, each through its entry pair against a scripted
// adapter: the lines that go out, in order, and what each leaves behind.
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "link/obd_link.h"
#include "oem_transcript.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

namespace {

using enum OemProcedure;
using enum OemPurpose;

// Drives procedures of several makes through their entry pairs and compares the exact lines sent
// with what is left behind: codes, read and clear results, units and log records. A test selects a
// car with Use, scripts replies by request text and lets Perform run the pair and return the lines
// joined by spaces. Where a wait matters, the pair is started through the caller and the ticks are
// counted by hand. Reply entries stay until erased, so loops over cases remove or overwrite them.
// The last two tests sweep procedures against a silent adapter and check which procedure a make,
// protocol and kind select.
constexpr OemCaller Codes = OemCaller::TroubleCodes;

// Wraps the second search in state 1, which is left for state 2 when its step function is done, so
// that it can be run and compared like the other pairs.
SM_State Search2Pair() {
    return SM_NestedState(1, OEM_ProtocolSearch2Start, OEM_ProtocolSearch2Step, 2);
}

class OemProcedures : public OemPairRun {
protected:
    // A make, a protocol and one selected unit of the generic scan.
    void Use(const char* make, ObdProtocol protocol, std::uint16_t header) {
        UseProtocol(adapter, protocol);
        // Units of an earlier case go first. The support bits then register the new unit, which
        // has to exist before it can be selected by its header.
        ECU_ResetAll();
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_SelectByHeader(header);
        OEM_SelectMake(make);
        // Codes are added to this list by the reads, so those of an earlier case would otherwise
        // show up in the next comparison.
        DTC_ClearList(DTCT_Codes());
    }
};

// The generic procedures

TEST_F(OemProcedures, TheGenericOpenStopsTheKeepAliveAndOnCanGoesBackToTheFunctionalAddress) {
    // On 11-bit CAN the functional address is one header, 7DF. On 29-bit CAN it takes two lines,
    // the priority byte 18 and then DB33F1. ATFCSM0 returns flow control to the adapter's
    // automatic mode. The K-line and protocol 1 need no line.
    const struct {
        ObdProtocol protocol;
        std::uint16_t header;
        std::string lines;
    } cases[] = {
        // clang-format off
        {6, 0x7E8, "ATSH7DF ATFCSM0"},
        {8, 0x7E8, "ATSH7DF ATFCSM0"}, // 250 kbaud, where the Ford discovery opens its second unit too
        {7, 0x10, "ATCP18 ATSHDB33F1 ATFCSM0"},
        {9, 0x10, "ATCP18 ATSHDB33F1 ATFCSM0"},
        {3, 0x10, ""},
        {1, 0x10, ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        Use("Other / Generic", c.protocol, c.header);
        OBD_SetKeepAlive(1500, "3E01");
        EXPECT_EQ(Perform(OpenPair()), c.lines) << c.protocol;
        // A tick is ten milliseconds, so this waits five seconds, several times the keep-alive
        // period of 1500. A keep-alive still running would have sent 3E01 by then.
        RunTicks(500);
        EXPECT_THAT(adapter.commands, Not(Contains("3E01"))) << c.protocol;
    }
}

TEST_F(OemProcedures, TheGenericProtocolSearchesSetUpKwpTowardsAddress10) {
    Use("Other / Generic", 0, 0x10);
    ECU_ResetAll(); // as during the connection's searches
    EXPECT_EQ(Perform(SearchPair()), "ATPC ATSP5 ATSH8010F1 ATWM8010F00105 ATSW10");

    // Started through the caller and not through Perform, which would run to the end and hide the
    // wait.
    caller.Run(Search2Pair());
    // Two ticks short of the 600 that make six seconds: nothing but the first line may have gone
    // out yet.
    RunTicks(598);
    EXPECT_THAT(adapter.commands, ElementsAre("ATPC")) << "six seconds' wait before the 5-baud initialisation";
    // Dropping ATPC here leaves the lines sent after the wait for the next comparison.
    adapter.commands.clear();
    EXPECT_TRUE(RunUntil([this] { return !caller.Busy(); }));
    EXPECT_THAT(adapter.commands, ElementsAre("ATIIA10", "ATSH8010F1", "ATWM8110F13E", "ATSI", "81", "10A4", "2180",
                                              "17FF00", "21948001", "21C88001", "219E8001", "219B8001"));
    // Every make but BMW, the Renault and Toyota groups has the same first search; every make the second.
    for (const char* make : {"Peugeot", "Ford", "Jeep"}) {
        // The make is changed while the registry stays empty, so a difference in the lines could
        // come from the make alone.
        OEM_SelectMake(make);
        EXPECT_EQ(Perform(SearchPair()), "ATPC ATSP5 ATSH8010F1 ATWM8010F00105 ATSW10") << make;
    }
}

// The Peugeot group

TEST_F(OemProcedures, ThePeugeotDiscoveryAsksSixTimesAndKeepsNothing) {
    Use("Citroen", 6, 0x7E8);
    // A positive answer from the engine, and below it a refusal from 7E9. Neither may leave a
    // trace: the count of units stays at the one that Use registered, and no item or code record
    // appears.
    adapter.replies["22D400"] = "7E8 06 62 D4 00 01 02 03";
    adapter.replies["19D402"] = "7E9 03 7F 19 12";
    EXPECT_EQ(Perform(DiscoveryPair()), "22D400 22D402 22D403 19D400 19D402 19D403");
    EXPECT_EQ(ECU_Count(), 1);
    EXPECT_EQ(OEM_EcuInfoCount(), 0);
    EXPECT_THAT(Records("YC"), IsEmpty());
}

TEST_F(OemProcedures, ThePeugeotAndToyotaGroupsNameTheirUnits) {
    // The Peugeot names belong to the K-line protocols 3 to 5 and the Toyota names to 11-bit CAN,
    // 6 and 8. The same header on another protocol has no name, as 0x24 on protocol 6 shows.
    const struct {
        const char* make;
        std::uint16_t header;
        ObdProtocol protocol;
        std::string name;
    } cases[] = {
        {"Peugeot", 0xA4, 4, "Transmission"},
        {"Citroen", 0x24, 3, "Transmission"},
        {"Peugeot", 0x24, 5, "Transmission"},
        {"Peugeot", 0x24, 6, ""},
        {"Peugeot", 0x25, 4, ""},
        {"Toyota", 0x7EA, 6, "HV Electric Drive"},
        {"Lexus", 0x7EB, 8, "HV Battery"},
        {"Toyota", 0x7EA, 9, ""},
        {"Toyota", 0x7EC, 6, ""},
    };
    for (const auto& c : cases) {
        OEM_SelectMake(c.make);
        EXPECT_EQ(OEM_EcuName(c.header, c.protocol), c.name) << c.make << ' ' << c.header << ' ' << c.protocol;
    }
    // Without a name of their own, the generic names hold; another make does not use them.
    OEM_SelectMake("Peugeot");
    EXPECT_EQ(ECU_Name(0x10, 4), "Engine");
    OEM_SelectMake("Ford");
    EXPECT_EQ(ECU_Name(0xA4, 4), "");
    // Ford is still selected here: the two functions of the groups answer for their own tables
    // whatever the make, and the choice by make is made in OEM_EcuName.
    EXPECT_EQ(OEM_PeugeotEcuName(0xA4, 4), "Transmission");
    EXPECT_EQ(OEM_ToyotaEcuName(0x7EB, 8), "HV Battery");
}

// The Toyota group

TEST_F(OemProcedures, TheToyotaSearchIsA5BaudInitialisationAtB4) {
    for (const char* make : {"Toyota", "Lexus"}) {
        Use(make, 0, 0x10);
        // A search runs before a unit is known, so the one that Use registered is taken away
        // again.
        ECU_ResetAll();
        EXPECT_EQ(Perform(SearchPair()), "ATPC ATSP3 ATIB96 ATIIAB4 ATSHC2B4F1 ATSI") << make;
    }
}

// KWP and UDS trouble codes of other makes

TEST_F(OemProcedures, TheKwpUdsReadStopsAtTheFirstServiceThatAnswers) {
    // The read tries 17, 18 and 19 on the functional header, then the same under 7E0, and ends
    // with the first positive answer from the selected unit. A refusal or an answer from 7E9 moves
    // it on to the next request. If the functional round succeeds, the header is left alone;
    // otherwise ATSH7DF restores it at the end. The 57 reply has its records right after the
    // service byte, while 58 has a count first. The UDS reply spans two frames: its 11 bytes are
    // 59 02 FF and two records of four bytes.
    const struct {
        const char* name;
        std::map<std::string, std::string> replies;
        std::string lines;
        StringList codes;
    } cases[] = {
        {"$17 on the functional header",
         {{"17FF00", "7E8 07 57 01 33 E0 04 20 60"}},
         "10C0 17FF00",
         {"P0133", "P0420"}},
        {"$18 on the functional header", {{"1800FF00", "7E8 05 58 01 01 33 E0"}}, "10C0 17FF00 1800FF00", {"P0133"}},
        {"UDS $19 on the functional header",
         {{"19023B", "7E8 10 0B 59 02 FF 01 33 00\r7E8 21 2F 04 20 00 08 00 00"}},
         "10C0 17FF00 1800FF00 19023B",
         {"P0133", "P0420"}},
        {"a refusal of each",
         {{"17FF00", "7E8 03 7F 17 11"}, {"1800FF00", "7E8 03 7F 18 11"}, {"19023B", "7E8 03 7F 19 11"}},
         "10C0 17FF00 1800FF00 19023B ATSH7E0 10C0 17FF00 1800FF00 19023B ATSH7DF",
         {}},
        {"another unit's answer",
         {{"17FF00", "7E9 07 57 01 33 E0 04 20 60"}},
         "10C0 17FF00 1800FF00 19023B ATSH7E0 10C0 17FF00 1800FF00 19023B ATSH7DF",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use("Kia", 6, 0x7E8);
        // insert leaves an existing entry as it is, so the erase at the end of the loop matters
        // twice: an old reply would answer too early in the next case, and a new one for the same
        // request would not get in.
        adapter.replies.insert(c.replies.begin(), c.replies.end());
        EXPECT_EQ(Perform(ReadPair()), c.lines);
        EXPECT_EQ(ReadCodes(), c.codes);
        EXPECT_EQ(OEM_DtcReadResult(), !c.codes.empty());
        for (const auto& reply : c.replies)
            adapter.replies.erase(reply.first);
    }
    EXPECT_THAT(Records("YC"), IsEmpty());
}

TEST_F(OemProcedures, TheKwpUdsReadAsksThePhysicalHeaderWhenTheFunctionalOneIsSilent) {
    Use("Volvo", 8, 0x7E8);
    int asked = 0;
    adapter.script = [&](const std::string& line) -> std::optional<std::string> {
        // The reply table cannot tell the two headers apart, so the script counts. The first
        // 1800FF00 is the functional one and gets no scripted answer; the second comes after
        // ATSH7E0 and is answered. The count goes up for this request alone, because the
        // comparison is made first.
        if (line == "1800FF00" && ++asked == 2)
            return "7E8 05 58 01 04 20 60\r\r>";
        return std::nullopt;
    };
    // The physical round stops at 18, so 19023B appears once, and the functional header still
    // comes back.
    EXPECT_EQ(Perform(ReadPair()), "10C0 17FF00 1800FF00 19023B ATSH7E0 10C0 17FF00 1800FF00 ATSH7DF");
    EXPECT_EQ(ReadCodes(), StringList{"P0420"});
    EXPECT_TRUE(OEM_DtcReadResult());
}

TEST_F(OemProcedures, TheKwpUdsReadOnTheKLineAsks18AndOn29BitCanNothing) {
    Use("Mitsubishi", 4, 0x10);
    // Format byte 85 announces five data bytes after the two addresses: 58, the count 01 and one
    // record. CC is the check byte.
    adapter.replies["1800FF00"] = "85 F1 10 58 01 01 33 E0 CC";
    EXPECT_EQ(Perform(ReadPair()), "1800FF00");
    EXPECT_EQ(ReadCodes(), StringList{"P0133"});
    EXPECT_TRUE(OEM_DtcReadResult());

    // Besides the two 29-bit protocols, 1 and 2 send nothing either, and the result must then be
    // that the read was not answered.
    for (const ObdProtocol protocol : {7, 9, 1, 2}) {
        Use("Hyundai", protocol, 0x10);
        EXPECT_EQ(Perform(ReadPair()), "") << protocol;
        EXPECT_FALSE(OEM_DtcReadResult());
    }
}

// The reply announces two records but holds one and a half: only the whole one is read, and nothing beyond the data.
TEST_F(OemProcedures, ACodeReadStopsAtTheDataReallyHeld) {
    // Format byte 87 gives seven data bytes: 58, the count 02 and five more. Two records would
    // need six, so the second has no status, and the check byte CC must not be taken for it.
    const struct {
        const char* make;
        ObdProtocol protocol;
        std::uint16_t header;
        std::string request;
        std::string reply;
        StringList codes;
    } cases[] = {
        {"Kia", 5, 0x10, "1800FF00", "87 F1 10 58 02 01 33 E0 04 20 CC", {"P0133"}},
        {"Jeep", 5, 0x10, "1800FF00", "87 F1 10 58 02 01 33 E0 04 20 CC", {"P0133"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        Use(c.make, c.protocol, c.header);
        adapter.replies[c.request] = c.reply;
        Perform(ReadPair());
        EXPECT_EQ(ReadCodes(), c.codes);
        adapter.replies.erase(c.request);
    }
    // One record for two reads: the Chrysler procedure logs its codes and the KWP/UDS one does
    // not. 16 is unit 0x10 in decimal, and the half record is missing from the log too.
    EXPECT_EQ(Records("YC"), StringList{"<YC,3,16,0133>"});
}

TEST_F(OemProcedures, TheKwpUdsClearByProtocol) {
    // CAN is cleared with the three-byte group FFFFFF and the K-line with FF00. A bare 54 is
    // enough for success, while a refusal leaves its reason, such as 22 or 31, in the result. A
    // reply of another service or unit leaves no result.
    const struct {
        ObdProtocol protocol;
        std::uint16_t header;
        std::string request;
        std::string reply;
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {6, 0x7E8, "14FFFFFF", "7E8 01 54", OEM_ClearResult{true, 0}},
        {8, 0x7E8, "14FFFFFF", "7E8 03 7F 14 22", OEM_ClearResult{false, 0x22}},
        // The read never answers on 29-bit CAN, so the clear is started as if it had.
        {7, 0x10, "14FFFFFF", "18DAF110 03 7F 14 31", OEM_ClearResult{false, 0x31}},
        {9, 0x10, "14FFFFFF", "18DAF110 01 54", OEM_ClearResult{true, 0}},
        {4, 0x10, "14FF00", "81 F1 10 54 D6", OEM_ClearResult{true, 0}},
        {3, 0x10, "14FF00", "48 6B 10 44 CC", std::nullopt}, // another service's answer is no answer to the clear
        {6, 0x7E8, "14FFFFFF", "7E9 01 54", std::nullopt},   // another unit's answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Use("Cadillac", c.protocol, c.header);
        adapter.replies[c.request] = c.reply;
        // A clear depends on an answered read, so the result is set by hand and no read has to be
        // scripted.
        OEM_SetDtcReadResult(true);
        EXPECT_EQ(Perform(ClearPair()), c.request);
        EXPECT_EQ(OEM_GetClearResult(), c.result);
    }
    // Nothing is sent on these protocols even after an answered read, and the absence of a result
    // tells this apart from a refusal.
    for (const ObdProtocol protocol : {1, 2}) {
        Use("Buick", protocol, 0x10);
        OEM_SetDtcReadResult(true);
        EXPECT_EQ(Perform(ClearPair()), "");
        EXPECT_EQ(OEM_GetClearResult(), std::nullopt);
    }
}

// The Chrysler group on the K-line

const std::string ChryslerOpen = "ATPC ATH1 ATAL ATIIA10 ATWM8110F13E ATSP3 ATSI";
// The digit after ATSP is the protocol of the vehicle, to which the adapter returns once the
// K-line exchange is over. It is written for protocol 4; a test on another protocol has to swap
// it.
const std::string ChryslerClose = "ATPC ATWS ATE0 ATL0 ATS0 ATSP4 ATH1 0100 0100";

TEST_F(OemProcedures, TheChryslerReadWakesTheUnitAsks18AndLogsTheCodes) {
    Use("Jeep", 4, 0x10);
    adapter.replies["1800FF00"] = "87 F1 10 58 02 01 33 E0 04 20 60 CC";
    caller.Run(ReadPair());
    // The three lines before the wait are ATPC, ATH1 and ATAL. The count must still be three just
    // before the six seconds are up.
    ASSERT_TRUE(RunUntil([this] { return adapter.commands.size() == 3; }));
    RunTicks(598);
    EXPECT_EQ(adapter.commands.size(), 3u) << "six seconds before the initialisation";
    // Perform starts the pair again from its first line, so the transcript is complete although
    // the run above was left in the middle of its wait.
    const std::string lines = Perform(ReadPair());
    // The header's first byte carries the length of the request: 84 for the four bytes of
    // 1800FF00, and 83 for the three of 14FF00 in the clear.
    EXPECT_EQ(lines, ChryslerOpen + " ATSH8410F1 1800FF00 " + ChryslerClose);
    EXPECT_EQ(ReadCodes(), (StringList{"P0133", "P0420"}));
    EXPECT_TRUE(OEM_DtcReadResult());
    // The record joins the codes without their status bytes: 0133 and 0420 become 01330420.
    EXPECT_EQ(Records("YC"), StringList{"<YC,3,16,01330420>"});

    // No code is still an answer.
    DTC_ClearList(DTCT_Codes());
    adapter.replies["1800FF00"] = "82 F1 10 58 00 CC";
    EXPECT_EQ(Perform(ReadPair()), ChryslerOpen + " ATSH8410F1 1800FF00 " + ChryslerClose);
    EXPECT_THAT(ReadCodes(), IsEmpty());
    EXPECT_TRUE(OEM_DtcReadResult());
    // The record is written even when it has no codes to hold, so the log shows that the unit was
    // asked and answered.
    EXPECT_EQ(Records("YC").back(), "<YC,3,16,>");
    // A refusal is not.
    adapter.replies["1800FF00"] = "83 F1 10 7F 18 12 CC";
    Perform(ReadPair());
    EXPECT_FALSE(OEM_DtcReadResult());
    // Still the two records of the answered reads: the refusal adds none.
    EXPECT_EQ(Records("YC").size(), 2u);
}

TEST_F(OemProcedures, TheChryslerClearTakesTheUnitsAnswer) {
    const struct {
        std::string reply;
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {"81 F1 10 54 D6", OEM_ClearResult{true, 0}},
        {"83 F1 10 7F 14 22 CC", OEM_ClearResult{false, 0x22}},
        {"81 F1 10 50 D6", std::nullopt}, // another service's answer is no answer to the clear
        {"81 F1 11 54 D6", std::nullopt}, // unit 0x11's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Use("Dodge", 5, 0x10);
        adapter.replies["14FF00"] = c.reply;
        OEM_SetDtcReadResult(true);
        // The vehicle is on protocol 5 here, so the closing lines must return to ATSP5, while the
        // opening lines stay as they are.
        EXPECT_EQ(Perform(ClearPair()),
                  ChryslerOpen + " ATSH8310F1 14FF00 " + UTL_ReplaceAllAnsi(ChryslerClose, "ATSP4", "ATSP5"));
        EXPECT_EQ(OEM_GetClearResult(), c.result);
    }
    // Unit 0x7A's address goes into every line.
    Use("Chrysler", 3, 0x7A);
    OEM_SetDtcReadResult(true);
    EXPECT_THAT(Perform(ClearPair()), StartsWith("ATPC ATH1 ATAL ATIIA7A ATWM817AF13E ATSP3 ATSI ATSH837AF1 14FF00"));
}

// Every procedure against a silent adapter: the same lines, an end, nothing stored.

TEST_F(OemProcedures, EveryProcedureEndsTheSameWayWhenNothingAnswers) {
    const struct {
        const char* make;
        ObdProtocol protocol;
        std::uint16_t header;
        // A plain function pointer, so that the loop can compare it with SearchPair or ClearPair
        // and treat those cases differently.
        SM_State (*pair)();
        std::string lines;
    } cases[] = {
        {"Other / Generic", 6, 0x7E8, OpenPair, "ATSH7DF ATFCSM0"},
        {"Other / Generic", 0, 0x10, SearchPair, "ATPC ATSP5 ATSH8010F1 ATWM8010F00105 ATSW10"},
        {"Jeep", 0, 0x10, Search2Pair,
         "ATPC ATIIA10 ATSH8010F1 ATWM8110F13E ATSI 81 10A4 2180 17FF00 21948001 21C88001 219E8001 219B8001"},
        {"Peugeot", 8, 0x7E8, DiscoveryPair, "22D400 22D402 22D403 19D400 19D402 19D403"},
        {"Toyota", 0, 0x10, SearchPair, "ATPC ATSP3 ATIB96 ATIIAB4 ATSHC2B4F1 ATSI"},
        {"Kia", 6, 0x7E8, ReadPair, "10C0 17FF00 1800FF00 19023B ATSH7E0 10C0 17FF00 1800FF00 19023B ATSH7DF"},
        {"Kia", 5, 0x10, ReadPair, "1800FF00"},
        {"Kia", 6, 0x7E8, ClearPair, "14FFFFFF"},
        {"Kia", 3, 0x10, ClearPair, "14FF00"},
        {"Jeep", 4, 0x10, ReadPair, ChryslerOpen + " ATSH8410F1 1800FF00 " + ChryslerClose},
        {"Jeep", 4, 0x10, ClearPair, ChryslerOpen + " ATSH8310F1 14FF00 " + ChryslerClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // The case before ran against a silent adapter; it has to talk again before Use sets up
        // the next protocol.
        adapter.silent = false;
        Use(c.make, c.protocol, c.header);
        // The searches belong to the time before a unit is known, so they start with an empty
        // registry.
        if (c.pair == SearchPair || c.pair == Search2Pair)
            ECU_ResetAll();
        ExpectSilentPerform(c.pair(), c.pair == ClearPair, c.lines);
        // The searches start with no unit and the others with one, so more than one would mean
        // that silence had registered something.
        EXPECT_LE(ECU_Count(), 1);
    }
    EXPECT_THAT(Records("YC"), IsEmpty());
    EXPECT_THAT(Records("JF"), IsEmpty());
}

// The choice of these makes' procedures, and that each one chosen exists.

TEST_F(OemProcedures, TheseMakesChooseTheirProcedures) {
    // Kind 0 is treated like kind 1, as the Volvo row shows, while kinds 2 and 3 get none of these
    // procedures. The Chrysler ones hold on protocols 3 to 5; on 2 and 6 Jeep and Dodge fall back
    // to KWP/UDS, and on 0 there is none. A procedure may be chosen and still send nothing, as the
    // KWP/UDS read does on protocol 2.
    const struct {
        OemPurpose purpose;
        std::uint32_t kind;
        const char* make;
        ObdProtocol protocol;
        bool unit7AAnswers;
        std::optional<OemProcedure> procedure;
    } cases[] = {
        {ProtocolSearch, 0, "Other / Generic", 0, false, GenericProtocolSearch},
        {ProtocolSearch, 1, "Peugeot", 6, true, GenericProtocolSearch},
        {ProtocolSearch, 1, "Lexus", 3, false, ToyotaProtocolSearch},
        {ProtocolSearch, 2, "Toyota", 6, false, std::nullopt},
        {ProtocolSearch2, 1, "Toyota", 0, false, GenericProtocolSearch2},
        {ProtocolSearch2, 2, "Other / Generic", 6, false, std::nullopt},
        {OpenEcu, 1, "Jeep", 4, false, GenericOpen},
        {OpenEcu, 1, "Fiat", 6, false, std::nullopt},
        {OpenEcu, 2, "Peugeot", 6, false, std::nullopt},
        {Discovery, 1, "Citroen", 9, false, PeugeotCanDiscovery},
        {Discovery, 1, "Peugeot", 4, false, std::nullopt},
        {ReadDtc, 1, "Kia", 3, false, KwpUdsReadDtc},
        {ReadDtc, 0, "Volvo", 7, true, KwpUdsReadDtc},
        {ClearDtc, 1, "Maserati", 1, false, KwpUdsClearDtc},
        {ReadDtc, 1, "Jeep", 6, false, KwpUdsReadDtc},
        {ReadDtc, 1, "Dodge", 2, false, KwpUdsReadDtc},
        {ReadDtc, 1, "Chrysler", 5, true, ChryslerKwpReadDtc},
        {ClearDtc, 1, "Jeep", 3, false, ChryslerKwpClearDtc},
        {ReadDtc, 1, "Jeep", 0, false, std::nullopt},
        {ReadDtc, 2, "Kia", 6, false, std::nullopt},
        {ReadDtc, 3, "Jeep", 4, false, std::nullopt},
        {Ident, 1, "Kia", 6, false, std::nullopt},
        {ReadDtc, 1, "Peugeot", 6, false, std::nullopt},
        {ReadDtc, 1, "Toyota", 6, false, std::nullopt},
    };
    ECU_ResetAll();
    for (const auto& c : cases) {
        // The rows marked true show that an answering unit 0x7A does not change these choices. The
        // other rows empty the registry, so a unit added for an earlier row cannot linger.
        if (c.unit7AAnswers)
            ECU_SetSupportBits(0x7A, 1, ECU_CurrentDataClass, 0, "80000000");
        else
            ECU_ResetAll();
        OEM_SelectMake(c.make);
        const auto chosen = OEM_ChooseProcedure(c.purpose, c.kind, OEM_Make(), c.protocol);
        EXPECT_EQ(chosen, c.procedure) << c.make << ' ' << int(c.purpose) << ' ' << c.kind << ' ' << c.protocol;
        if (chosen) {
            // A procedure can be named by the choice and yet have no table of steps to run; this
            // check would catch that.
            EXPECT_NE(OEM_ProcedureTable(*chosen), nullptr) << c.make;
        }
    }
}

} // namespace
