/*
 * Checks the record file by itself and then the session log written through it. Start opens a log
 * and takes the key from its first record; Shifted uses that key to work out how sent and received
 * bytes must appear. The log is read back from disk while it is still open, so a record held in a
 * buffer would be missed.
 */
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/logger_file.h"
#include "core/session_log.h"
#include "support/core_fixture.h"

namespace {

struct SessionLog : CoreFixture {
    void Start() {
        ASSERT_TRUE(LOG_Open(false));
        LOG_Start();
        // Cuts "<ET,17>" at the ">" and skips the four characters "<ET,", which leaves 17.
        key = UTL_StrToInt(UTL_SplitAtLast(Lines().at(0), ">", 0).substr(4)).value();
    }

    static StringList Lines() { return ReadLines(LOG_GetFileName()); }

    // Adds the key to each byte and writes two hex digits: with key 1, 'A' (0x41) becomes "42".
    std::string Shifted(const std::string& text) const {
        std::string digits;
        for (const char byte : text)
            digits += HEX_FromU32(byte + key, 2);
        return digits;
    }

    int key = 0;
};

TEST_F(SessionLog, TheRecordFileStampsAppendsAndReplaces) {
    const std::string path = PathOf("record.txt");
    CLoggerFile file;
    ASSERT_TRUE(file.Open(path, true, false));
    // The steps add up to 999, 12'345, 12'345'678 and 18'012'345'678 us. Stamps are cut to
    // milliseconds, not rounded, so 999 us gives 0.000.
    for (const std::int64_t stepUs : {999LL, 11'346LL, 12'333'333LL, 18'000'000'000LL}) {
        clock.AdvanceUs(stepUs);
        file.WriteTimed("x\r\n");
    }
    // The second argument switches the time stamps, the third keeps the old content.
    ASSERT_TRUE(file.Open(path, false, true));
    file.WriteTimed("plain");
    EXPECT_EQ(ReadFile(path), "0.000 x\r\n0.012 x\r\n12.345 x\r\n18012.345 x\r\nplain");

    ASSERT_TRUE(file.Open(path, false, false));
    // A failed Open also lets go of the file opened before, so the next Write goes nowhere.
    EXPECT_FALSE(file.Open(PathOf("missing/record.txt"), false, false));
    file.Write("lost");
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(SessionLog, RecordsAreOnDiskAtOnceAndAddUpToTheChecksum) {
    Start();
    EXPECT_THAT(LOG_GetFileName(), testing::MatchesRegex(PathOf("Documents/Quenvar/log/log_[0-9]{6}-[0-9]{4}\\.txt")));
    EXPECT_TRUE(key >= 1 && key <= 255);

    clock.AdvanceMs(1500);
    LOG_TraceBytes("ATZ\r", false);
    // The received text ends at the zero byte: "cut" is not logged.
    LOG_TraceBytes(std::string("OK\0cut", 6), true);
    EVQ_Post(40);
    // Neither this code nor the 0xDDD event below leaves a record. The <OM,40> comes from posting
    // the event.
    LOG_EventCode(5);
    LOG_Event(0x7E8, 0x62, "F190");
    LOG_Event(0xDDD, 0x62, "F190");
    LOG_WriteValues(-3, 1, 2, 3, 4);
    const std::string keyRecord = "<ET," + std::to_string(key) + ">";
    EXPECT_THAT(Lines(),
                ElementsAre(keyRecord, "1.500 <OR," + Shifted("ATZ\r") + ">", "1.500 <EY," + Shifted("OK") + ">",
                            "1.500 <OM,40>", "<JF,2024,98,F190>", "1.500 <XX,-3,1,2,3,4>"));

    std::uint32_t sum = 0;
    // Each record has its own CRC from the same seed, and the results are added. Time stamps are
    // left out, and of traced bytes just the hex digits count.
    for (const std::string& text : StringList{keyRecord + "\r\n", Shifted("ATZ\r"), Shifted("OK"), "<OM,40>\r\n",
                                              "<JF,2024,98,F190>\r\n", "<XX,-3,1,2,3,4>\r\n"})
        sum += CRC_Update(text, LOG_ChecksumSeed);
    LOG_StopChecksum();
    // Still written, though no longer summed, and cut from 600 to 512 bytes.
    LOG_TraceBytes(std::string(600, 'A'), true);
    EXPECT_EQ(LOG_GetChecksum(), sum);
    EXPECT_EQ(Lines().back(), "1.500 <EY," + Shifted(std::string(512, 'A')) + ">");
}

TEST_F(SessionLog, CategoriesSwitchTheirRecordsOff) {
    Start();
    const auto tagsWritten = [] {
        const std::size_t before = Lines().size();
        LOG_Record("LD");
        LOG_TraceBytes("a", true);
        LOG_TraceBytes("a", false);
        LOG_EventCode(8);
        LOG_WriteValues(0, 0, 0, 0, 0);
        std::string tags;
        const StringList lines = Lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            tags += lines[i].substr(lines[i].find('<') + 1, 2);
        return tags;
    };
    using enum LogCategory;
    // The categories stay off from round to round, so the list shrinks in this order.
    for (const auto& [category, tags] :
         {std::pair{Plain, "EYOROMXX"}, {Received, "OROMXX"}, {Sent, "OMXX"}, {Events, "XX"}}) {
        LOG_DisableCategory(category);
        EXPECT_EQ(tagsWritten(), tags);
    }
    LOG_EnableCategory(Everything);
    EXPECT_EQ(tagsWritten(), "LDEYOROMXX");
}

} // namespace
