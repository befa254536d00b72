// The message-definition files and the signal decoder.
#include "can/can_database.h"
#include "support/core_fixture.h"

namespace {

struct Database : CoreFixture {
    Database() {
        CAN_Init();
        CANDB_Init();
    }
    std::vector<std::string> Load(const std::string& text) { return CANDB_LoadText(text, "test.dbc"); }
    // The problems reported in the one box at the end of a load.
    StringList Reported() const {
        return dialogs.messages.empty() ? StringList{} : UTL_SplitToList(dialogs.messages.back().text, '\n');
    }
};

const char* const Example = "EL_,ENGINE,ABS\n"
                            "MS_,2024,EngineData,8,100,ENGINE\n"
                            "SG_,EngineSpeed,24,16,0.25,0,0,16383.75,rpm,ABS\n"
                            "MS_,2147485672,ExtendedData,8,20,ABS\n"
                            "SG_,Flag,0,1,1,0,0,1,,ENGINE\n";

TEST_F(Database, TheExampleLinesFillTheTables) {
    EXPECT_THAT(Load(Example), IsEmpty());
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_EQ(CANDB_Ecu(0).name, "ENGINE");
    EXPECT_EQ(CANDB_Ecu(1).name, "ABS");
    EXPECT_EQ(CANDB_Ecu(2).valid, 0);

    const CANDB_MessageRecord& engine = CANDB_Message(0);
    EXPECT_EQ(engine.identifier, 0x7E8u);
    EXPECT_EQ(engine.length, 8);
    EXPECT_EQ(engine.period, 100);
    EXPECT_EQ(engine.ecuIndex, 0);
    EXPECT_EQ(CANDB_MessageText(0), "EngineData (0x7E8)");
    // 2^31 + 2024: extended, whose identifier proper is 0x7E8.
    EXPECT_EQ(CANDB_Message(1).identifier, CANDB_Extended | 0x7E8);
    EXPECT_EQ(CANDB_MessageText(1), "ExtendedData (0x000007E8)");
    EXPECT_EQ(CANDB_Message(1).ecuIndex, 1);

    const CANDB_SignalRecord& speed = CANDB_Signal(0);
    EXPECT_EQ(speed.name, "EngineSpeed");
    EXPECT_EQ(speed.start, 24);
    EXPECT_EQ(speed.length, 16);
    EXPECT_FLOAT_EQ(speed.factor, 0.25f);
    EXPECT_EQ(speed.factorDecimals, 2);
    EXPECT_EQ(speed.offsetDecimals, 0);
    EXPECT_EQ(speed.maximumDecimals, 2);
    EXPECT_EQ(speed.unit, "rpm");
    EXPECT_EQ(speed.destination, "ABS");
    EXPECT_EQ(speed.messageIndex, 0);
    EXPECT_EQ(CANDB_Signal(1).messageIndex, 1);
    EXPECT_EQ(CANDB_ValidCount(0), 2u);
    EXPECT_EQ(CANDB_ValidCount(1), 2u);
    EXPECT_EQ(CANDB_ValidCount(2), 2u);
}

TEST_F(Database, TheFormatsEdgesReadAsTheyAreWritten) {
    Load("EL_,A\n"
         " MS_,1,Blank,8,10,A\n"     // a blank before the keyword: no keyword
         "MS_,2,Long,12,10,A\n"      // only the first digit of the length
         "MS_,3,Other,8,10,NOBODY\n" // an ECU not listed: index of the first free record
         "ms_,4,Lower,8,10,A\n"      // keywords are case-sensitive
         "# a comment, of, sorts\n"  // any other line is skipped
         "MS_,5,NoLineFeed,8,10,A"); // the last line without its line feed is not read
    EXPECT_EQ(CANDB_ValidCount(1), 2u);
    EXPECT_EQ(CANDB_Message(0).name, "Long");
    EXPECT_EQ(CANDB_Message(0).length, 1);
    EXPECT_EQ(CANDB_Message(1).ecuIndex, 1);
    EXPECT_THAT(dialogs.messages, IsEmpty());

    CANDB_Clear();
    std::string names = "EL_";
    for (int i = 0; i < 21; ++i)
        names += ",E" + std::to_string(i);
    Load(names + "\n");
    EXPECT_EQ(CANDB_ValidCount(0), 0u);
    EXPECT_THAT(Reported(), ElementsAre("test.dbc:", "Line 1: Maximum number of ECU reached!"));
    names.erase(names.rfind(','));
    Load(names + "\n");
    EXPECT_EQ(CANDB_ValidCount(0), 20u);
}

TEST_F(Database, AFullTableRefusesTheLinesBeyondItAndSaysSoOnce) {
    std::string text;
    for (int i = 0; i < 250; ++i)
        text += "MS_," + std::to_string(i) + ",M" + std::to_string(i) + ",8,10,A\n";
    const auto problems = Load(text);
    EXPECT_EQ(CANDB_ValidCount(1), 200u);
    EXPECT_EQ(CANDB_Message(199).name, "M199");
    ASSERT_EQ(problems.size(), 50u);
    EXPECT_EQ(problems.front(), "Line 201: Maximum number of Message reached!");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_THAT(Reported(), Contains("... (30 more)"));
}

// Each file starts without a message: its first signal cannot join the last message of the file before.
TEST_F(Database, ASignalBeforeTheFirstMessageOfAFileIsRefused) {
    Load("MS_,2024,First,8,10,A\n");
    CANDB_Clear();
    const auto problems = Load("SG_,Orphan,0,8,1,0,0,255,,\nMS_,2025,Second,8,10,A\nSG_,Child,0,8,1,0,0,255,,\n");
    EXPECT_THAT(problems, ElementsAre("Line 1: signal before any message"));
    EXPECT_EQ(CANDB_ValidCount(2), 1u);
    EXPECT_EQ(CANDB_Signal(0).name, "Child");
    EXPECT_EQ(CANDB_Signal(0).messageIndex, 0);
}

TEST_F(Database, BadLinesAreReportedByNumberAndTheRestIsLoaded) {
    const std::string tooLong = "MS_,1,Long," + std::string(1100, '8') + ",10,A\n";
    const std::string text = "EL_,ECU\n"                        // 1
                             "MS_,2024,Good,8,100,ECU\n"        // 2
                             "SG_,Truncated\n"                  // 3: no start, no length
                             "SG_,Wide,60,8,1,0,0,1,,\n"        // 4: past bit 63
                             "SG_,Big,0,8,1e999,0,0,1,,\n"      // 5: no finite number
                             "SG_,Word,0,8,abc,0,0,1,,\n"       // 6: no number
                             "MS_,99999999999,Huge,8,100,ECU\n" // 7: more than 32 bits
                             "MS_,2025,Period,8,70000,ECU\n"    // 8: more than 16 bits
                             "MS_,1073741824,Bits,8,100,ECU\n"  // 9: neither 11 nor 29 bits
                             + tooLong +                        // 10
                             "MS_,1,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,0,1\n" // 11: 30 fields
                             "SG_,Orphan,0,8,1,0,0,1,,\n" // 12: its message was refused, not "Good"
                             "XX_,whatever\n"             // 13: skipped, not reported
                             "MS_,2026,Next,8,100,ECU\n"  // 14
                             "SG_,Caf\xE9,0,8,1,0,0,255,\xB0"
                             "C,ECU\n"                // 15: Windows-1252
                             "SG_,Empty,8,8,,,,,,\n"; // 16: empty numbers take 1 and 0
    const auto problems = Load(text);
    EXPECT_THAT(problems, ElementsAre("Line 3: signal outside the 64 bits of a frame",
                                      "Line 4: signal outside the 64 bits of a frame", "Line 5: not a number",
                                      "Line 6: not a number", "Line 7: number too large", "Line 8: number too large",
                                      "Line 9: identifier out of range", "Line 10: longer than 1023 characters",
                                      "Line 11: more than 29 fields", "Line 12: signal of a refused message"));
    EXPECT_EQ(CANDB_ValidCount(1), 2u);
    ASSERT_EQ(CANDB_ValidCount(2), 2u);
    EXPECT_EQ(CANDB_Signal(0).name, "Caf\u00E9");
    EXPECT_EQ(CANDB_Signal(0).unit, "\u00B0C");
    EXPECT_FLOAT_EQ(CANDB_Signal(1).factor, 1);
    EXPECT_FLOAT_EQ(CANDB_Signal(1).offset, 0);
    EXPECT_THAT(Reported(), Contains("Line 9: identifier out of range"));
}

TEST_F(Database, TextsAreCutTo31CharactersNotBytes) {
    Load("EL_," + std::string(40, 'x') + "," + std::string(20, 'a') + std::string(20, '\xC3') + "\n");
    EXPECT_EQ(CANDB_Ecu(0).name, std::string(31, 'x'));
    // Twenty "Ã" from Windows-1252, each two bytes in UTF-8: 11 of them fit after the twenty letters.
    std::string expected(20, 'a');
    for (int i = 0; i < 11; ++i)
        expected += "\u00C3";
    EXPECT_EQ(CANDB_Ecu(1).name, expected);
}

TEST_F(Database, AFileThatCannotBeOpenedSaysSo) {
    EXPECT_THAT(CANDB_LoadFile(PathOf("missing.dbc")), ElementsAre("Open file failed"));
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Open file failed"));
}

// Start bit 0 is the most significant bit of byte 0; a signal is read from its start bit on, big-endian.
TEST_F(Database, SignalsDecodeFromTheFrameBytes) {
    Load("MS_,2024,M,8,10,A\n"
         "SG_,Rpm,24,16,0.25,0,0,16383.75,rpm,\n" // 0
         "SG_,First,0,8,1,0,0,255,,\n"            // 1
         "SG_,Last,56,8,1,0,0,255,,\n"            // 2
         "SG_,Whole,0,64,1,0,0,0,,\n"             // 3
         "SG_,Temp,8,8,1,-40,-40,215,C,\n"        // 4: a negative range through the offset
         "SG_,Nibble,4,4,0.5,-1.5,0,0,,\n"        // 5: low nibble of byte 0
         "SG_,Across,12,8,1,0,0,0,,\n"            // 6: low nibble of byte 1, high nibble of byte 2
         "SG_,Bit,63,1,1,0,0,1,,\n"               // 7
         "SG_,Tenth,16,8,0.1,0,0,0,,\n");         // 8
    struct Case {
        std::size_t signal;
        std::array<std::uint8_t, 8> data;
        float value;
        std::uint8_t decimals;
    };
    const Case cases[] = {
        {0, {0x00, 0x00, 0x00, 0x1A, 0xF8, 0x00, 0x00, 0x00}, 1726.0f, 2},
        {1, {0xA5, 0, 0, 0, 0, 0, 0, 0x5A}, 165, 0},
        {2, {0xA5, 0, 0, 0, 0, 0, 0, 0x5A}, 90, 0},
        {3, {0, 0, 0, 0, 0, 0, 0x01, 0x02}, 258, 0},
        {4, {0, 0x00, 0, 0, 0, 0, 0, 0}, -40, 0},
        {4, {0, 0x7B, 0, 0, 0, 0, 0, 0}, 83, 0},
        {5, {0x1F, 0, 0, 0, 0, 0, 0, 0}, 6.0f, 1},
        {6, {0x00, 0x0A, 0xB0, 0, 0, 0, 0, 0}, 0xAB, 0},
        {7, {0, 0, 0, 0, 0, 0, 0, 0x01}, 1, 0},
        {8, {0, 0, 123, 0, 0, 0, 0, 0}, 12.3f, 1},
    };
    for (const Case& c : cases) {
        const CANDB_Value decoded = CANDB_SignalValue(c.signal, c.data);
        EXPECT_FLOAT_EQ(decoded.value, c.value) << "signal " << c.signal;
        EXPECT_EQ(decoded.decimals, c.decimals) << "signal " << c.signal;
    }
    // The whole 64 bits keep their value as an unsigned number.
    EXPECT_FLOAT_EQ(CANDB_SignalValue(3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).value, 1.8446744e19f);
}

struct Sample {
    std::uint32_t slot;
    float time;
    float value;
    std::uint8_t decimals;
    bool operator==(const Sample&) const = default;
};

void PrintTo(const Sample& s, std::ostream* out) {
    *out << "{" << s.slot << ", " << s.time << ", " << s.value << ", " << int(s.decimals) << "}";
}

TEST_F(Database, FramesFeedTheChartSlotsOfTheirMessage) {
    Load("MS_,2024,Std,8,10,A\n"
         "SG_,A,0,8,1,0,0,0,,\n"
         "SG_,B,8,8,0.5,0,0,0,,\n"
         "MS_,2147485672,Ext,8,10,A\n" // extended 0x7E8
         "SG_,C,0,8,1,0,0,0,,\n"
         "MS_,2016,Other,8,10,A\n"
         "SG_,D,0,8,1,0,0,0,,\n");
    std::vector<Sample> samples;
    CANDB_SetSampleSink([&](std::uint32_t slot, float time, float value, std::uint8_t decimals) {
        samples.push_back({slot, time, value, decimals});
    });
    CANDB_SetChartSignals({1, 2, 0, 3, 4, 1});
    EXPECT_EQ(CANDB_ChartSignal(1), 1u);

    // On an 11-bit bus a frame of 0x7E8 is the standard message; the extended one is no match.
    CANDB_FeedFrame({1.5f, 0x7E8, 2, {10, 20, 0, 0, 0, 0, 0, 0}});
    EXPECT_THAT(samples, ElementsAre(Sample{0, 1.5f, 10, 0}, Sample{1, 1.5f, 10, 1}, Sample{5, 1.5f, 10, 0}));
    samples.clear();
    CANDB_FeedFrame({2.0f, 0x7E0, 2, {7, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_THAT(samples, ElementsAre(Sample{4, 2.0f, 7, 0}));

    CANDB_SetChartSignals({});
    samples.clear();
    CANDB_FeedFrame({2.5f, 0x7E8, 2, {10, 20, 0, 0, 0, 0, 0, 0}});
    EXPECT_THAT(samples, IsEmpty());
    CANDB_SetSampleSink({});
}

} // namespace
