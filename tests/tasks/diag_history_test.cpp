/*
 * Tests of the store of saved diagnoses, run against a real file whose text is checked along with
 * what the calls return. Each record is a section R0, R1 and so on, with one-letter keys for its
 * fields, and its lines are cut into numbered chunks with their line breaks escaped. Two views are
 * compared throughout: the file itself, and the list in memory that HIST_LoadList() fills and
 * HIST_Records() gives back. The tests load that list before they delete by index. Later cases
 * cover hand-edited files, mixed encodings, limits and writes that fail.
 */
#include "core/environment.h"
#include "platform/ini_file.h"
#include "support/core_fixture.h"
#include "tasks/diag_history.h"
#include "tasks/refused_writes.h"

#include <QFile>

#include <functional>

namespace {

struct HistoryStore : CoreFixture {
    HistoryStore() { HIST_Init(); }

    // Every field differs from what a default record holds (empty texts, C=0, H=0, K=0), so a
    // field lost on the way to the file or back shows up when whole records are compared. The
    // second line is empty on purpose: it must come back as a line, not vanish.
    static TDRM_DiagRecord Record(const std::string& name) {
        TDRM_DiagRecord record;
        record.name = name;
        record.date = "03/05/2024 14:02:11";
        record.milImage = 1;
        record.confirmedCodes = "2 Trouble Code(s)";
        record.pendingCodes = "1 Last Trouble Code(s)";
        record.milDistance = "328 km";
        record.milTime = "5 hrs 38 min";
        record.monitors = "1|0|1|1|0|0|";
        record.thisCycleShown = true;
        record.monitorsThisCycle = "0|1|0|";
        record.codes = "01000000|0110A12F|";
        record.lines = {"0C  Engine speed     800 rpm\r\n", ""};
        return record;
    }

    // Starts from a fresh record, so an index that has no section gives a default record, as
    // Read(9) checks further down.
    static TDRM_DiagRecord Read(std::uint32_t index) {
        TDRM_DiagRecord record;
        HIST_ReadRecord(record, index);
        return record;
    }

    // Reloads the list first, so the names come from the file and not from what an earlier call
    // left in memory. It therefore replaces the contents of HIST_Records().
    static StringList Names() {
        HIST_LoadList();
        StringList names;
        for (const TDRM_DiagRecord& record : HIST_Records())
            names.push_back(record.name);
        return names;
    }

    // Initialised after CoreFixture but before the constructor body, so HIST_FileName() is called
    // here before HIST_Init() has run.
    const std::string path = HIST_FileName();
};

TEST_F(HistoryStore, TextsRoundTripThroughTheFile) {
    const std::string line300(300, 'x');
    const std::string accents = std::string(149, 'a') + "é€ü"; // a chunk ends inside the accents, not inside a byte
    const struct {
        std::string name;
        StringList lines;
    } cases[] = {
        {"Golf – café, über", {}},
        {"two\r\nlines\nand\rmore", {"a\r\nb"}},
        {"[R0]", {"[R1]\r\nA=x"}},
        {"a=b=c", {"key=value\r\n=\r\n"}},
        {" ", {""}},
        {"long texts", {line300, accents, std::string(38249, 'y'), "a<CR>b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so its record becomes R0; Read(0), the count of one and
        // the section check below rely on that.
        QFile::remove(QString::fromStdString(path));
        TDRM_DiagRecord record = Record(c.name);
        record.lines = c.lines;
        ASSERT_EQ(HIST_WriteRecord(record, false), HistResult::Ok);
        TDRM_DiagRecord back = Read(0);
        if (c.name == "long texts")
            record.lines[3] = "a\rb"; // the escape, typed: the one text that the format cannot keep
        EXPECT_EQ(back, record);
        EXPECT_EQ(HIST_CountRecords(), 1u);
        const std::string file = ReadFile(path);
        EXPECT_EQ(UTL_CountChar(file, '\r'), UTL_CountChar(file, '\n')) << "a raw line break in a value";
        // The "[R1]\r\nA=x" line would open a second section if it were written raw.
        EXPECT_THAT(IniFile(path).Sections(), ElementsAre("R0"));
    }
}

TEST_F(HistoryStore, TheFileKeepsTheFormat) {
    TDRM_DiagRecord record = Record("Golf");
    // The chunk count is length / 150 + 1: 300 characters give L0=3, two full chunks and an empty
    // M02. The second line fits in one chunk, so L1=1, and its break is stored as <CR><LF> within
    // M10.
    record.lines = {std::string(300, 'x'), "a\r\nb"};
    ASSERT_EQ(HIST_WriteRecord(record, false), HistResult::Ok);
    TDRM_DiagRecord empty;
    empty.name = "empty";
    ASSERT_EQ(HIST_WriteRecord(empty, false), HistResult::Ok);

    const StringList lines = ReadLines(path);
    EXPECT_THAT(StringList(lines.begin(), lines.begin() + 13),
                ElementsAre("[R0]", "A=Golf", "B=03/05/2024 14:02:11", "C=1", "D=2 Trouble Code(s)",
                            "N=1 Last Trouble Code(s)", "E=328 km", "F=5 hrs 38 min", "G=1|0|1|1|0|0|", "H=1",
                            "I=0|1|0|", "J=01000000|0110A12F|", "K=2"));
    EXPECT_THAT(StringList(lines.begin() + 13, lines.begin() + 20),
                ElementsAre("L0=3", "M00=" + std::string(150, 'x'), "M01=" + std::string(150, 'x'), "M02=", "L1=1",
                            "M10=a<CR><LF>b", "[R1]"));
    // Running to the end of the file, this also proves that nothing follows K=0: a record without
    // lines writes no L or M key, while empty texts still get their keys.
    EXPECT_THAT(StringList(lines.begin() + 20, lines.end()),
                ElementsAre("A=empty", "B=", "C=0", "D=", "N=", "E=", "F=", "G=", "H=0", "I=", "J=", "K=0"));
}

TEST_F(HistoryStore, DeleteRenumbersAndRenameChangesOnlyTheName) {
    for (const char* name : {"first", "second", "third"})
        ASSERT_EQ(HIST_WriteRecord(Record(name), false), HistResult::Ok);
    HIST_LoadList();
    ASSERT_EQ(HIST_DeleteRecord(0, true), HistResult::Ok);
    EXPECT_THAT(Names(), ElementsAre("second", "third"));
    EXPECT_THAT(IniFile(path).Sections(), ElementsAre("R0", "R1"));
    EXPECT_EQ(Read(1), Record("third"));

    const StringList before = ReadLines(path);
    // The brackets must not be taken for a section, and the break must be escaped. Raw, it would
    // add a line to the file and the comparison line by line below would no longer match up.
    ASSERT_EQ(HIST_RenameRecord(1, "Peugeot 206 [2]\r\nx"), HistResult::Ok);
    const StringList after = ReadLines(path);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i] != after[i]) {
            EXPECT_EQ(after[i], "A=Peugeot 206 [2]<CR><LF>x");
        }
    }
    EXPECT_EQ(Read(1).name, "Peugeot 206 [2]\r\nx");
    // An index past the end is not an error: the call returns Ok and creates no section.
    EXPECT_EQ(HIST_RenameRecord(7, "nobody"), HistResult::Ok);
    EXPECT_THAT(IniFile(path).Sections(), ElementsAre("R0", "R1"));

    HIST_LoadList();
    // The higher index goes first: deleting record 0 first would renumber the other to 0 and leave
    // nothing at index 1.
    ASSERT_EQ(HIST_DeleteRecord(1, true), HistResult::Ok);
    ASSERT_EQ(HIST_DeleteRecord(0, true), HistResult::Ok);
    EXPECT_THAT(Names(), IsEmpty());
    EXPECT_THAT(IniFile(path).Sections(), IsEmpty());
}

TEST_F(HistoryStore, AFileEditedByHandReadsWhatItCan) {
    WriteFile(path, "[r0]\nA=kept\nK=3\nL0=2\nM00=ab\nL2=1\nM20=c<LF>\n"
                    "[R1]\nC=300\nH=yes\nK=-1\nJ=zz|0100|0143E0FF|\n"
                    "[R3]\nA=after the gap\n");
    HIST_LoadList();
    ASSERT_EQ(HIST_Records().size(), 2u); // the gap at R2 ends the list
    const TDRM_DiagRecord& first = HIST_Records()[0];
    EXPECT_EQ(first.name, "kept");
    EXPECT_THAT(first.lines, ElementsAre("ab", "", "c\n"));
    const TDRM_DiagRecord& second = HIST_Records()[1];
    // The number is cut to 8 bits: 300 becomes 44.
    EXPECT_EQ(second.milImage, 300 % 256);
    EXPECT_FALSE(second.thisCycleShown);
    EXPECT_EQ(second.lines.size(), 255u); // -1 in 8 bits
    EXPECT_EQ(Read(9), TDRM_DiagRecord());

    // The next save fills the gap.
    ASSERT_EQ(HIST_WriteRecord(Record("new"), false), HistResult::Ok);
    // The new record takes R2, which makes R3 reachable again, so the list grows from two to four.
    // The empty name is R1, which has no A key.
    EXPECT_THAT(Names(), ElementsAre("kept", "", "new", "after the gap"));
}

// One record saved by us (UTF-8), one typed in an ANSI editor on Windows (Windows-1252): both names read as the user
// typed them, and a save, a rename or a delete brings both back the same. "The same" means: the UTF-8 record's lines
// keep their bytes exactly; the Windows-1252 one keeps the text the user sees and is written as UTF-8 of it.
TEST_F(HistoryStore, ARecordTypedOnWindowsGarblesNoOtherRecord) {
    const std::string utf8Name = "Golf caf\xC3\xA9";    // "Golf café"
    const std::string ansiName = "Clio \xE9t\xE9 \x80"; // "Clio été €" in Windows-1252
    // The two encodings share one file, so no single choice for the whole file could read both
    // names correctly.
    WriteFile(path, "[R0]\r\nA=" + utf8Name + "\r\nK=0\r\n[R1]\r\nA=" + ansiName + "\r\nK=0\r\n");
    EXPECT_THAT(Names(), ElementsAre("Golf café", "Clio été €"));

    // The order matters: the save adds the record at index 2, which the rename and then the delete
    // work on. The first step already rewrites the Windows-1252 name as UTF-8, so the later two
    // show that it is not converted a second time.
    for (const auto& [what, change] : std::initializer_list<std::pair<const char*, std::function<HistResult()>>>{
             {"save", [] { return HIST_WriteRecord(Record("new"), false); }},
             {"rename", [] { return HIST_RenameRecord(2, "renamed"); }},
             {"delete", [] { return HIST_DeleteRecord(2, true); }},
         }) {
        SCOPED_TRACE(what);
        HIST_LoadList();
        ASSERT_EQ(change(), HistResult::Ok);
        const StringList lines = ReadLines(path);
        EXPECT_THAT(lines, Contains("A=" + utf8Name)); // byte for byte
        EXPECT_THAT(lines, Contains("A=Clio \xC3\xA9t\xC3\xA9 \xE2\x82\xAC"));
        const StringList names = Names();
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[0], "Golf café");
        EXPECT_EQ(names[1], "Clio été €");
    }
}

TEST_F(HistoryStore, WhatTheFileCannotHoldIsRefusedBeforeAnythingIsWritten) {
    ASSERT_EQ(HIST_WriteRecord(Record("old"), false), HistResult::Ok);
    const std::string before = ReadFile(path);
    std::string breaks;
    for (int i = 0; i < 101; ++i)
        breaks += "x\r\n";
    std::string codes;
    for (int i = 0; i < 61; ++i)
        codes += "01000000|";
    const auto with = [&](const std::function<void(TDRM_DiagRecord&)>& change) {
        TDRM_DiagRecord record = Record("new");
        change(record);
        return record;
    };
    // A text of 38250 characters fills 255 chunks and needs an empty one after them, 256 in all,
    // one more than the 38249 accepted at the end of this test.
    const struct {
        const char* what;
        TDRM_DiagRecord record;
        HistResult result;
    } cases[] = {
        {"256 frames", with([](auto& r) { r.lines.assign(256, "x"); }), HistResult::TooManyLines},
        {"256 chunks", with([](auto& r) { r.lines = {std::string(38250, 'y')}; }), HistResult::TooManyChunks},
        {"101 breaks", with([&](auto& r) { r.lines = {breaks}; }), HistResult::TooManyLineBreaks},
        {"101 in the name", with([&](auto& r) { r.name = breaks; }), HistResult::TooManyLineBreaks},
        {"61 codes", with([&](auto& r) { r.codes = codes; }), HistResult::TooManyCodes},
        {"a long name", with([](auto& r) { r.name = std::string(2048, 'n'); }), HistResult::TooLong},
        {"M210 twice", with([](auto& r) {
             r.lines.assign(22, "");
             r.lines[2] = std::string(150 * 13, 'z');
         }),
         HistResult::KeysCollide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HIST_CheckRecord(c.record), c.result);
        EXPECT_EQ(HIST_WriteRecord(c.record, true), c.result);
        EXPECT_EQ(ReadFile(path), before);
        // Nothing has loaded the list in this test, so a refused record that got into it would
        // show here.
        EXPECT_THAT(HIST_Records(), IsEmpty());
    }
    TDRM_DiagRecord longest = Record("longest");
    // Dropping the first "x\r\n" leaves exactly 100 breaks, so this record sits on both limits,
    // 255 chunks and 100 breaks, and must pass.
    longest.lines = {std::string(38249, 'y'), breaks.substr(3)};
    EXPECT_EQ(HIST_CheckRecord(longest), HistResult::Ok);
}

TEST_F(HistoryStore, AFullStoreIsRefusedAndNoSectionMixesTwoRecords) {
    std::string file;
    for (std::uint32_t index = 0; index < HIST_MaxRecords; ++index)
        file += "[R" + std::to_string(index) + "]\nA=" + std::to_string(index) + "\n";
    WriteFile(path, file);
    // With every section taken, the name returned is still that of the last record. The save must
    // therefore be refused on the count, or its keys would land among those of R99999; the
    // unchanged file below shows that they do not.
    EXPECT_EQ(HIST_FreeSectionName(IniFile(path)), "R99999");
    EXPECT_EQ(HIST_CountRecords(), HIST_MaxRecords);
    EXPECT_EQ(HIST_WriteRecord(Record("one too many"), false), HistResult::StoreFull);
    EXPECT_EQ(ReadFile(path), file);

    HIST_ReportFailure(HistResult::StoreFull);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_THAT(dialogs.messages[0].text, HasSubstr("already holds 100000 diagnoses"));
}

TEST_F(HistoryStore, AFailedWriteLeavesTheOldFileWhole) {
    ASSERT_EQ(HIST_WriteRecord(Record("old"), false), HistResult::Ok);
    ASSERT_EQ(HIST_WriteRecord(Record("older"), false), HistResult::Ok);
    HIST_LoadList();
    const std::string before = ReadFile(path);
    // Declared outside the block so that the results, the file and the list are checked after the
    // guard has gone out of scope.
    HistResult write, erase, rename;
    {
        const RefusedWrites readOnly(SYS_GetPrefsFolder());
        write = HIST_WriteRecord(Record("new"), true);
        erase = HIST_DeleteRecord(0, true);
        rename = HIST_RenameRecord(0, "renamed");
    }
    EXPECT_EQ(write, HistResult::WriteFailed);
    EXPECT_EQ(erase, HistResult::WriteFailed);
    EXPECT_EQ(rename, HistResult::WriteFailed);
    EXPECT_EQ(ReadFile(path), before);
    // The failed delete must not drop its record from memory, nor the failed save add one: the
    // list still matches the file.
    EXPECT_EQ(HIST_Records().size(), 2u);
}

} // namespace
