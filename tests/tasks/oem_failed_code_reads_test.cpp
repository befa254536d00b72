// A manufacturer's code read that gets no positive reply never looks like a clean car. Each make's code read says
// whether its unit answered, and why not when it refused; the Diagnostic tab of a unit that only its make's procedure
// reaches then says that the read failed, as it does for the standard read. "0 Trouble Code(s)" and "P0000" stand only
// for a unit that answered without codes.
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "oem_transcript.h"
#include "support/app_fixture.h"
#include "support/manufacturer_units.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/results.h"
#include "ui/display.h"
#include "vehicle/ecu_registry.h"

#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

namespace {

// A K-line message with its format byte, the tester, the unit and a check byte: "83 F1 10 7F 18 22 CC".
std::string KLine(std::uint16_t unit, const std::string& message) {
    const std::size_t bytes = (message.size() + 1) / 3;
    return HEX_ByteToChars(static_cast<std::uint8_t>(0x80 | bytes)) + " F1 " + HEX_FromU32(unit, 2) + ' ' + message +
           " CC";
}

// Every make's procedure that reads codes, as the unit it reads refuses, answers without codes and answers with codes.
struct CodeRead {
    const char* name;
    const char* make;
    ObdProtocol protocol;
    std::uint16_t header;
    std::uint32_t kind;
    Replies refused;
    std::uint8_t refusalCode; // of the last request refused
    Replies none;
    Replies some;
    const char* codes; // "code/status-failure type" as the list holds them
};

const CodeRead CodeReads[] = {
    {"BMW engine",
     "BMW",
     6,
     0x7E8,
     1,
     {{"1802FFFF", "612 F1 03 7F 18 22"}},
     0x22,
     {{"1802FFFF", "612 F1 02 58 00"}},
     {{"1802FFFF", "612 F1 05 58 01 01 33 08"}},
     "0133/08"},
    {"Fiat K-line",
     "Alfa Romeo",
     4,
     0x10,
     1,
     {{"1800FF00", "48 6B 10 7F 18 12 C1"}},
     0x12,
     {{"1800FF00", "48 6B 10 58 00 C1"}},
     {{"1800FF00", "48 6B 10 58 01 01 33 E0 C1"}},
     "0133/E0"},
    {"Fiat CAN engine",
     "Fiat",
     7,
     0x10,
     1,
     {{"190208", "18DAF110 03 7F 19 31"}},
     0x31,
     {{"190208", "18DAF110 03 59 02 FF"}},
     {{"190208", "18DAF110 07 59 02 FF 01 33 00 08"}},
     "0133/08"},
    {"Fiat second unit",
     "Lancia",
     9,
     0x28,
     2,
     {{"190208", "18DAF128 03 7F 19 22"}},
     0x22,
     {{"190208", "18DAF128 03 59 02 FF"}},
     {{"190208", "18DAF128 07 59 02 FF 50 12 00 08"}},
     "5012/08"},
    {"Volkswagen engine",
     "Skoda",
     6,
     0x7E8,
     1,
     {{"1902AE", "7E8 03 7F 19 22"}},
     0x22,
     {{"1902AE", "7E8 03 59 02 AE"}},
     {{"1902AE", "7E8 07 59 02 AE 01 33 00 08"}},
     "0133/08"},
    {"KWP/UDS makes",
     "Kia",
     6,
     0x7E8,
     1,
     {{"17FF00", "7E8 03 7F 17 11"}, {"1800FF00", "7E8 03 7F 18 11"}, {"19023B", "7E8 03 7F 19 22"}},
     0x22,
     {{"17FF00", "7E8 01 57"}},
     {{"1800FF00", "7E8 05 58 01 01 33 E0"}},
     "0133/E0"},
    {"Chrysler K-line",
     "Jeep",
     4,
     0x10,
     1,
     {{"1800FF00", KLine(0x10, "7F 18 12")}},
     0x12,
     {{"1800FF00", KLine(0x10, "58 00")}},
     {{"1800FF00", KLine(0x10, "58 01 01 33 E0")}},
     "0133/E0"},
    {"Opel K-line",
     "Vauxhall",
     3,
     0x11,
     1,
     {{"1800FF00", KLine(0x11, "7F 18 22")}},
     0x22,
     {{"1800FF00", KLine(0x11, "58 00")}},
     {{"1800FF00", KLine(0x11, "58 01 01 33 E0")}},
     "0133/E0"},
    {"Renault CAN engine",
     "Renault",
     6,
     0x7E8,
     1,
     {{"17FF00", "7E8 03 7F 17 12"}, {"1902AC", "7E8 03 7F 19 22"}},
     0x22,
     {{"17FF00", "7E8 01 57"}, {"1902AC", "7E8 03 59 02 AC"}},
     {{"1902AC", "7E8 07 59 02 AC 04 20 00 08"}},
     "0420/08"},
    {"Renault K-line unit 7A",
     "Suzuki",
     3,
     0x7A,
     1,
     {{"17FF00", KLine(0x7A, "7F 17 12")}},
     0x12,
     {{"17FF00", KLine(0x7A, "57 00")}},
     {{"17FF00", KLine(0x7A, "57 01 01 33 E0")}},
     "0133/00-E0"},
    {"Renault K-line fast initialisation",
     "Dacia",
     5,
     0x10,
     1,
     {{"17FF00", KLine(0x11, "7F 17 22")}},
     0x22,
     {{"17FF00", KLine(0x11, "57 00")}},
     {{"17FF00", KLine(0x11, "57 01 01 33 E0")}},
     "0133/00-E0"},
    {"Renault ABS",
     "Renault",
     6,
     0x760,
     2,
     {{"17FF00", "760 03 7F 17 12"}, {"17FFFF", "760 03 7F 17 12"}, {"19023B", "760 03 7F 19 31"}},
     0x31,
     {{"17FF00", "760 01 57"}, {"17FFFF", "760 01 57"}, {"19023B", "760 03 59 02 3B"}},
     {{"17FF00", "760 04 57 50 12 E0"}},
     "5012/00-E0"},
    {"Renault airbag",
     "Nissan",
     6,
     0x772,
     3,
     {{"19023B", "772 03 7F 19 22"}},
     0x22,
     {{"19023B", "772 03 59 02 3B"}},
     {{"19023B", "772 07 59 02 3B 90 01 00 08"}},
     "9001/08"},
    {"Ford engine",
     "Ford",
     6,
     0x7E8,
     1,
     {{"1800FF00", "7E8 03 7F 18 11"}, {"19028F", "7E8 03 7F 19 22"}},
     0x22,
     {{"1800FF00", "7E8 02 58 00"}, {"19028F", "7E8 03 59 02 8F"}},
     {{"19028F", "7E8 07 59 02 8F 01 33 00 08"}},
     "0133/08"},
    {"Ford second unit",
     "Ford",
     8,
     0x768,
     2,
     {{"1800FF00", "768 03 7F 18 22"}},
     0x22,
     {{"1800FF00", "768 02 58 00"}},
     {{"1800FF00", "768 05 58 01 C1 23 08"}},
     "C123/08"},
};

class OemCodeReadOutcomes : public OemTranscript {
protected:
    // The read against these replies; the lines it sent.
    std::string ReadWith(const CodeRead& read, const Replies& replies, bool silent = false) {
        adapter.replies = usual;
        adapter.replies.insert(replies.begin(), replies.end());
        Car(read.make, read.protocol, read.header, read.kind);
        if (read.kind > 1) // the generic scan's engine is known too
            ECU_SetSupportBits(read.protocol >= 7 ? 0x10 : 0x7E8, 1, ECU_CurrentDataClass, 0x00, "80000000");
        adapter.silent = silent;
        const std::string lines = Run(ReadPair);
        adapter.silent = false;
        return lines;
    }

    std::string Outcome() const {
        const auto refusal = OEM_DtcReadRefusal();
        if (OEM_DtcReadResult())
            return "answered: " + Codes();
        return refusal ? "refused " + HEX_FromU32(*refusal, 2) : "no answer";
    }

    const Replies usual = adapter.replies;
};

// Silence and refusals send the same lines; only a positive code reply is an answer, with or without codes.
TEST_F(OemCodeReadOutcomes, EachMakesReadSaysWhetherItsUnitAnswered) {
    for (const CodeRead& read : CodeReads) {
        SCOPED_TRACE(read.name);
        const std::string silentLines = ReadWith(read, {}, true);
        EXPECT_EQ(Outcome(), "no answer");

        EXPECT_EQ(ReadWith(read, read.refused), silentLines);
        EXPECT_EQ(Outcome(), "refused " + HEX_FromU32(read.refusalCode, 2));
        EXPECT_EQ(Codes(), "");

        ReadWith(read, read.none);
        EXPECT_EQ(Outcome(), "answered: ");

        ReadWith(read, read.some);
        EXPECT_EQ(Outcome(), std::string("answered: ") + read.codes);
    }
}

// A refusal counts for the request it answers, from the unit that is read.
TEST_F(OemCodeReadOutcomes, ARefusalOfAnotherUnitOrServiceIsNoAnswer) {
    const CodeRead& abs = CodeReads[11];
    ASSERT_STREQ(abs.name, "Renault ABS");
    const Replies others[] = {
        {{"17FF00", "7E8 03 7F 17 22"}, {"17FFFF", "7E8 03 7F 17 22"}, {"19023B", "7E8 03 7F 19 22"}},
        {{"17FF00", "760 03 7F 10 22"}, {"17FFFF", "760 03 7F 10 22"}, {"19023B", "760 03 7F 10 22"}},
    };
    for (const Replies& replies : others) {
        SCOPED_TRACE(replies.begin()->second);
        EXPECT_EQ(ReadWith(abs, replies), "17FF00 17FFFF 19023B");
        EXPECT_EQ(Outcome(), "no answer");
    }
    // A refusal before the positive reply does not undo it.
    ReadWith(abs, {{"17FF00", "760 03 7F 17 12"}, {"19023B", "760 07 59 02 3B 50 56 00 08"}});
    EXPECT_EQ(Outcome(), "answered: 5056/08");
}

const std::string NoDescription = "No description available for this trouble code";
const std::string Confirmed = "\n \nStatus of this DTC :\nConfirmed DTC ";
// Under each description, as no frame is read.
const std::string Frame = "\n \nEngine state when the fault(s) appeared\nNo data available";

// The Diagnostic tab of a unit that only its make's procedure reads: the ABS and airbag units and the second units.
struct TabUnit : ManufacturerUnit {
    std::string otherPrefix; // of the engine's replies
    const char* codes;
    std::string status; // what the description of the first code says of its status
};

const TabUnit Units[] = {
    {{"Fiat second unit",
      "Fiat",
      7,
      0x10,
      0x28,
      2,
      "190208",
      "Conditions not correct",
      {{"190208", "18DAF128 03 7F 19 22"}},
      {{"190208", "18DAF128 03 59 02 FF"}},
      {{"190208", "18DAF128 07 59 02 FF 50 12 00 08"}}},
     "18DAF110",
     "C1012",
     Confirmed},
    {RenaultAbs, "7E8", "C1012-E0,C1056", ""},
    {RenaultAirbag, "7E8", "B1001", Confirmed},
    {FordSecondUnit, "7E8", "C0123", Confirmed},
};

struct ManufacturerUnitTab : AppFixture {
    ManufacturerUnitTab() {
        OpenLink(adapter);
        PREFS_SetMode2WithMode3(false);
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
    }

    // The unit selected as the ECU chooser leaves it, the engine of the generic scan beside it.
    void Select(const ManufacturerUnit& unit) {
        UseProtocol(adapter, unit.protocol);
        KnowOnly(unit, unit.header);
    }

    // Reads with the Read button, the unit answering so; an empty reply is silence.
    void Read(const ManufacturerUnit& unit, const Replies& replies) {
        Select(unit);
        adapter.script = Answering(replies);
        adapter.commands.clear();
        dialogs.messages.clear();
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        const int ended = readsEnded;
        Click("BBReadDTC");
        ASSERT_TRUE(RunUntil([&] { return readsEnded > ended; }));
    }

    // The lamp of a state that no read has told, in the unit's own colours; the status stays empty.
    static std::string UnknownLamp(const ManufacturerUnit& unit) { return unit.kind == 2 ? "lamp 5 " : "lamp 8 "; }

    SerialAdapter adapter;
    int readsEnded = 0;
};

// No answer, a refusal, another unit's answer only: the failure, no count, no "P0000"; the lamp stays unknown.
TEST_F(ManufacturerUnitTab, AReadThatGotNoPositiveReplySaysItFailed) {
    const std::string timeout = "Reading failed! Interface timeout!";
    const std::string noResponse = "No response from Electronic Controller";
    for (const TabUnit& unit : Units) {
        const struct {
            const char* name;
            Replies replies;
            std::string count;
            std::string reason;
            std::string message;
        } failures[] = {
            {"a time-out", Each(unit, ""), "Trouble Code(s): No response", noResponse, timeout},
            {"no unit answers", Each(unit, "NO DATA"), "Trouble Code(s): No response", noResponse, timeout},
            {"a refusal", unit.refused, "Trouble Code(s): Failed", unit.refusalShown, unit.refusalShown},
            {"the engine's refusal only",
             Each(
                 unit,
                 [&unit](const std::string& line) { return unit.otherPrefix + " 03 7F " + line.substr(0, 2) + " 22"; }),
             "Trouble Code(s): No response", noResponse, timeout},
        };
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(unit.name) + ", " + failure.name);
            Read(unit, failure.replies);
            EXPECT_EQ(Joined(adapter.commands), unit.codeLines);
            EXPECT_EQ(DiagnosticTab(), (StringList{UnknownLamp(unit), failure.count, "", "codes: ", failure.reason}));
            EXPECT_EQ(dialogs.Texts(), StringList{failure.message});
            EXPECT_EQ(DTCT_ReadFailure(), failure.reason);
        }
    }
}

// The unit answered: without codes it is the clean unit of "P0000", with codes it lists them.
TEST_F(ManufacturerUnitTab, AnAnsweredReadShowsItsCodesOrP0000) {
    for (const TabUnit& unit : Units) {
        SCOPED_TRACE(unit.name);
        Read(unit, unit.none);
        EXPECT_EQ(Joined(adapter.commands), unit.codeLines);
        EXPECT_EQ(DiagnosticTab(),
                  (StringList{UnknownLamp(unit), "0 Trouble Code(s)", "", "codes: P0000", NoDescription + Frame}));
        EXPECT_EQ(DTCT_ReadFailure(), "");

        Read(unit, unit.some);
        const std::size_t count = UTL_SplitToList(unit.codes, ',').size();
        EXPECT_EQ(DiagnosticTab(),
                  (StringList{UnknownLamp(unit), std::to_string(count) + " Trouble Code(s)", "",
                              std::string("codes: ") + unit.codes, NoDescription + unit.status + Frame}));
        EXPECT_THAT(dialogs.messages, IsEmpty());
        EXPECT_EQ(DTCT_ReadFailure(), "");
    }
}

} // namespace
