// Ford on 11-bit CAN: the engine asked in KWP2000 and UDS, the second unit behind 0x760, and Ford's unit names.
#include "oem_transcript.h"
#include "tasks/oem/ford.h"
#include "vehicle/ecu_names.h"

namespace {

// Plays scripted adapter replies against the Ford procedures and compares the lines sent, the
// codes kept, the clear result and the log records. Replies are looked up by the request text, not
// by the header in force, so one entry answers the functional and the physical form of a request
// alike. Car chooses make, protocol, unit and kind; Run then drives a start and step pair to its
// end and returns the sent lines joined by spaces. The engine answers from 0x7E8 and the second
// unit from 0x768, and a reply from another header counts as no answer.
const std::string Ecu2Open = "ATSH760 ATFCSH760 ATFCSD30 ATFCSM1";
// The order matters: this string is compared whole with the transcript, and one test also splits
// it to script a refusal for each request. 1800FF00 occurs three times, under headers 7E0, 734 and
// 720, and the closing ATSH7DF brings the functional header back.
const std::string Discovery = "ATSH7E0 1800FF00 22E3 221172 22E221 22E21A 22E200 2701 23000100400080 22C92E "
                              "230000EFE00007 19028F 22D111 22F18C 22F113 22F191 22F188 22F124 22F111 "
                              "ATSH734 1800FF00 ATSH720 1800FF00 ATSH7DF";

// Starts from the engine on protocol 6, kind 1 by default; tests about the second unit or another
// bus call Car again.
class Ford : public OemTranscript {
protected:
    void SetUp() override {
        OemTranscript::SetUp();
        Car("Ford", 6, 0x7E8);
    }
};

TEST_F(Ford, TheReadAsksFunctionallyThenPhysicallyThenInUds) {
    // Both KWP answers count, so the engine's code comes twice.
    adapter.replies["1800FF00"] = "7E8 05 58 01 01 33 E0\r7E9 03 7F 18 11";
    // After 59 02 8F comes one record of four bytes: code 0123, failure type 11, status 2F, which
    // Codes shows as 0123/2F-11. A KWP record has three bytes and so no failure type.
    adapter.replies["19028F"] = "7E8 07 59 02 8F 01 23 11 2F";
    EXPECT_EQ(Run(ReadPair), "1800FF00 ATSH7E0 1800FF00 19028F ATSH7DF");
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_EQ(Codes(), "0133/E0 0133/E0 0123/2F-11");
    // The two KWP answers are logged and the UDS one is not. 2024 is 0x7E8 in decimal.
    EXPECT_THAT(Records(), ElementsAre("<YC,3,2024,0133>", "<YC,3,2024,0133>"));
}

TEST_F(Ford, ReadAnswers) {
    // An answer without codes still counts as a read, so 58 00 or a bare 59 02 8F gives true with
    // an empty list. In the last row the count promises two records but the data hold one, and the
    // UDS record lacks its status byte, so just 0133/E0 survives, once per KWP request.
    const struct {
        const char* kwp;
        const char* uds;
        bool answered;
        std::string codes;
    } cases[] = {
        {"7E8 02 58 00", "NO DATA", true, ""},
        {"7E8 03 7F 18 11", "7E8 03 59 02 8F", true, ""},
        {"7E8 03 7F 18 11", "7E8 03 7F 19 11", false, ""},
        {"7E9 05 58 01 01 33 E0", "7E9 07 59 02 8F 01 23 11 2F", false, ""},            // the gearbox's
        {"7E8 05 58 02 01 33 E0", "7E8 06 59 02 8F 01 23 11", true, "0133/E0 0133/E0"}, // one announced too many
    };
    for (const auto& c : cases) {
        Car("Ford", 6, 0x7E8);
        adapter.replies["1800FF00"] = c.kwp;
        adapter.replies["19028F"] = c.uds;
        Run(ReadPair);
        EXPECT_EQ(OEM_DtcReadResult(), c.answered) << c.kwp << ' ' << c.uds;
        EXPECT_EQ(Codes(), c.codes) << c.kwp << ' ' << c.uds;
    }
}

TEST_F(Ford, AnAcceptedClearStaysAcceptedWhateverFollows) {
    // A refusal can be replaced by a later refusal or by an acceptance, but an acceptance stays.
    // In the third row 22 gives way to 31; in the fourth neither the 50 nor NO DATA touches the
    // stored 22. Without an answer from the engine there is no result.
    const struct {
        StringList answers; // to the functional 14FF00, the physical 14FF00 and 14FFFFFF
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {{"7E8 03 54 FF 00\r7E9 03 7F 14 22", "7E8 03 7F 14 22", "7E8 03 7F 14 31"}, OEM_ClearResult{true, 0}},
        {{"7E8 03 7F 14 22", "7E8 03 54 FF 00", "7E8 03 7F 14 31"}, OEM_ClearResult{true, 0}},
        {{"7E8 03 7F 14 22", "NO DATA", "7E8 03 7F 14 31"}, OEM_ClearResult{false, 0x31}},
        {{"7E8 03 7F 14 22", "7E8 02 50 01", "NO DATA"}, OEM_ClearResult{false, 0x22}}, // 50 answers no clear
        {{"7E9 03 54 FF 00", "NO DATA", "NO DATA"}, std::nullopt},
    };
    for (const auto& c : cases) {
        AfterAnsweredRead();
        // The same request goes out twice, so its two answers have to be queued; a single entry in
        // the reply table would serve both.
        answersInTurn["14FF00"] = {c.answers[0], c.answers[1]};
        adapter.replies["14FFFFFF"] = c.answers[2];
        // The transcript is the same in all rows: even after an acceptance the remaining clear
        // requests are sent.
        EXPECT_EQ(Run(ClearPair), "14FF00 ATSH7E0 14FF00 14FFFFFF ATSH7DF") << c.answers[0];
        EXPECT_EQ(OEM_GetClearResult(), c.result) << c.answers[0];
    }
}

TEST_F(Ford, TheDiscoveryKeepsTheEnginesCodesAndLogsTheRest) {
    // Gives each request a refusal of its own service, so 221172 gets 7E8 03 7F 22 31. This has to
    // come before the three replies below, which overwrite their entries.
    for (const std::string& request : UTL_SplitToList(Discovery, ' '))
        if (!request.starts_with("AT"))
            adapter.replies[request] = "7E8 03 7F " + request.substr(0, 2) + " 31";
    adapter.replies["1800FF00"] = "7E8 05 58 01 01 33 E0";
    // In the log this becomes service 98, which is 0x62, followed by the data F111414243. The
    // codes logged under 88 are the replies with service 0x58.
    adapter.replies["22F111"] = "7E8 06 62 F1 11 41 42 43";
    adapter.replies["2701"] = "7E8 03 7F 27 12";
    EXPECT_EQ(Run(DiscoveryPair), Discovery);
    EXPECT_EQ(Codes(), "0133/E0");
    EXPECT_TRUE(OEM_DtcReadResult());
    // The two later code reads are of other units: logged, not kept. The refused seed is not logged.
    EXPECT_THAT(Records(), ElementsAre("<YC,3,2024,0133>", "<JF,2024,98,F111414243>", "<JF,2024,88,010133E0>",
                                       "<JF,2024,88,010133E0>"));
}

TEST_F(Ford, TheSecondUnitIsOpenedReadAndClearedBehind760) {
    Car("Ford", 8, 0x768, 2);
    EXPECT_EQ(Run(OpenPair), Ecu2Open);
    adapter.replies["1800FF00"] = "768 05 58 01 C1 23 08";
    // No header line precedes the request: the open procedure run before has already selected 760,
    // and the read relies on that.
    EXPECT_EQ(Run(ReadPair), "1800FF00");
    EXPECT_EQ(Codes(), "C123/08");
    EXPECT_TRUE(OEM_DtcReadResult());
    // The codes of the second unit are kept in the list but, unlike the engine's, leave no log
    // record.
    EXPECT_THAT(Records(), IsEmpty());
    adapter.replies["14FF00"] = "768 03 54 FF 00";
    EXPECT_EQ(Run(ClearPair), "14FF00");
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{true, 0}));
}

// At the end of the connection: the engine stays selected, and the unit behind 0x760 is registered by its answer.
TEST_F(Ford, TheDiscoveryOfTheSecondUnitRegistersIt) {
    adapter.replies["1800FF00"] = "768 05 58 01 C1 23 08";
    // The kind has to be passed to the start function, so a lambda supplies 2; the step function
    // takes no argument.
    const OemPair second{"second unit", [] { return OEM_DiscoveryStart(2); }, OEM_DiscoveryStep};
    EXPECT_EQ(Run(second), Ecu2Open + " 1800FF00");
    EXPECT_EQ(ECU_CurrentHeader(), 0x7E8);
    ASSERT_TRUE(ECU_IsRegistered(0x768));
    EXPECT_EQ(ECU_Kind(ECU_Find(0x768)), 2u);
    EXPECT_TRUE(ECU_HasFunction(0x768, 2));
    EXPECT_EQ(Codes(), "C123/08");

    Car("Ford", 6, 0x7E8);
    // This refusal comes from the engine, so for the unit at 0x768 it is silence. The registration
    // made above must be gone before this run, or the last check would find the old entry.
    adapter.replies["1800FF00"] = "7E8 03 7F 18 11";
    Run(second);
    EXPECT_FALSE(ECU_IsRegistered(0x768)) << "a silent unit is not registered";
}

TEST_F(Ford, UnitNames) {
    // The names hold on protocols 6 and 8 and for the answering address: 0x768 is the ABS, while
    // 0x760, to which the requests go, has no name.
    const struct {
        std::uint16_t header;
        ObdProtocol protocol;
        const char* name;
    } cases[] = {
        {0x728, 6, "Instrument panel"},
        {0x728, 8, "Instrument panel"},
        {0x768, 6, "ABS"},
        {0x768, 8, "ABS"},
        {0x728, 7, ""},
        {0x768, 9, ""},
        {0x768, 3, ""},
        {0x7E8, 6, ""},
        {0x760, 6, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OEM_FordEcuName(c.header, c.protocol), c.name) << c.header << ' ' << c.protocol;
        EXPECT_EQ(OEM_EcuName(c.header, c.protocol), c.name);
    }
    EXPECT_EQ(ECU_Name(0x768, 6), "ABS");
    // The lookup through OEM_EcuName follows the selected make, so the same unit loses its Ford
    // name here.
    OEM_SelectMake("Mazda");
    EXPECT_EQ(OEM_EcuName(0x768, 6), "");
}

TEST_F(Ford, ASilentCar) {
    const struct {
        const OemPair& pair;
        std::uint16_t header;
        std::uint32_t kind;
        std::string lines;
    } cases[] = {
        {ReadPair, 0x7E8, 1, "1800FF00 ATSH7E0 1800FF00 19028F ATSH7DF"},
        {ClearPair, 0x7E8, 1, "14FF00 ATSH7E0 14FF00 14FFFFFF ATSH7DF"},
        {DiscoveryPair, 0x7E8, 1, Discovery},
        {OpenPair, 0x768, 2, Ecu2Open},
        {ReadPair, 0x768, 2, "1800FF00"},
        {ClearPair, 0x768, 2, "14FF00"},
    };
    // The clear pair is flagged to ExpectSilentRun, and the kind goes into the context because the
    // same pair occurs for both units.
    for (const auto& c : cases) {
        Car("Ford", 6, c.header, c.kind);
        ExpectSilentRun(c.pair, c.lines, c.pair.name == ClearPair.name,
                        std::string(c.pair.name) + " " + std::to_string(c.kind));
    }
}

TEST_F(Ford, WhichProceduresRun) {
    // Kind 1 runs on protocol 6 alone, kind 2 on 6 and 8. Identification, kind 3 and Lincoln have
    // no procedure here.
    const struct {
        const char* make;
        ObdProtocol protocol;
        std::uint32_t kind;
        const OemPair& pair;
        const char* firstLine; // none: the pair ends at once
    } cases[] = {
        {"Ford", 6, 1, ReadPair, "1800FF00"},     {"Ford", 6, 1, ClearPair, "14FF00"},
        {"Ford", 8, 1, ReadPair, nullptr},        {"Ford", 7, 1, ClearPair, nullptr},
        {"Ford", 6, 1, DiscoveryPair, "ATSH7E0"}, {"Ford", 8, 1, DiscoveryPair, nullptr},
        {"Ford", 6, 1, IdentPair, nullptr},       {"Ford", 6, 2, OpenPair, "ATSH760"},
        {"Ford", 8, 2, SearchPair, "ATSH760"},    {"Ford", 7, 2, OpenPair, nullptr},
        {"Ford", 8, 2, ReadPair, "1800FF00"},     {"Ford", 8, 2, ClearPair, "14FF00"},
        {"Ford", 9, 2, ReadPair, nullptr},        {"Ford", 6, 2, IdentPair, nullptr},
        {"Ford", 6, 3, ReadPair, nullptr},        {"Lincoln", 6, 1, ReadPair, nullptr},
        {"Lincoln", 6, 2, OpenPair, nullptr},
    };
    for (const auto& c : cases) {
        Car(c.make, c.protocol, c.kind == 1 ? 0x7E8 : 0x768, c.kind);
        // A clear depends on an answered read. Without this, a clear pair could end at once for
        // that reason and not because of make, protocol or kind.
        AfterAnsweredRead();
        const std::string lines = Run(c.pair);
        const std::string context = std::string(c.make) + ' ' + c.pair.name + ' ' + std::to_string(c.protocol) +
                                    " kind " + std::to_string(c.kind);
        // When a transcript is one line long, find returns npos and substr yields the whole line,
        // as for 14FF00 of kind 2.
        if (c.firstLine)
            EXPECT_EQ(lines.substr(0, lines.find(' ')), c.firstLine) << context;
        else
            EXPECT_EQ(firstResult, SM_Done) << context;
    }
}

} // namespace
