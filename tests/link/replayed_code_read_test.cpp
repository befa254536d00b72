// A code read recorded against a car and played back from its session log shows what the live read showed: the lamp,
// the counts, every stored code and the freeze frame. The read's requests are not in the log, and the replay, behind
// its recorded times after the connection's many short exchanges, must not play their replies before them.
#include "core/event_queue.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "support/app_fixture.h"

#include <filesystem>
#include <iomanip>
#include <sstream>

namespace {

struct RecordedCar {
    const char* name;
    std::map<std::string, std::string> replies;
};

// Three stored codes, P0133, P0220 and P0171, none pending, the lamp on, and a freeze frame of the first.
const RecordedCar Cars[] = {
    {"11-bit CAN",
     {{"ATDPN", "A6"},
      {"0100", "7E8 06 41 00 BE 3F A8 13"},
      {"0101", "7E8 06 41 01 83 07 65 00"},
      {"020000", "7E8 06 42 00 00 48 10 00 00"},
      {"020200", "7E8 05 42 02 00 01 33"},
      {"020500", "7E8 04 42 05 00 7B"},
      {"020C00", "7E8 05 42 0C 00 1A F8"},
      {"03", "7E8 10 08 43 03 01 33 02 20\r7E8 21 01 71 00 00 00 00 00"},
      {"07", "7E8 02 47 00"}}},
    {"ISO 9141-2",
     {{"ATDPN", "A3"},
      {"0100", "48 6B 10 41 00 BE 3E B8 11 CC"},
      {"0101", "48 6B 10 41 01 83 07 65 00 CC"},
      {"020000", "48 6B 10 42 00 00 48 10 00 00 CC"},
      {"020200", "48 6B 10 42 02 00 01 33 CC"},
      {"020500", "48 6B 10 42 05 00 7B CC"},
      {"020C00", "48 6B 10 42 0C 00 1A F8 CC"},
      {"03", "48 6B 10 43 01 33 02 20 01 71 CC"},
      {"07", "48 6B 10 47 00 00 00 00 00 00 CC"}}},
};

const StringList Shown{
    "lamp 1 On", "3 Trouble Code(s)", "0 Last Trouble Code(s)", "codes: P0133,P0220,P0171",
    "O2 sensor circuit slow response (bank 1, sensor 1)\n \nEngine state when the fault(s) appeared\n"
    "O-02-0  Freeze frame trouble code     P0133 \n"
    "O-05-0  Coolant temperature     83 \u00B0C\n"
    "O-0C-0  Engine RPM     1726 rpm\n"};

struct ReplayedCodeRead : AppFixture {
    ReplayedCodeRead() {
        PassLinkWindows();
        ChooseMakeWhenAsked("Other / Generic");
        PREFS_SetAutoDetect(false);
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
        // On the K-line the read asks with the headers hidden: the message alone, without format, addresses and check.
        adapter.script = [this](const std::string& command) -> std::optional<std::string> {
            if (command == "ATH0" || command == "ATH1")
                headers = command == "ATH1";
            const auto reply = adapter.replies.find(command);
            if (headers || reply == adapter.replies.end() || !reply->second.starts_with("48 6B 10 "))
                return std::nullopt;
            return reply->second.substr(9, reply->second.size() - 12) + "\r\r>";
        };
        Attach(adapter);
    }

    // The codes read, as the Diagnostic tab shows them when the read has ended.
    StringList ReadCodes() {
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        RunTicks(3);
        const int ended = readsEnded;
        Click("BBReadDTC");
        EXPECT_TRUE(RunUntil([&] { return readsEnded > ended; }));
        RunTicks(50);
        return DiagnosticTab();
    }

    // The tab when the replayed read has ended, and again when the whole log has played.
    std::pair<StringList, StringList> Replay(const std::string& log) {
        Restart();
        Choose(form->CBConnection, static_cast<int>(LinkMode::Replay));
        dialogs.filesToChoose = {log};
        dialogs.messages.clear();
        Click("BConnect");
        const int ended = readsEnded;
        EXPECT_TRUE(RunUntil([&] { return readsEnded > ended; }, 400'000));
        RunTicks(20);
        const StringList afterRead = DiagnosticTab();
        EXPECT_TRUE(RunUntil([] { return !RPL_IsActive(); }, 400'000));
        EXPECT_THAT(dialogs.Texts(), ElementsAre("Replay is over!"));
        return {afterRead, DiagnosticTab()};
    }

    // The log with every record from the first reply of the code read on `gapSeconds` later, as after a slow unit.
    std::string Gapped(const std::string& log, int gapSeconds) {
        std::ostringstream out;
        bool read = false, gap = false;
        for (std::string line : ReadLines(log)) {
            read = read || UTL_Contains(line, "<OM," + std::to_string(EV_ReadDtc) + ">");
            gap = gap || (read && UTL_Contains(line, "<EY,"));
            const std::size_t record = line.find('<');
            if (gap && record != std::string::npos && record > 1) {
                const double stamp = UTL_StrToFloat(line.substr(0, record - 1)).value_or(0) + gapSeconds;
                out << std::fixed << std::setprecision(3) << stamp << line.substr(record - 1) << "\r\n";
            } else {
                out << line << "\r\n";
            }
        }
        EXPECT_TRUE(gap);
        const std::string path = log + ".gap" + std::to_string(gapSeconds);
        WriteFile(path, out.str());
        return path;
    }

    SerialAdapter adapter;
    const std::map<std::string, std::string> usual = adapter.replies;
    bool headers = true;
    int readsEnded = 0;
};

TEST_F(ReplayedCodeRead, ShowsEveryRecordedCodeTheCountsAndTheFreezeFrame) {
    for (const RecordedCar& car : Cars) {
        SCOPED_TRACE(car.name);
        adapter.replies = usual;
        for (const auto& [command, reply] : car.replies)
            adapter.replies[command] = reply;
        headers = true;
        Restart();
        ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
        const StringList live = ReadCodes();
        Click("BBDisconnect");
        RunTicks(100);
        ASSERT_EQ(live, Shown);
        ASSERT_EQ(DiagnosticTab(), Shown);

        // A run in the same minute would write into the same file.
        const std::string log = PathOf(std::string(car.name) + ".txt");
        std::filesystem::rename(LOG_GetFileName(), log);
        for (const int gapSeconds : {0, 6}) {
            SCOPED_TRACE(std::to_string(gapSeconds) + " s gap");
            const auto [afterRead, atEnd] = Replay(Gapped(log, gapSeconds));
            EXPECT_EQ(afterRead, Shown);
            EXPECT_EQ(atEnd, Shown);
        }
    }
}

} // namespace
