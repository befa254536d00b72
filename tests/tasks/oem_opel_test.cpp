// Chevrolet, GMC, Opel and Vauxhall: fast initialisation towards the engine on the K-line, and the discovery on CAN.
#include "core/translation.h"
#include "oem_transcript.h"

namespace {

using testing::AllOf;
using testing::Ge;
using testing::Lt;

const std::string Open = "ATPC ATAL ATSP5 ATSH8111F1 ATWM8111F13E 81 81";
std::string Close(char protocol, const char* headers = "ATH0") {
    return std::string("ATWS ATE0 ATL0 ATS0 ") + headers + " ATSP" + protocol + " 0100 0100";
}

std::string Hex(std::string_view text) {
    std::string digits;
    for (const char c : text)
        digits += HEX_FromU32(static_cast<unsigned char>(c), 2);
    return digits;
}

const std::string Vin = "W0L0AHL3555123456";
const std::string HardwareNumber = "55557933 HW 0042 XY";
const std::string EngineCode = "Z16XE";
// The data of a reply to 1A80: the echoed option, the VIN at byte 1, the hardware number at byte 29 and the engine code
// at byte 66.
const std::string Identification =
    "80" + Hex(Vin) + std::string(22, '0') + Hex(HardwareNumber) + std::string(36, '0') + Hex(EngineCode);

// A KWP line from the engine: format byte 0x80 with the length in a byte of its own, and a check byte.
std::string EngineLine(const std::string& message) {
    return "80F111" + HEX_FromU32(static_cast<std::uint32_t>(message.size() / 2), 2) + message + "AA";
}

class Opel : public OemTranscript {
protected:
    void SetUp() override {
        OemTranscript::SetUp();
        Car("Opel", 3, 0x11);
        adapter.replies["0100"] = "48 6B 11 41 00 BE 3E B8 11 AA";
    }
};

TEST_F(Opel, TheReadTakesTheCodesOfEveryUnitAndLogsEach) {
    adapter.replies["1800FF00"] = "85 F1 11 58 01 01 33 E0 AA\r88 F1 28 58 02 04 20 60 01 71 20 AA";
    EXPECT_EQ(Run(ReadPair), Open + " 1800FF00 " + Close('3'));
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_EQ(Codes(), "0133/E0 0420/60 0171/20");
    EXPECT_THAT(Records(), ElementsAre("<YC,3,17,0133>", "<YC,3,40,04200171>"));
    // The engine is given time to wake, and the K-line bus time to fall quiet before the searches.
    EXPECT_THAT(MsBetween("ATWM8111F13E", "81"), AllOf(Ge(4500u), Lt(4600u)));
    EXPECT_THAT(MsBetween("ATSP3", "0100"), AllOf(Ge(4500u), Lt(4600u)));
}

TEST_F(Opel, TheWaitBeforeTheSearchesAndTheHeadersFollowTheVehiclesProtocol) {
    for (const ObdProtocol protocol : {1, 2, 4, 5}) {
        Car("Vauxhall", protocol, 0x11);
        ECU_AddService(0x28, 1, ECU_CurrentDataClass); // two units: headers stay shown
        arrivals.clear();
        const char digit = static_cast<char>('0' + protocol);
        EXPECT_EQ(Run(ReadPair), Open + " 1800FF00 " + Close(digit, "ATH1")) << protocol;
        EXPECT_THAT(MsBetween(std::string("ATSP") + digit, "0100"), AllOf(Ge(10000u), Lt(10100u))) << protocol;
    }
}

TEST_F(Opel, TheLastClearAnswerDecides) {
    const struct {
        const char* reply;
        std::optional<OEM_ClearResult> result;
    } cases[] = {
        {"83 F1 11 54 FF 00 AA", OEM_ClearResult{true, 0}},
        {"83 F1 11 54 FF 00 AA\r83 F1 28 7F 14 22 AA", OEM_ClearResult{false, 0x22}},
        {"83 F1 28 7F 14 22 AA\r83 F1 11 54 FF 00 AA", OEM_ClearResult{true, 0}},
        {"82 F1 11 50 81 AA", std::nullopt}, // another service's answer is no answer to the clear
    };
    for (const auto& c : cases) {
        Car("Opel", 3, 0x11); // the procedure's end has hidden the headers of the one unit
        AfterAnsweredRead();
        adapter.replies["14FF00"] = c.reply;
        EXPECT_EQ(Run(ClearPair), Open + " 14FF00 " + Close('3')) << c.reply;
        EXPECT_EQ(OEM_GetClearResult(), c.result) << c.reply;
    }
}

TEST_F(Opel, TheIdentificationGivesTheVinTheEngineCodeAndTheHardwareNumber) {
    // On ISO 14230-4 the length byte is read as such; on ISO 9141-2 it is taken for the service byte, and the data
    // then begins with 5A.
    for (const ObdProtocol protocol : {4, 3}) {
        Car("Chevrolet", protocol, 0x11);
        OEM_AddEcuInfo("M-0F", "of an earlier read");
        adapter.replies["1A80"] = EngineLine("5A" + Identification);
        const char digit = static_cast<char>('0' + protocol);
        EXPECT_EQ(Run(IdentPair), Open + " 1A80 1A81 " + Close(digit)) << protocol;
        EXPECT_THAT(Items(), ElementsAre("M-01=" + Vin, "M-02=" + EngineCode, "M-03=" + HardwareNumber));
        EXPECT_EQ(TR_GetText(OEM_EcuInfoTextId("M-03")), "ECU Hardware Number");
        EXPECT_EQ(Records().back(), "<YC,30,17," + Hex(Vin) + '>');
    }
}

// The fields lie at fixed places; a short reply fills only what it reaches.
TEST_F(Opel, AShortIdentificationGivesCutOrEmptyItems) {
    const struct {
        std::size_t digits; // of the data, from the echoed option on
        StringList items;
        std::string logged;
    } cases[] = {
        {2, {"M-01=", "M-02=", "M-03="}, ""},
        {18, {"M-01=" + Vin.substr(0, 8), "M-02=", "M-03="}, Hex(Vin.substr(0, 8))},
        {62, {"M-01=" + Vin, "M-02=", "M-03=" + HardwareNumber.substr(0, 2)}, Hex(Vin)},
        {136, {"M-01=" + Vin, "M-02=" + EngineCode.substr(0, 2), "M-03=" + HardwareNumber}, Hex(Vin)},
    };
    for (const auto& c : cases) {
        Car("Opel", 4, 0x11);
        adapter.replies["1A80"] = EngineLine("5A" + Identification.substr(0, c.digits));
        Run(IdentPair);
        EXPECT_EQ(Items(), c.items) << c.digits;
        EXPECT_EQ(Records().back(), "<YC,30,17," + c.logged + '>') << c.digits;
    }
}

TEST_F(Opel, TheIdentificationSkipsOtherAnswersAndKeepsBytesAboveAscii) {
    adapter.replies["1A80"] = "83 F1 28 7F 1A 12 AA\r" + EngineLine("5A80" + Hex("W0L\xE9"));
    Run(IdentPair);
    EXPECT_THAT(Items(), ElementsAre("M-01=W0Lé", "M-02=", "M-03="));
}

TEST_F(Opel, TheKLineDiscoveryReadsCodesAndIdentifiesTheEngine) {
    Car("Opel", 4, 0x11);
    adapter.replies["1800FF00"] = "85 F1 11 58 01 01 33 E0 AA";
    adapter.replies["1A80"] = EngineLine("5A" + Identification);
    EXPECT_EQ(Run(DiscoveryPair), Open + " 1800FF00 1A80 1A81 ATSH8128F1 1A80 " + Close('4'));
    EXPECT_EQ(Codes(), "0133/E0");
    EXPECT_EQ(Items().size(), 3u);
    // The second 1A80 is the one of unit 0x28, whose answer goes to the log.
    EXPECT_THAT(Records(),
                ElementsAre("<YC,3,17,0133>", "<YC,30,17," + Hex(Vin) + '>', "<JF,17,90," + Identification + '>'));

    // The vehicle-information task's own identification starts afresh.
    adapter.replies["1A80"] = "NO DATA";
    Run(IdentPair);
    EXPECT_EQ(OEM_EcuInfoCount(), 0);
}

TEST_F(Opel, TheCanDiscoveryLogsWhatTheEngineAnswers) {
    Car("GMC", 6, 0x7E8);
    adapter.replies["1A9A"] = "7E8 05 5A 9A 31 32 33";
    adapter.replies["A9815A"] = "7E8 03 7F A9 11";
    adapter.replies["A98112"] = "7E8 04 E9 81 12 34";
    EXPECT_EQ(Run(DiscoveryPair), "ATSH7E0 20 1A9A A9815A A98112 ATSH7DF");
    EXPECT_THAT(Records(), ElementsAre("<JF,2024,90,9A313233>", "<JF,2024,233,811234>"));
    EXPECT_FALSE(OEM_DtcReadResult());
    EXPECT_EQ(Codes(), "");
    EXPECT_EQ(OEM_EcuInfoCount(), 0);
}

// The functional header's answer belongs to the procedure: the caller's next request gets its own reply.
TEST_F(Opel, TheCanDiscoveryEndsOnlyWhenTheHeaderIsBack) {
    Car("Opel", 6, 0x7E8);
    adapter.promptDelayTicks = 5;
    std::optional<TransportState> atTheEnd;
    const OemPair watched{"discovery", DiscoveryPair.start, [&] {
                              const SM_Result result = OEM_DiscoveryStep();
                              if (result == SM_Done)
                                  atTheEnd = OBD_TransportState();
                              return result;
                          }};
    EXPECT_EQ(Run(watched), "ATSH7E0 20 1A9A A9815A A98112 ATSH7DF");
    EXPECT_EQ(atTheEnd, TransportState::Idle);
}

TEST_F(Opel, ASilentCar) {
    const std::pair<OemPair, std::string> cases[] = {
        {ReadPair, Open + " 1800FF00 " + Close('3')},
        {ClearPair, Open + " 14FF00 " + Close('3')},
        {IdentPair, Open + " 1A80 1A81 " + Close('3')},
        {DiscoveryPair, Open + " 1800FF00 1A80 1A81 ATSH8128F1 1A80 " + Close('3')},
    };
    for (const auto& [pair, lines] : cases) {
        Car("Opel", 3, 0x11);
        ExpectSilentRun(pair, lines, pair.name == ClearPair.name, pair.name);
    }
    Car("Opel", 6, 0x7E8);
    adapter.silent = true;
    EXPECT_EQ(Run(DiscoveryPair), "ATSH7E0 20 1A9A A9815A A98112 ATSH7DF");
    ExpectNothingStored("CAN discovery");
}

TEST_F(Opel, WhichProceduresRun) {
    const struct {
        const char* make;
        ObdProtocol protocol;
        const OemPair& pair;
        const char* firstLine; // none: the pair ends at once
    } cases[] = {
        {"Opel", 3, ReadPair, "ATPC"},         {"Chevrolet", 1, ClearPair, "ATPC"},
        {"Vauxhall", 5, IdentPair, "ATPC"},    {"GMC", 3, ReadPair, nullptr},
        {"GMC", 3, IdentPair, nullptr},        {"GMC", 4, DiscoveryPair, "ATPC"},
        {"Opel", 6, ReadPair, nullptr},        {"Opel", 9, IdentPair, nullptr},
        {"Opel", 2, DiscoveryPair, "ATPC"},    {"Vauxhall", 7, DiscoveryPair, "ATSH7E0"},
        {"GMC", 9, DiscoveryPair, "ATSH7E0"},  {"Holden", 3, ReadPair, nullptr},
        {"Holden", 6, DiscoveryPair, nullptr},
    };
    for (const auto& c : cases) {
        Car(c.make, c.protocol, 0x11);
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
