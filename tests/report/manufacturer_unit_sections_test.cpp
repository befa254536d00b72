// The codes section of a unit that only its make's procedure reads (the ABS and airbag units, the second units): that
// procedure's read decides, whatever the standard requests before it got. A read that got no positive reply prints
// that it could not be read, with the texts of the generic sections; "P0000" stands only for a unit that answered
// without codes.
#include "core/hex_utils.h"
#include "report_fixture.h"
#include "support/manufacturer_units.h"

#include <functional>

namespace {

const std::string NoDescription = "No description available for this trouble code";
const std::string Confirmed = "\r<u>Status of this DTC :\r</u>Confirmed DTC\r";

// Each unit, with every line the report sends for it (its make's code read among them) and its codes as the codes
// section lists them.
struct ReportedUnit : ManufacturerUnit {
    const char* lines;
    StringList codes;
};

const ReportedUnit Units[] = {
    {RenaultAbs,
     "ATSH740 ATFCSH740 ATFCSD30 ATFCSM1 10C0 0101 07 0101 03 17FF00 17FFFF 19023B 07 ATSH7DF ATFCSM0",
     {"code [1] C1012-E0: " + NoDescription, "code [2] C1056: " + NoDescription + Confirmed}},
    {RenaultAirbag,
     "ATSH752 ATFCSH752 ATFCSD30 ATFCSM1 10C0 0101 07 0101 03 19023B 07 ATSH7DF ATFCSM0",
     {"code [1] B1001: " + NoDescription + Confirmed}},
    {FordSecondUnit,
     "ATSH760 ATFCSH760 ATFCSD30 ATFCSM1 0101 07 0101 03 1800FF00 07 ATSH7DF ATFCSM0",
     {"code [1] C0123: " + NoDescription + Confirmed}},
};

// What the unit makes of the standard requests that the report sends it before its make's read.
struct Standard {
    const char* name;
    std::function<Replies(const ManufacturerUnit&)> replies;
    StringList shown; // the counts and the pending codes, as the report lists them
};

const Standard Standards[] = {
    {"the standard requests unanswered",
     [](const ManufacturerUnit&) { return Replies{}; }, // "NO DATA"
     {"Trouble Code(s): No response", "Last Trouble Code(s): No response",
      "pending [] No response: No response from Electronic Controller"}},
    {"the standard requests answered without codes",
     [](const ManufacturerUnit& unit) {
         const std::string id = HEX_FromU32(unit.header, 3);
         return Replies{{"0101", id + " 06 41 01 00 00 00 00"}, {"03", id + " 02 43 00"}, {"07", id + " 02 47 00"}};
     },
     {"0 Trouble Code(s)", "0 Last Trouble Code(s)", "pending [1] P0000: "}},
};

struct ManufacturerUnitReport : ReportFixture {
    // The unit chosen on the report's units page, the engine of the generic scan beside it and selected.
    void Select(const ManufacturerUnit& unit) {
        UseProtocol(adapter, unit.protocol);
        KnowOnly(unit, unit.engine);
    }

    // The report of the unit, alone unless told otherwise, the unit answering so; an empty reply is silence, a line not
    // listed gets its usual answer ("NO DATA" for a request). With a file, on to the PDF that the preview exports.
    void Acquire(const ManufacturerUnit& unit, const Replies& replies, const std::string& pdf = "",
                 bool onlyThisUnit = true) {
        Select(unit);
        if (onlyThisUnit)
            config.EcuHeader[0] = unit.header;
        adapter.script = Answering(replies);
        adapter.commands.clear();
        ReportFixture::Acquire(pdf);
    }

    std::string Sent() const {
        std::string lines;
        for (const std::string& line : adapter.commands)
            lines += (lines.empty() ? "" : " ") + line;
        return lines;
    }

    // The counts, the codes section, then the pending codes, as Sections() lists them.
    static StringList Expected(const Standard& standard, const StringList& codes) {
        StringList shown{standard.shown[0], standard.shown[1]};
        shown.insert(shown.end(), codes.begin(), codes.end());
        shown.push_back(standard.shown[2]);
        return shown;
    }
};

// No answer, a refusal, the engine's refusal only: the codes section says that the read failed, and why, whatever
// the standard requests got; the same lines go out as for a unit that answers.
TEST_F(ManufacturerUnitReport, ACodeReadThatGotNoPositiveReplyPrintsThatItFailed) {
    const std::string noResponse = "code [] No response: No response from Electronic Controller";
    for (const ReportedUnit& unit : Units) {
        const struct {
            const char* name;
            Replies replies;
            std::string shown;
        } failures[] = {
            {"a time-out", Each(unit, [](const std::string&) { return ""; }), noResponse},
            {"a refusal", unit.refused, "code [] Failed: " + unit.refusalShown},
            {"the engine's refusal only",
             Each(unit,
                  [&unit](const std::string& line) {
                      return HEX_FromU32(unit.engine, 3) + " 03 7F " + line.substr(0, 2) + " 22";
                  }),
             noResponse},
        };
        for (const Standard& standard : Standards) {
            for (const auto& failure : failures) {
                SCOPED_TRACE(std::string(unit.name) + ", " + failure.name + ", " + standard.name);
                Replies replies = standard.replies(unit);
                replies.insert(failure.replies.begin(), failure.replies.end());
                Acquire(unit, replies);
                EXPECT_EQ(Sent(), unit.lines);
                EXPECT_EQ(Sections(), Expected(standard, {failure.shown}));
            }
        }
    }
}

// The unit answered its make's read: without codes it is the clean unit of "P0000", with codes it lists them.
TEST_F(ManufacturerUnitReport, AnAnsweredCodeReadPrintsItsCodesOrP0000) {
    for (const ReportedUnit& unit : Units) {
        for (const Standard& standard : Standards) {
            SCOPED_TRACE(std::string(unit.name) + ", " + standard.name);
            Replies none = standard.replies(unit);
            none.insert(unit.none.begin(), unit.none.end());
            Acquire(unit, none);
            EXPECT_EQ(Sent(), unit.lines);
            EXPECT_EQ(Sections(), Expected(standard, {"code [1] P0000: "}));

            Replies some = standard.replies(unit);
            some.insert(unit.some.begin(), unit.some.end());
            Acquire(unit, some);
            EXPECT_EQ(Sent(), unit.lines);
            EXPECT_EQ(Sections(), Expected(standard, unit.codes));
        }
    }
}

// The engine beside the ABS unit in one report, in either order: each unit's codes section is its own read's.
TEST_F(ManufacturerUnitReport, TheEngineBesideAUnitWhoseReadFailedKeepsItsOwnOutcome) {
    const ReportedUnit& abs = Units[0];
    ASSERT_STREQ(abs.name, "Renault ABS");
    Replies replies{{"0101", "7E8 06 41 01 00 07 65 00"}, {"03", "7E8 02 43 00"}, {"07", "7E8 02 47 00"}};
    replies.insert(abs.refused.begin(), abs.refused.end());
    const StringList engine{"0 Trouble Code(s)", "0 Last Trouble Code(s)", "code [1] P0000: ", "pending [1] P0000: "};
    const StringList unit = Expected(Standards[0], {"code [] Failed: " + abs.refusalShown});
    // Each unit is opened for its turn, and the engine again at the end, as it was selected before the report.
    const std::string engineLines = "ATSH7DF ATFCSM0 0101 07 0101 03 ATSH7E0 10C0 17FF00 1902AC ATSH7DF 07";
    const std::string unitLines = "ATSH740 ATFCSH740 ATFCSD30 ATFCSM1 10C0 0101 07 0101 03 17FF00 17FFFF 19023B 07";
    const std::string restore = "ATSH7DF ATFCSM0";
    config.EcuCount = 2;
    for (const bool engineFirst : {true, false}) {
        SCOPED_TRACE(engineFirst ? "the engine first" : "the ABS unit first");
        Select(abs);
        config.EcuHeader = engineFirst ? std::array<std::uint16_t, 3>{abs.engine, abs.header, 0}
                                       : std::array<std::uint16_t, 3>{abs.header, abs.engine, 0};
        Acquire(abs, replies, "", false);
        EXPECT_EQ(Sent(),
                  (engineFirst ? engineLines + " " + unitLines : unitLines + " " + engineLines) + " " + restore);
        EXPECT_EQ(Sections(engineFirst ? 0 : 1), engine);
        EXPECT_EQ(Sections(engineFirst ? 1 : 0), unit);
    }
}

// What the printed page says of the ABS unit whose read was refused, after it answered the standard requests without
// codes, and of the same unit once it answers its make's read without codes.
TEST_F(ManufacturerUnitReport, ThePrintedReportOfARefusedReadShowsTheRefusal) {
    const ReportedUnit& abs = Units[0];
    ASSERT_STREQ(abs.name, "Renault ABS");
    Replies refused = Standards[1].replies(abs);
    refused.insert(abs.refused.begin(), abs.refused.end());
    const std::string failed = PathOf("Refused.pdf");
    Acquire(abs, refused, failed);
    const std::string text = PrintedWords(failed);
    EXPECT_THAT(text, HasSubstr("General status MIL Status: Off 0 Trouble Code(s) 0 Last Trouble Code(s) Trouble "
                                "Code(s) Failed Request out of range Last Trouble Code(s) 1 P0000 Page 1"));
    EXPECT_THAT(text, Not(HasSubstr("Trouble Code(s) 1 P0000 Last")));

    Replies none = Standards[1].replies(abs);
    none.insert(abs.none.begin(), abs.none.end());
    const std::string clean = PathOf("Clean.pdf");
    Acquire(abs, none, clean);
    EXPECT_THAT(PrintedWords(clean), HasSubstr("General status MIL Status: Off 0 Trouble Code(s) 0 Last Trouble "
                                               "Code(s) Trouble Code(s) 1 P0000 Last Trouble Code(s) 1 P0000 Page 1"));
}

} // namespace
