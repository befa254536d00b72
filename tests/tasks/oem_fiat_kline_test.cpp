// Alfa Romeo, Fiat and Lancia on the K-line: KWP2000 on the header the connection left.
#include "oem_transcript.h"

namespace {

// The whole string is compared with the lines a run sent, so the order and the single spaces
// between requests matter.
const std::string Identifications = "1A91 1A92 1A93 1A94 1A95 1A96 1A97 1A98";

// Each test starts on a Fiat with protocol 3 and header 0x10. Tests that need another make or
// protocol call Car again before they run a pair.
class FiatKline : public OemTranscript {
protected:
    void SetUp() override {
        OemTranscript::SetUp();
        Car("Fiat", 3, 0x10);
    }
};

TEST_F(FiatKline, TheReadTakesTheSelectedEcusCodesAndLogsThem) {
    // ISO 9141-2 lines: format, target, sender, message, check byte. The immobiliser's answer is not read.
    adapter.replies["1800FF00"] = "48 6B 10 58 02 01 33 E0 04 20 60 C1\r48 6B 28 58 01 01 11 E0 7A";
    EXPECT_EQ(Run(ReadPair), "1800FF00");
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_EQ(Codes(), "0133/E0 0420/60");
    // The record holds the protocol, the header in decimal (0x10 gives 16) and the codes run
    // together without their status bytes: 01 33 E0 and 04 20 60 become 01330420.
    EXPECT_THAT(Records(), ElementsAre("<YC,3,16,01330420>"));
}

// An answered read without codes still logs a record with an empty code field, while a refusal,
// another unit's reply or NO DATA logs none. In the short reply the count says three, but only 01
// 33 E0 is complete, so 04 is dropped.
TEST_F(FiatKline, ReadAnswers) {
    const struct {
        ObdProtocol protocol;
        const char* reply;
        bool answered;
        std::string codes;
        StringList records;
    } cases[] = {
        {5, "85 F1 10 58 01 01 33 E0 AA", true, "0133/E0", {"<YC,3,16,0133>"}}, // KWP's format byte with the length
        {4, "82 F1 10 58 00 AA", true, "", {"<YC,3,16,>"}},
        {3, "48 6B 10 58 03 01 33 E0 04 AA", true, "0133/E0", {"<YC,3,16,0133>"}}, // a record cut short
        {3, "48 6B 10 7F 18 12 AA", false, "", {}},
        {3, "48 6B 28 58 01 01 11 E0 7A", false, "", {}}, // another unit alone
        {3, "NO DATA", false, "", {}},
    };
    for (const auto& c : cases) {
        Car("Lancia", c.protocol, 0x10);
        // Records accumulate over the cases, so only those added after this point belong to the
        // current read.
        const std::size_t before = Records().size();
        adapter.replies["1800FF00"] = c.reply;
        Run(ReadPair);
        EXPECT_EQ(OEM_DtcReadResult(), c.answered) << c.reply;
        EXPECT_EQ(Codes(), c.codes) << c.reply;
        const StringList records = Records();
        EXPECT_EQ(StringList(records.begin() + before, records.end()), c.records) << c.reply;
    }
}

TEST_F(FiatKline, TheClearStoresTheSelectedEcusAnswer) {
    const struct {
        const char* reply;
        // Empty when the selected unit did not answer the clear, which differs from a refusal: 7F
        // 14 22 gives false with code 0x22.
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {"48 6B 10 54 FF 00 AA", OEM_ClearResult{true, 0}},
        {"48 6B 10 7F 14 22 AA", OEM_ClearResult{false, 0x22}},
        {"48 6B 10 50 03 AA", std::nullopt}, // another service's answer is no answer to the clear
        {"48 6B 28 54 FF 00 AA", std::nullopt},
        {"NO DATA", std::nullopt},
    };
    for (const auto& c : cases) {
        AfterAnsweredRead();
        adapter.replies["14FF00"] = c.reply;
        EXPECT_EQ(Run(ClearPair), "14FF00") << c.reply;
        EXPECT_EQ(OEM_GetClearResult(), c.result) << c.reply;
    }
}

TEST_F(FiatKline, TheDiscoveryReadsTheCodesSoThatTheyCanBeClearedLater) {
    adapter.replies["1800FF00"] = "48 6B 10 58 01 01 33 E0 C1";
    adapter.replies["1A91"] = "48 6B 10 5A 91 31 32 33 AA";
    EXPECT_EQ(Run(DiscoveryPair), "1003 1800FF00 " + Identifications);
    EXPECT_EQ(Codes(), "0133/E0");
    EXPECT_THAT(Records(), ElementsAre("<YC,3,16,0133>"));
    // The answer to 1A91 carries the bytes 31 32 33, yet it adds no ECU information entry.
    EXPECT_EQ(OEM_EcuInfoCount(), 0);

    // No answered read is set up by hand here: the code read within the discovery has to be enough
    // for the clear to be sent.
    EXPECT_EQ(Run(ClearPair), "14FF00");
}

TEST_F(FiatKline, ASilentCar) {
    const std::pair<OemPair, std::string> cases[] = {
        {ReadPair, "1800FF00"},
        {ClearPair, "14FF00"},
        {DiscoveryPair, "1003 1800FF00 " + Identifications},
    };
    for (const auto& [pair, lines] : cases) {
        Car("Alfa Romeo", 4, 0x10);
        ExpectSilentRun(pair, lines, pair.name == ClearPair.name, pair.name);
    }
}

TEST_F(FiatKline, WhichProceduresRun) {
    const struct {
        const char* make;
        ObdProtocol protocol;
        const OemPair& pair;
        const char* firstLine; // none: the pair ends at once
    } cases[] = {
        {"Fiat", 3, ReadPair, "1800FF00"},   {"Alfa Romeo", 4, ReadPair, "1800FF00"},
        {"Lancia", 5, ClearPair, "14FF00"},  {"Fiat", 1, ReadPair, nullptr},
        {"Fiat", 6, ReadPair, nullptr},      {"Fiat", 6, ClearPair, nullptr},
        {"Fiat", 1, DiscoveryPair, "1003"},  {"Lancia", 2, DiscoveryPair, "1003"},
        {"Fiat", 5, DiscoveryPair, "1003"},  {"Fiat", 6, DiscoveryPair, nullptr},
        {"Fiat", 8, DiscoveryPair, nullptr}, {"Fiat", 3, IdentPair, nullptr},
        {"Ferrari", 3, ReadPair, nullptr},   {"Ferrari", 3, DiscoveryPair, nullptr},
    };
    for (const auto& c : cases) {
        Car(c.make, c.protocol, 0x10);
        // Done for every row, so that a clear that sends nothing on protocol 6 is not explained by
        // a missing read.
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
