/*
 * Checks the two link modes that need no vehicle: the simulated adapter, which answers commands
 * after a fixed delay, and the replay of a log. The first group writes to the adapter and reads
 * its bytes directly, in ticks of 10 ms. The second writes a log file, opens it and compares the
 * bytes and events that come out with their due times. The last test joins both: a simulated
 * session is logged, then replayed to the same task.
 */
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/timers.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "link/simulated_adapter.h"
#include "support/app_fixture.h"

namespace {

struct Simulator : AppFixture {
    static std::string Drain() {
        std::string bytes;
        while (DEM_BytesAvailable() > 0)
            bytes += static_cast<char>(DEM_ReadByte());
        return bytes;
    }

    // Pins the delay from both sides: after 7 ticks, 70 ms, nothing may be there yet, and the
    // eighth must bring the whole reply.
    std::string Ask(const std::string& command) {
        DEM_WriteStr(command + '\r');
        RunTicks(7);
        EXPECT_EQ(DEM_BytesAvailable(), 0) << command;
        RunTicks(1);
        return Drain();
    }
};

TEST_F(Simulator, AnswersFromItsTableAfter80Milliseconds) {
    const std::pair<const char*, const char*> cases[] = {
        {"ATZ", "ATZ\r\n\r\nELM327 v1.4a\r\n\r\n>"},
        {"ATSP0", "OK\r>"},
        {"ATCF 7E8", "OK\r>"},
        {"ATI", "ATI\r\nELM327 v1.4a\r\n\r\n>"},
        {"ATPP0CSV23", "NODATA\r>"},
        {"atz", "NODATA\r>"},
        {"0100", "86F1104100BE3FF811CC\r86F1184100BE3FF811CC\r>"},
        {"0113", "86F110411303CC\r86F118411300CC\r>"},
        {"020C01", "86F110420C010000CC\r>"},
        {"0906", "86F11049060000F73ACC\r\r>"},
        {"08000000000000", "83F1107F0811CC\r>"},
    };
    for (const auto& [command, reply] : cases)
        EXPECT_EQ(Ask(command), reply);

    // The answer steps through six values and begins again, so the seventh request expects 12 once
    // more.
    for (const std::string value : {"12", "19", "28", "32", "36", "3A", "12"}) {
        EXPECT_EQ(Ask("0104"), "86F1104104" + value + "CC\r86F1184104" + value + "CC\r>");
        LINK_Close(); // does not start the cycle again
    }
}

TEST_F(Simulator, MonitorsUntilTheNextCommandOrTheEndOfTheLink) {
    DEM_WriteStr("ATMA\r");
    for (const char* block : {"", "0908FF03030405160708\r200708060504030201\r",
                              "0908FF03130405160708\r200709060504030201\r2208FFFFFFFFFFFFFF01\r",
                              "09080102030405060708\r200707060504030201\r"}) {
        RunTicks(10);
        EXPECT_EQ(Drain(), block);
    }
    // The command that ends monitoring is used up by doing so: it brings STOP and not the table's
    // answer to 0100.
    EXPECT_EQ(Ask("0100"), "STOP\r>");

    DEM_WriteStr("ATMA\r");
    LINK_Close();
    RunTicks(500);
    EXPECT_EQ(Drain(), "");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

struct Replay : AppFixture {
    Replay() {
        afterEachTick.push_back([this] {
            if (EVQ_Current() != EV_None)
                events.emplace_back(EVQ_Current(), TMR_NowMs() - startMs);
        });
    }

    // List and clock are reset just before the file is opened, so times count from the start of
    // the replay. A failed ASSERT_TRUE leaves this method alone; its caller goes on.
    void Open(const std::string& path) {
        OBD_SetLinkMode(LinkMode::Replay);
        events.clear();
        startMs = TMR_NowMs();
        ASSERT_TRUE(RPL_Open(path));
    }

    // Gives the bytes that the log feeds to the link.
    std::string Play(const std::string& log) {
        WriteFile(PathOf("log.txt"), log);
        Open(PathOf("log.txt"));
        std::string bytes;
        EXPECT_TRUE(RunUntil([&] {
            while (RPL_BytesAvailable() > 0)
                bytes += static_cast<char>(RPL_ReadByte());
            return !RPL_IsActive();
        }));
        return bytes;
    }

    // An event is taken one tick after it was posted.
    std::vector<std::pair<EventCode, std::uint32_t>> events;
    std::uint32_t startMs = 0;
};

using testing::Pair;

TEST_F(Replay, RecordsPlayOneSecondAfterTheirStampAndOnePerTick) {
    form->CBO2Sensor->addItems({"1", "2", "3"});
    Play("<XY,2>\r\n2.500 <OM,43>\r\n2.500 <OM,44>\r\r\n3,000 <OM,60>\n4.000 <OM,73>");
    // 2.500 is due at 2500 + 1000 = 3500 ms and is seen a tick later, at 3510. The second record
    // with that stamp waits one more tick. A comma works as the decimal point too: 3,000 gives
    // 4010.
    EXPECT_THAT(events, ElementsAre(Pair(43, 3510), Pair(44, 3520), Pair(60, 4010), Pair(73, 5010)));
    EXPECT_EQ(form->PageControl1->currentIndex(), 3);
    EXPECT_EQ(form->CBO2Sensor->currentIndex(), 2);
    // The trouble-code task takes the replayed read and clear, and refuses both: no link was opened.
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not connected", StartsWith("This will reset the MIL"),
                                             "Interface not connected", "Replay is over!"));
}

TEST_F(Replay, EachRunInAFileHasItsOwnKeyAndClock) {
    // The result fits a key that is subtracted modulo 256: 43 hex less 1 is 42, a B, and 42 hex
    // less 255 is 43, a C.
    EXPECT_EQ(Play("<EY,41>\n<ET,1>\n5.000 <EY,43>\n5.000 <OR,43>\n<ET,255>\n0.100 <EY,42>\n2.000 <OM,43>\n"), "ABC");
    // The first run ends at 5000 + 1000 ms, and the second adds 2000 + 1000 on a clock of its own,
    // hence more than 9000.
    EXPECT_THAT(events, ElementsAre(Pair(43, testing::Gt(9000))));
}

TEST_F(Replay, BadLinesAreSkippedOrCut) {
    const std::string bytes = Play(
        "plain text\n\n<\n>,<\n<EY\n0.1 <EY,414>\nx <EY,42zz43>\n0.2 <OM,4>\n0.2 <OM,139>\n0.2 <OM,x>\n0.2 <OM,99999999999>\n" +
        std::string(300'000, '\0') + "\n0.3 <EY," + std::string(5000, '4') + ">\n0.4 <OM,43");
    // An odd last digit is dropped (414 gives A), and reading stops at the first character that is
    // not hex (42zz43 gives B). The 5000 digits would make 2500 bytes but are cut at 512. The last
    // record counts even without its closing bracket.
    EXPECT_EQ(bytes, "AB" + std::string(512, 'D'));
    EXPECT_THAT(events, ElementsAre(Pair(43, 1410)));
    EXPECT_FALSE(RPL_Open(PathOf("missing.txt")));
    EXPECT_FALSE(RPL_Open(PathOf("")));
}

TEST_F(Replay, AnOverflowIsShownOnce) {
    // 1024 digits make 512 bytes, so the four records offer 2048 bytes, which this test leaves
    // unread.
    const std::string record = "<EY," + std::string(1024, '4') + ">\n";
    WriteFile(PathOf("log.txt"), record + record + record + record);
    Open(PathOf("log.txt"));
    RunTicks(200);
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Error #345, FIFO is full!", "Replay is over!"));
}

TEST_F(Replay, RecordedEventsNeverReachARealVehicle) {
    WriteFile(PathOf("log.txt"), "1.000 <OM,44>\n");
    Open(PathOf("log.txt"));
    OBD_SetLinkMode(LinkMode::Real);
    // The record would be seen at 2010 ms, so these 3 s are long enough to notice it.
    RunTicks(300);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Replay, ATaskSeesTheSameEventsAndResultsAsWhenRecorded) {
    // A small task: every 43 sends the next raw request, and every 10 reads its answer.
    StringList results;
    afterEachTick.push_back([&] {
        if (EVQ_Current() == 43)
            OBD_RawRequest({0, 5}, "010C");
        if (EVQ_Current() == EV_RawDone)
            results.push_back(OBD_Responses().at(0).data);
    });
    // The protocol and the headers, so that the replies are read as the answers they are.
    const auto openLink = [this] {
        OBD_OpenCom(1, 38400);
        OBD_SetTransportState(TransportState::Idle);
        Exchange(CMD_ATDPN);
        Exchange(CMD_ATH1);
    };

    OBD_SetLinkMode(LinkMode::Simulated);
    ASSERT_TRUE(LOG_Open(true));
    LOG_Start();
    startMs = TMR_NowMs();
    openLink();
    for (int request = 0; request < 3; ++request) {
        EVQ_Post(43);
        RunTicks(50);
    }
    const auto recordedEvents = events;
    const StringList recordedResults = std::exchange(results, {});
    // Three different answers are needed, or a replay that mixed them up would still compare as
    // equal.
    ASSERT_EQ(std::set(recordedResults.begin(), recordedResults.end()).size(), 3u);

    Open(LOG_GetFileName()); // which goes on growing
    openLink();
    ASSERT_TRUE(RunUntil([] { return !RPL_IsActive(); }));
    EXPECT_EQ(results, recordedResults);
    ASSERT_EQ(events.size(), recordedEvents.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first, recordedEvents[i].first);
        // The replay runs one second behind the recording, with up to six ticks of slack.
        EXPECT_THAT(events[i].second - recordedEvents[i].second, testing::AllOf(testing::Ge(1000u), testing::Le(1060u)))
            << i;
    }
}

} // namespace
