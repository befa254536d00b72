// A report section whose read failed prints that it could not be read: never "0" codes, never "P0000", which stand
// only for an ECU that answered without codes.
#include "report_fixture.h"
#include "support/failed_replies.h"
#include "vehicle/ecu_registry.h"

#include <set>

namespace {

constexpr std::uint16_t Engine = 0x7E8;

struct FailedSections : ReportFixture {
    FailedSections() {
        UseProtocol(adapter, 6);
        ECU_ResetAll();
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_SetSupportBits(Engine, 1, ECU_FreezeFrameClass, 0x00, "40000000"); // PID 02
        ECU_SelectByHeader(Engine);
        adapter.replies["0101"] = "7E8 06 41 01 82 07 65 00"; // the lamp on, two codes
        adapter.replies["03"] = "7E8 06 43 02 01 33 01 71";
        adapter.replies["07"] = "7E8 04 47 01 01 36";
        adapter.replies["020200"] = "7E8 05 42 02 00 01 33";
        adapter.replies["020201"] = "7E8 05 42 02 01 01 71";
        config.EcuHeader[0] = Engine;
    }

    // Requests whose command is listed fail so; the others are answered.
    void Fail(std::set<std::string> commands, ReadFailure kind) {
        adapter.script = FailingScript(std::move(commands), kind);
    }
};

// Every request of the codes sections fails: the counts, the codes and the pending codes say so.
TEST_F(FailedSections, EveryCodeSectionOfAFailedReadSaysThatItCouldNotBeRead) {
    for (const FailedRead& failure : FailedReads) {
        SCOPED_TRACE(failure.name);
        Fail({"0101", "03", "07"}, failure.kind);
        Acquire();
        const std::string word = failure.word;
        EXPECT_EQ(Sections(), (StringList{"Trouble Code(s): " + word, "Last Trouble Code(s): " + word,
                                          "code [] " + word + ": " + failure.reason,
                                          "pending [] " + word + ": " + failure.reason}));
        EXPECT_EQ(RPT_Data(0)->MilStatus, "MIL Status: Unknown");
        EXPECT_THAT(adapter.commands, Not(Contains(StartsWith("02")))); // no frame of codes not known
    }
}

// The codes are read, their freeze frames are not: each frame that got no answer says so under its code.
TEST_F(FailedSections, AFreezeFrameThatFailsIsSaidToBeUnanswered) {
    for (const FailedRead& failure : FailedReads) {
        SCOPED_TRACE(failure.name);
        Fail({"020201"}, failure.kind);
        Acquire();
        const StringList shown = Sections();
        ASSERT_EQ(shown.size(), 5u);
        EXPECT_EQ(shown[0], "2 Trouble Code(s)");
        EXPECT_THAT(shown[2], StartsWith("code [1] P0133: <b>"));
        EXPECT_THAT(shown[2], HasSubstr("<u>Engine state when the fault(s) appeared\r</u>O-02-0  "));
        if (failure.kind == ReadFailure::Refusal) { // the ECU answered: a frame without data, as before
            EXPECT_THAT(shown[3], Not(HasSubstr("Engine state")));
        } else {
            EXPECT_THAT(shown[3],
                        testing::EndsWith("</b>\r<u>Engine state when the fault(s) appeared\r</u>No response"));
        }
    }
}

// An ECU that answers without codes: "0" codes and "P0000", as the report always printed them.
TEST_F(FailedSections, AnEcuThatAnswersWithoutCodesPrintsP0000) {
    adapter.replies["0101"] = "7E8 06 41 01 00 07 65 00";
    adapter.replies["03"] = "7E8 02 43 00";
    adapter.replies["07"] = "7E8 02 47 00";
    Acquire();
    EXPECT_EQ(Sections(),
              (StringList{"0 Trouble Code(s)", "0 Last Trouble Code(s)", "code [1] P0000: ", "pending [1] P0000: "}));
}

// What the printed page says of the ECU, for a read that timed out and for the clean car.
TEST_F(FailedSections, ThePrintedReportNeverShowsZeroCodesForAFailedRead) {
    Fail({"0101", "03", "07"}, ReadFailure::TimeOut);
    const std::string failed = PathOf("Failed.pdf");
    Acquire(failed);
    const std::string text = PrintedWords(failed);
    EXPECT_THAT(text, HasSubstr("Calculator 1: Engine General status MIL Status: Unknown Trouble Code(s): No response "
                                "Last Trouble Code(s): No response Trouble Code(s) No response No response from "
                                "Electronic Controller Last Trouble Code(s) No response No response from Electronic "
                                "Controller Page 1"));
    EXPECT_THAT(text, Not(HasSubstr("P0000")));

    adapter.script = nullptr;
    adapter.replies["0101"] = "7E8 06 41 01 00 07 65 00";
    adapter.replies["03"] = "7E8 02 43 00";
    adapter.replies["07"] = "7E8 02 47 00";
    const std::string clean = PathOf("Clean.pdf");
    Acquire(clean);
    EXPECT_THAT(PrintedWords(clean),
                HasSubstr("Calculator 1: Engine General status MIL Status: Off 0 Trouble Code(s) 0 Last Trouble "
                          "Code(s) Trouble Code(s) 1 P0000 Last Trouble Code(s) 1 P0000 Page 1"));
}

} // namespace
