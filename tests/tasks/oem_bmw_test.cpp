// BMW's procedures over CAN with extended addressing, and its K-line wake-up.
#include "oem_transcript.h"
#include "tasks/oem/replies.h"

namespace {

using testing::AllOf;
using testing::Ge;
using testing::Lt;

const std::string CanSetup =
    "ATPBE101 ATCRA612 ATSH6F1 ATFCSH6F1 ATFCSD12300F02 ATFCSM1 ATCEA12 ATCM600 ATCF600 ATSPB ATBI";
// Headers are shown again on CAN, or when several units answered.
std::string Restore(char protocol, const char* headers = "ATH1") {
    return std::string("ATPC ATWS ATE0 ATL0 ATS0 ") + headers + " ATSP" + protocol + " 0100 0100";
}

class Bmw : public OemTranscript {
protected:
    void SetUp() override {
        OemTranscript::SetUp();
        Car("BMW", 6, 0x7E8);
        adapter.replies["0100"] = "7E8 06 41 00 BE 3F A8 13";
    }
};

TEST_F(Bmw, TheReadTakesTheEnginesCodesAndPutsTheAdapterBack) {
    // Three codes in a first and a consecutive frame, each with the address byte F1; the gearbox's answer is not read.
    adapter.replies["1802FFFF"] = "612 F1 10 0B 58 03 12 34 08\r612 F1 21 56 78 24 9A BC 28\r618 F1 05 58 01 44 44 08";
    EXPECT_EQ(Run(ReadPair), CanSetup + " 1802FFFF " + Restore('6'));
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_EQ(Codes(), "1234/08 5678/24 9ABC/28");
    EXPECT_THAT(Records(), IsEmpty());
    // Without the extended address again: an answer is the engine's.
    OBD_Request(0x01, 0x00);
    ASSERT_TRUE(RunUntil([] { return OBD_TransportState() == TransportState::Idle; }));
    ASSERT_EQ(OBD_Responses().size(), 1u);
    EXPECT_EQ(OBD_Responses()[0].header, 0x7E8);
    EXPECT_EQ(OBD_Responses()[0].service, 0x41);
    EXPECT_THAT(MsBetween("ATSP6", "0100"), AllOf(Ge(100u), Lt(200u)));
}

TEST_F(Bmw, ReadAnswers) {
    const struct {
        const char* reply;
        bool answered;
        std::string codes;
    } cases[] = {
        {"612 F1 02 58 00", true, ""},                                     // no code stored
        {"612 F1 03 7F 18 12", false, ""},                                 // refused
        {"612 F1 05 58 01 12 34 08\r612 F1 05 58 01 12", true, "1234/08"}, // the second line is no frame of its own
        {"612 F1 10 0B 58 03 12 34 08\r618 F1 03 7F 18 12", false, ""},    // a message without its second frame
        {"NO DATA", false, ""},
    };
    for (const auto& c : cases) {
        Car("BMW", 6, 0x7E8);
        adapter.replies["1802FFFF"] = c.reply;
        Run(ReadPair);
        EXPECT_EQ(OEM_DtcReadResult(), c.answered) << c.reply;
        EXPECT_EQ(Codes(), c.codes) << c.reply;
    }
}

TEST_F(Bmw, TheClearStoresTheEnginesAnswer) {
    const struct {
        const char* reply;
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {"612 F1 01 54", OEM_ClearResult{true, 0}},
        {"612 F1 03 7F 14 22", OEM_ClearResult{false, 0x22}},
        {"612 F1 02 50 01", std::nullopt}, // another service's answer is no answer to the clear
        {"618 F1 01 54", std::nullopt},    // another unit's
        {"NO DATA", std::nullopt},
    };
    for (const auto& c : cases) {
        AfterAnsweredRead();
        adapter.replies["14FF00"] = c.reply;
        EXPECT_EQ(Run(ClearPair), CanSetup + " 14FF00 " + Restore('6')) << c.reply;
        EXPECT_EQ(OEM_GetClearResult(), c.result) << c.reply;
    }
}

TEST_F(Bmw, TheDiscoveryAsksFourAddressesAndLogsTheirAnswers) {
    adapter.replies["1A80"] = "612 F1 04 5A 80 31 32";
    adapter.replies["1802FFFF"] = "612 F1 03 7F 18 12";
    const std::string asks = "1A80 1802FFFF";
    EXPECT_EQ(Run(DiscoveryPair), CanSetup + ' ' + asks + " ATCEA60 " + asks + " ATCEA29 " + asks + " ATCEA78 " + asks +
                                      ' ' + Restore('6'));
    // The refusals are not logged, and nothing is kept.
    EXPECT_THAT(Records(), ElementsAre("<JF,1554,90,803132>", "<JF,1554,90,803132>", "<JF,1554,90,803132>",
                                       "<JF,1554,90,803132>"));
    EXPECT_FALSE(OEM_DtcReadResult());
    EXPECT_EQ(Codes(), "");
}

TEST_F(Bmw, OnTheKLineTheDiscoveryWaitsBeforeItsSearches) {
    for (const auto& [protocol, waitMs] : {std::pair{'3', 10000u}, {'4', 10000u}, {'5', 4500u}}) {
        Car("Mini", protocol - '0', 0x10);
        arrivals.clear();
        const std::string lines = Run(DiscoveryPair);
        EXPECT_TRUE(lines.starts_with(CanSetup)) << protocol;
        EXPECT_TRUE(lines.ends_with(Restore(protocol, "ATH0"))) << lines;
        EXPECT_THAT(MsBetween(std::string("ATSP") + protocol, "0100"), AllOf(Ge(waitMs), Lt(waitMs + 100))) << protocol;
    }
}

TEST_F(Bmw, TheProtocolSearchWakesTheKLineEngine) {
    ECU_ResetAll(); // as during the connection's searches
    EXPECT_EQ(Run(SearchPair), "ATSP3 ATKW0 ATSH8212F1 1A80 1802FFFF");
    ExpectNothingStored("search");
}

// No answer at all: the same lines go out, each ends, and nothing is kept.
TEST_F(Bmw, ASilentCar) {
    const std::pair<OemPair, std::string> cases[] = {
        {ReadPair, CanSetup + " 1802FFFF " + Restore('6')},
        {ClearPair, CanSetup + " 14FF00 " + Restore('6')},
        {DiscoveryPair,
         CanSetup + " 1A80 1802FFFF ATCEA60 1A80 1802FFFF ATCEA29 1A80 1802FFFF ATCEA78 1A80 1802FFFF " + Restore('6')},
        {SearchPair, "ATSP3 ATKW0 ATSH8212F1 1A80 1802FFFF"},
    };
    for (const auto& [pair, lines] : cases) {
        Car("BMW", 6, 0x7E8);
        ExpectSilentRun(pair, lines, pair.name == ClearPair.name, pair.name);
    }
}

TEST_F(Bmw, WhichProceduresRun) {
    const struct {
        const char* make;
        ObdProtocol protocol;
        const OemPair& pair;
        const char* firstLine; // none: the pair ends at once
    } cases[] = {
        {"BMW", 6, ReadPair, "ATPBE101"},      {"BMW", 7, ReadPair, nullptr},
        {"BMW", 3, ReadPair, nullptr},         {"Mini", 6, ReadPair, nullptr},
        {"BMW", 3, ClearPair, nullptr},        {"BMW", 6, ClearPair, "ATPBE101"},
        {"BMW", 3, DiscoveryPair, "ATPBE101"}, {"Mini", 8, DiscoveryPair, "ATPBE101"},
        {"BMW", 6, SearchPair, "ATSP3"},       {"BMW", 6, IdentPair, nullptr},
    };
    for (const auto& c : cases) {
        Car(c.make, c.protocol, 0x7E8);
        AfterAnsweredRead();
        const std::string lines = Run(c.pair);
        const std::string context = std::string(c.make) + ' ' + c.pair.name + ' ' + std::to_string(c.protocol);
        if (c.firstLine)
            EXPECT_EQ(lines.substr(0, lines.find(' ')), c.firstLine) << context;
        else
            EXPECT_EQ(firstResult, SM_Done) << context;
    }
}

} // namespace

namespace {

// The length given to the code parser comes from the frame's declared byte count, but never reaches past the data.
TEST_F(Bmw, TheDeclaredLengthIsBoundedByTheDataHeld) {
    const struct {
        std::uint16_t declared;
        const char* data;
        std::size_t digits;
        std::string codes;
    } cases[] = {
        {5, "01123408", 10, "1234/08"},
        {0, "01123408", 10, "1234/08"},     // no length in the frame
        {11, "03123408", 10, "1234/08"},    // promised three codes, holds one
        {200, "0212340856", 12, "1234/08"}, // a record cut short is not read
        {2, "01123408", 4, ""},             // declares less than it holds
    };
    for (const auto& c : cases) {
        DTC_ClearList(DTCT_Codes());
        const EcuResponse reply{0x612, 0xF1, c.declared, 0x58, c.data};
        EXPECT_EQ(OEM_MessageDigits(reply), c.digits) << c.data;
        OEM_AppendCountedCodes(reply, OEM_MessageDigits(reply));
        EXPECT_EQ(Codes(), c.codes) << c.data;
    }
}

} // namespace
