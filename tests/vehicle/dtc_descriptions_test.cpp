/*
 * Checks how trouble-code descriptions are stored, found and worded, from small tables made in
 * memory up to the data files the program is built from. Lookup tests build TestTable objects and
 * install them as the shared grid with DTCDB_SetGrid; the fixture puts the built-in grid back when
 * it is destroyed. Other tests write the user's ini file to the data folder and read it back
 * through DTCDB_GetUserDescription. ReadDataFiles loads the tab-separated sources for the tests on
 * completeness, wording and duplicates. The last test runs the table generator as a process of its
 * own on one small file at a time.
 */
#include "core/environment.h"
#include "core/translation.h"
#include "platform/ini_file.h"
#include "vehicle/dtc_codes.h"
#include "vehicle/dtc_descriptions.h"
#include "vehicle_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace {

// A description table of a test's own, in the stored form of the built-in ones.
class TestTable {
public:
    // The text begins with a lone NUL, so offset 0 reads as an empty string and a row left at 0
    // means "no description". The first entry therefore starts at offset 1: for {"P0100", ...} the
    // row of P0100 holds 1, and the next entry starts behind the NUL that ends this one.
    TestTable(std::initializer_list<std::pair<const char*, const char*>> entries) : text(1, '\0') {
        rows.assign(DtcCodeList().size(), 0);
        for (const auto& [code, plain] : entries) {
            // An unknown code makes value() throw, so a mistyped code in a test's table fails at
            // once instead of filling a wrong row. The offset has to be taken before the text is
            // appended.
            rows.at(DTC_FindCode(code).value()) = static_cast<std::uint32_t>(text.size());
            text += DTC_Scramble(plain);
            text += '\0';
        }
        // Set last, because appending to the text may move its buffer and leave an earlier c_str()
        // dangling.
        table = {text.c_str(), rows.data(), rows.size()};
    }
    // The table points into this object's own text and rows; a copy would go on pointing into the
    // original.
    TestTable(const TestTable&) = delete;
    TestTable& operator=(const TestTable&) = delete;

    // The pointer is good as long as this object lives, so a TestTable must outlive its use in a
    // grid.
    const DtcDescriptionTable* Get() const { return &table; }

private:
    std::string text;
    std::vector<std::uint32_t> rows;
    DtcDescriptionTable table;
};

// The order is that of DTC_LanguageIndex (FR is 0, FI is 9), of the Languages list in
// ReadDataFiles and of OpenWords; a new language goes to the same place in all of them. The enum
// is unscoped so that a name can serve directly as an index.
enum Column { FR, EN, SV, DA, NL, NO, IT, ES, DE, FI };

class DtcDescriptions : public VehicleFixture {
protected:
    // Runs after the test body, when the body's own TestTable objects are already gone; without
    // the reset the grid would still lead to them in the next test.
    ~DtcDescriptions() override { DTCDB_InitGrid(); }

    // Callers give the language in lower case, as it stands in the file name; the lookup itself
    // takes "EN" as well and finds the same file.
    std::string UserFile(const std::string& language) const {
        return SYS_GetDataFolder() + "/DTC/CODES-" + language + ".ini";
    }
};

TEST_F(DtcDescriptions, MakesAndLanguagesChooseTheirTable) {
    // Case does not matter but the whole name must match: "Peugeot " with its trailing space falls
    // to group 0, the generic one, as do makes that have no group and the empty name.
    const std::pair<const char*, std::size_t> makes[] = {
        {"Citroen", 1}, {"peugeot", 1}, {"PEUGEOT", 1}, {"Ford", 2},    {"bmw", 3},    {"Mini", 3}, {"Toyota", 4},
        {"LEXUS", 4},   {"Subaru", 5},  {"mazda", 6},   {"Renault", 0}, {"Autres", 0}, {"", 0},     {"Peugeot ", 0},
    };
    for (const auto& [make, group] : makes)
        EXPECT_EQ(DTC_MakeGroup(make), group) << make;
    // A language without a column is sent to one that exists: RU to English, PT and PL to French.
    // Anything unrecognised, "english" included, ends at column 0 too.
    const std::pair<const char*, std::size_t> languages[] = {
        {"FR", 0}, {"en", 1}, {"SV", 2}, {"da", 3}, {"NL", 4}, {"no", 5}, {"IT", 6},      {"es", 7},
        {"De", 8}, {"fi", 9}, {"RU", 1}, {"pt", 0}, {"PL", 0}, {"", 0},   {"english", 0},
    };
    for (const auto& [language, column] : languages)
        EXPECT_EQ(DTC_LanguageIndex(language), column) << language;
}

// The make's table is asked first and the generic one of the same language second. A text from the
// make's table is prefixed with the make as the caller spelled it, a generic text has no prefix.
// Ford with P0101 in English shows the second step: Ford's table exists but its row is empty, so
// the generic text comes back bare.
TEST_F(DtcDescriptions, LookupFallsBackFromTheMakeToTheGenericTable) {
    const TestTable genericFr{{"P0100", "Débitmètre d'air"}};
    const TestTable genericEn{{"P0100", "Air flow sensor"}, {"P0101", "Air flow range<CR>Check the intake"}};
    // A table that exists but has no text in it, as opposed to the null pointer left in the SV
    // column; the lookup has to give an empty string for both.
    const TestTable genericDe{};
    const TestTable fordEn{{"P0100", "Ford air flow"}, {"P1000", "Readiness tests not complete"}};
    const TestTable psaEn{{"P0100", "PSA air flow"}};
    const TestTable fordFr{{"P0101", "Débit d'air Ford"}};
    // The braces set all pointers to null, which stands for "no table" in the cells not filled
    // below.
    DtcTableGrid grid{};
    grid[0][FR] = genericFr.Get();
    grid[0][EN] = genericEn.Get();
    grid[0][DE] = genericDe.Get();
    grid[1][EN] = psaEn.Get();
    grid[2][EN] = fordEn.Get();
    grid[2][FR] = fordFr.Get();
    DTCDB_SetGrid(grid);

    // PL and RU go through the language fallback before the make is looked at: Ford in PL is
    // column 0, where Ford's French table has only P0101, so P0100 comes from the generic French
    // one. English is not tried after that.
    const struct {
        const char* code;
        const char* make;
        const char* language;
        const char* description;
    } cases[] = {
        {"P0100", "peugeot", "EN", "peugeot: PSA air flow"},
        {"P0100", "Citroen", "en", "Citroen: PSA air flow"},
        {"P0100", "Ford", "EN", "Ford: Ford air flow"},
        {"P0100", "Autres", "EN", "Air flow sensor"},
        {"P0101", "Ford", "EN", "Air flow range\r\nCheck the intake"}, // empty in the make's table
        {"P1000", "Ford", "EN", "Ford: Readiness tests not complete"},
        {"P1000", "Mazda", "EN", ""},
        {"P0100", "Ford", "RU", "Ford: Ford air flow"},
        {"P0100", "Autres", "RU", "Air flow sensor"},
        {"P0100", "Autres", "PT", "Débitmètre d'air"},
        {"P0100", "Ford", "PL", "Débitmètre d'air"},
        {"P0101", "ford", "fr", "ford: Débit d'air Ford"},
        {"P0100", "Autres", "DE", ""}, // an empty table
        {"P0100", "Autres", "SV", ""}, // no table at all
        {"p0100", "Autres", "EN", ""},
        {"P9999", "Autres", "EN", ""},
        {"PLAST", "Autres", "EN", ""},
        {"", "Autres", "EN", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DTCDB_GetDescription(c.code, c.make, c.language), c.description)
            << c.code << ' ' << c.make << ' ' << c.language;

    // The generic German table is empty, so these texts can come only from the English column,
    // whatever language the program is set to.
    TR_SetLanguage("de");
    EXPECT_EQ(DTCDB_GetDescriptionEn("P0100", "Ford"), "Ford: Ford air flow");
    EXPECT_EQ(DTCDB_GetDescriptionEn("P0101", "Ford"), "Air flow range\r\nCheck the intake");
    EXPECT_EQ(DTCDB_GetDescriptionEn("P0102", "Ford"), "");
}

TEST_F(DtcDescriptions, UnscramblingRestoresEveryByteAndCutsLongEntries) {
    std::string everyByte;
    // Starts at 1 because NUL ends a stored entry and cannot be part of one.
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_EQ(DTC_Unscramble(DTC_Scramble(everyByte)), everyByte);
    // A scrambler that returned its input unchanged would pass the round trip above; this line
    // catches it.
    EXPECT_NE(DTC_Scramble(everyByte), everyByte);
    // The length 12 is needed to get the NUL and "after" into the string at all (6 + 1 + 5 bytes);
    // the text then ends at the NUL.
    EXPECT_EQ(DTC_Unscramble(DTC_Scramble(std::string("before\0after", 12))), "before");
    EXPECT_EQ(DTC_Unscramble(""), "");

    // 2047 bytes is the longest text that comes back, the same limit at which the generator
    // refuses a description.
    EXPECT_EQ(DTC_Unscramble(DTC_Scramble(std::string(3000, 'x'))), std::string(2047, 'x'));
    EXPECT_EQ(DTC_Unscramble(DTC_Scramble(std::string(2047, 'x'))), std::string(2047, 'x'));
    // Cut inside a two-byte character: the half character goes too.
    EXPECT_EQ(DTC_Unscramble(DTC_Scramble(std::string(2046, 'x') + "éé")), std::string(2046, 'x'));
    // 2045 + 2 = 2047, so the first é fits exactly and the second is dropped whole.
    EXPECT_EQ(DTC_Unscramble(DTC_Scramble(std::string(2045, 'x') + "éé")), std::string(2045, 'x') + "é");
}

// When the file has a section for the make, its text comes back bare. For a make without one, the
// sections that have the code are listed in file order as "section: text", each closed by a line
// break.
TEST_F(DtcDescriptions, UserFileGivesTheMakesSectionElseEverySection) {
    // The file repeats the Ford section in another case, so P0300 is found only if both sections
    // count as one. P0200 has a key without a value, which reads like no entry.
    WriteFile(UserFile("en"), "; mine\r\n[Ford]\r\nP0100=Ford text\r\n[Opel]\r\nP0100=Opel text<CR>second line\r\n"
                              "P0200=\r\n[ford]\r\nP0300=Later Ford\r\n");
    const struct {
        const char* code;
        const char* make;
        const char* description;
    } cases[] = {
        {"P0100", "Ford", "Ford text"},
        {"P0100", "FORD", "Ford text"},
        {"P0100", "Mazda", "Ford: Ford text\r\nOpel: Opel text\r\nsecond line\r\n"},
        {"P0100", "All", "Ford: Ford text\r\nOpel: Opel text\r\nsecond line\r\n"},
        {"P0200", "Opel", ""},
        {"P0300", "Ford", "Later Ford"},
        {"P0400", "Ford", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DTCDB_GetUserDescription(c.code, c.make, "en"), c.description) << c.code << ' ' << c.make;

    EXPECT_EQ(DTCDB_GetUserDescription("P0100", "Ford", "fr"), ""); // no file
    WriteFile(UserFile("en"), "");
    EXPECT_EQ(DTCDB_GetUserDescription("P0100", "Ford", "en"), "");
    // Writes into the file just read as empty; the next lookup must see the edit, so an earlier
    // result may not be kept in its place.
    IniFile(UserFile("en")).WriteString("Ford", "P0100", "Edited");
    EXPECT_EQ(DTCDB_GetUserDescription("P0100", "Ford", "EN"), "Edited");
}

TEST_F(DtcDescriptions, UserFileSavedOnWindowsReadsAsWindows1252) {
    // E9 and E8 followed by ASCII letters are not valid UTF-8, which is what tells the two
    // encodings apart. 96 and 80 are a dash and the euro sign in Windows-1252 but control
    // characters in Latin-1. The b is written \x62 because a plain b would be read as a third
    // digit of the escape before it.
    WriteFile(UserFile("fr"), "[Renault]\r\nP0100=D\xE9\x62itm\xE8tre \x96 voir \x80\r\n");
    EXPECT_EQ(DTCDB_GetUserDescription("P0100", "Renault", "fr"), "Débitmètre – voir €");
    // The same word as valid UTF-8 must pass through unconverted, or each é would turn into two
    // characters.
    WriteFile(UserFile("fr"), "[Renault]\r\nP0100=Débitmètre\r\n");
    EXPECT_EQ(DTCDB_GetUserDescription("P0100", "Renault", "fr"), "Débitmètre");
}

TEST_F(DtcDescriptions, EveryLineBreakIsExpanded) {
    std::string marked, expanded;
    // Many markers in one text show that the replacement does not stop after a fixed number.
    for (int i = 0; i < 250; ++i) {
        marked += "a<CR>";
        expanded += "a\r\n";
    }
    EXPECT_EQ(DTCDB_ExpandLineBreaks(marked), expanded);
    // The inner marker is the one that matches; the characters around it stay as they are. The
    // marker counts in capitals only, as the next line shows.
    EXPECT_EQ(DTCDB_ExpandLineBreaks("<CR<CR>>"), "<CR\r\n>");
    EXPECT_EQ(DTCDB_ExpandLineBreaks("<cr>"), "<cr>");
}

// The template explains the file in each language and holds nothing that reads as a description.
TEST_F(DtcDescriptions, TemplateIsWrittenOnceAndReadsAsComments) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        SCOPED_TRACE(language.code);
        // Has to come before DTCDB_Init, since the template is compared with the stored texts of
        // the language set here.
        TR_SetLanguage(language.code);
        const std::string path = UserFile(UTL_LowerCase(language.code));
        DTCDB_Init(language.code);
        const StringList lines = ReadLines(path);
        // The eleven lines are the stored texts 14 to 24, in that order; a line added to the
        // template shifts this count and the texts behind it.
        ASSERT_EQ(lines.size(), 11u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], TR_GetStored(static_cast<std::int32_t>(14 + i)));
            EXPECT_TRUE(lines[i].starts_with(';')) << lines[i];
        }
        EXPECT_THAT(ReadFile(path), HasSubstr("<CR>"));
        // With a comment sign at the start of each line, the ini reader finds no section, so the
        // template cannot turn up as a description.
        EXPECT_THAT(IniFile(path).Sections(), IsEmpty());
        EXPECT_EQ(DTCDB_GetUserDescription("P1000", "Ford", language.code), "");

        // Stands for a file the user has edited: a second DTCDB_Init must leave it byte for byte
        // as it is.
        WriteFile(path, "[Ford]\r\nP1000=Mine\r\n");
        DTCDB_Init(language.code);
        EXPECT_EQ(ReadFile(path), "[Ford]\r\nP1000=Mine\r\n");
    }
}

// The data files of resources/dtc, as a maintainer edits them.
struct DataFile {
    // Group and column are the indices into DTC_BuiltInTables, which is how a file is paired with
    // its built table.
    std::size_t group;
    std::size_t column;
    // Sorted by code and without repeats, so the order of the file can be checked only through the
    // codes below.
    std::map<std::string, std::string> rows;
    std::vector<std::string> codes; // as they stand in the file
};

std::vector<DataFile> ReadDataFiles() {
    // The position of a name is its make group, as DTC_MakeGroup numbers it, and its column in the
    // list below; reordering either would compare files with the wrong built tables.
    static constexpr const char* Groups[] = {"generic", "psa", "ford", "bmw", "toyota", "subaru", "mazda"};
    static constexpr const char* Languages[] = {"fr", "en", "sv", "da", "nl", "no", "it", "es", "de", "fi"};
    std::vector<DataFile> files;
    for (std::size_t group = 0; group < std::size(Groups); ++group) {
        for (std::size_t column = 0; column < std::size(Languages); ++column) {
            std::ifstream in(std::string(TESTS_FOLDER "/../resources/dtc/") + Groups[group] + '-' + Languages[column] +
                             ".tsv");
            // Not every make is described in every language; a combination without a file is left
            // out of the result.
            if (!in)
                continue;
            DataFile file{group, column, {}, {}};
            for (std::string line; std::getline(in, line);) {
                if (line.empty() || line.starts_with('#'))
                    continue;
                const std::size_t tab = line.find('\t');
                // A line without a tab is kept as a code with an empty text, which
                // DataFilesAreCompleteAndBuiltIn then reports.
                file.rows[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
                file.codes.push_back(line.substr(0, tab));
            }
            files.push_back(std::move(file));
        }
    }
    return files;
}

// Words that every language writes the same way; a row made of them alone is no untranslated English.
const std::set<std::string> SameInEveryLanguage = {
    "CAN", "LIN", "OBD", "ECU", "PCM", "ECM", "TCM", "ABS", "EGR", "VVT", "NOx", "ESP",
};

// Splits at white space and accepts a word that is in the set or has nothing but digits and
// punctuation: "ECU 1" passes, "ECU sensor" does not. A term must stand alone, so "ABS/ESP" fails
// as one unknown word.
bool OnlySharedTerms(const std::string& text) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!SameInEveryLanguage.contains(word) && word.find_first_not_of("0123456789()/-+,.\"") != std::string::npos)
            return false;
    }
    return true;
}

TEST_F(DtcDescriptions, DataFilesAreCompleteAndBuiltIn) {
    DTCDB_InitGrid();
    const std::vector<DataFile> files = ReadDataFiles();
    // Without files the loops below would run zero times and the test would pass having compared
    // nothing.
    ASSERT_FALSE(files.empty());
    std::map<std::string, std::string> english;
    for (const DataFile& file : files) {
        if (file.group == 0 && file.column == EN)
            english = file.rows;
    }
    ASSERT_GT(english.size(), 1000u);

    for (const DataFile& file : files) {
        SCOPED_TRACE(testing::Message() << "group " << file.group << " column " << file.column);
        const DtcDescriptionTable& built = DTC_BuiltInTables[file.group][file.column];
        std::size_t builtRows = 0;
        // Counts the rows that have a text. An equal count here, together with the comparison of
        // each file row below, proves that the built table has no row the file lacks.
        for (std::size_t row = 0; row < built.rowCount; ++row)
            builtRows += !built.Entry(row).empty();
        EXPECT_EQ(builtRows, file.rows.size());
        // Compares positions in the code list, not the code strings, because that list is not
        // alphabetical: P2000 stands before P1000.
        EXPECT_TRUE(std::is_sorted(
            file.codes.begin(), file.codes.end(),
            [](const std::string& a, const std::string& b) { return DTC_FindCode(a) < DTC_FindCode(b); }))
            << "not in the order of the code list";

        for (const auto& [code, text] : file.rows) {
            const auto row = DTC_FindCode(code);
            // Stops the test here, since the row is dereferenced below.
            ASSERT_TRUE(row) << code;
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << code;
            EXPECT_EQ(DTC_Unscramble(built.Entry(*row)), text) << code;
            // A text equal to the English one is taken for untranslated unless it consists of
            // shared terms. The makes' own tables are not held to this.
            if (file.column != EN && file.group == 0 && english.contains(code)) {
                EXPECT_TRUE(english.at(code) != text || OnlySharedTerms(text)) << code << " is the English text";
            }
        }
    }
}

// How a row words an open circuit. "circuit/open" (faulty or open) sends a mechanic after a short as well as a broken
// wire, "circuit open" after the broken wire alone; a translation that words it otherwise than its English row sends
// him the wrong way.
enum class OpenWording { FaultOrOpen, OpenOnly, Neither };

// Lets a failed comparison print the wording in words.
std::ostream& operator<<(std::ostream& out, OpenWording wording) {
    return out << (wording == OpenWording::FaultOrOpen ? "fault or open"
                   : wording == OpenWording::OpenOnly  ? "open only"
                                                       : "neither");
}

// Each language's wording, by column.
const struct {
    const char* faultOrOpen; // the language's "circuit/open", as resources/dtc/README.md gives it
    // These patterns match bytes, and an accented letter is two of them in UTF-8: put ? or []
    // around plain letters or groups only, never directly on an accented one.
    const char* open;        // its words for an open or interrupted circuit, bus or dosing
    const char* notACircuit; // the same words where they say something else (a part stuck open, a relay switched off)
} OpenWords[] = {
    {"défectueux/ouvert", R"(\bouverte?\b|interruption)", "bloquée? (en position )?ouverte?|position ouverte"},
    {"circuit/open", R"(\bopen\b|\binterruption\b)", "stuck open"},
    {"fel/avbrott", "avbrott", ""},
    {"fejl/afbrydelse", "afbrydelse|afbrudt", "(relæ|tilførsel) afbrudt"},
    {"storing/onderbroken", "onderbroken", ""},
    {"feil/brudd", "brudd|avbrutt", ""},
    {"guasto/interruzione", R"(interruzione|\bapert[oa]\b)", "bloccat[oa] apert[oa]"},
    {"defectuoso/abierto", R"(\babiert[oa]\b|interrupción)", "bloquead[oa] abiert[oa]|posición abierta"},
    {"Fehlfunktion/Unterbrechung", "unterbrochen|Unterbrechung", ""},
    {"vika/katkos", "katkos|keskeyty", ""},
};

// The order of the steps matters. "circuit/open" also matches the pattern for "open", so it is
// looked for first. Then the phrases that name no circuit are cut out and the rest is searched:
// "valve stuck open" becomes "valve " and is Neither, while "stuck open or circuit open" still has
// an "open" left and is OpenOnly. The text is taken by value because it is cut.
OpenWording WordingOf(std::size_t column, std::string text) {
    struct Compiled {
        std::regex open;
        std::optional<std::regex> notACircuit;
    };
    // Built on the first call and kept, as compiling a regex is slow and this runs for thousands
    // of rows. The index is the column, as in OpenWords.
    static const std::vector<Compiled> compiled = [] {
        std::vector<Compiled> patterns;
        for (const auto& words : OpenWords) {
            patterns.push_back({std::regex(words.open), std::nullopt});
            if (*words.notACircuit)
                patterns.back().notACircuit.emplace(words.notACircuit);
        }
        return patterns;
    }();
    if (text.find(OpenWords[column].faultOrOpen) != std::string::npos)
        return OpenWording::FaultOrOpen;
    const Compiled& patterns = compiled.at(column);
    if (patterns.notACircuit)
        text = std::regex_replace(text, *patterns.notACircuit, "");
    return std::regex_search(text, patterns.open) ? OpenWording::OpenOnly : OpenWording::Neither;
}

TEST_F(DtcDescriptions, TranslationsWordAnOpenCircuitAsTheEnglishRowDoes) {
    const std::vector<DataFile> files = ReadDataFiles();
    // Holds pointers into files, which must not change while the map is in use.
    std::map<std::size_t, const DataFile*> english; // by make group
    for (const DataFile& file : files) {
        if (file.column == EN)
            english[file.group] = &file;
    }
    ASSERT_TRUE(english.contains(0));
    std::set<OpenWording> englishWordings;
    for (const auto& [code, text] : english.at(0)->rows)
        englishWordings.insert(WordingOf(EN, text));
    ASSERT_EQ(englishWordings.size(), 3u)
        << "the English table no longer holds every wording: the check checks nothing";

    for (const DataFile& file : files) {
        // A group without an English file has nothing to be compared with; the same goes, below,
        // for a code its English table lacks.
        if (file.column == EN || !english.contains(file.group))
            continue;
        SCOPED_TRACE(testing::Message() << "group " << file.group << " column " << file.column);
        const std::map<std::string, std::string>& reference = english.at(file.group)->rows;
        for (const auto& [code, text] : file.rows) {
            const auto row = reference.find(code);
            if (row != reference.end()) {
                EXPECT_EQ(WordingOf(file.column, text), WordingOf(EN, row->second))
                    << code << ": \"" << text << "\" beside \"" << row->second << '"';
            }
        }
    }
}

// Two codes that read alike cannot be told apart by a mechanic (P0543 and P2605 once did in every language). Only a
// pair that the standard itself describes alike may share a text, and it is named here with the reason.
const std::set<std::pair<std::string, std::string>> DescribedAlikeByTheStandard = {};

TEST_F(DtcDescriptions, NoTwoCodesOfATableShareADescription) {
    for (const DataFile& file : ReadDataFiles()) {
        SCOPED_TRACE(testing::Message() << "group " << file.group << " column " << file.column);
        std::map<std::string, std::string> firstCode; // description -> the first code that has it
        // Goes through the codes in file order, so an exempted pair has to name the earlier code
        // first. Since emplace keeps the first entry, a third code with the same text is reported
        // against the first one again.
        for (const std::string& code : file.codes) {
            const std::string& text = file.rows.at(code);
            const auto [earlier, isNew] = firstCode.emplace(text, code);
            if (!isNew) {
                EXPECT_TRUE(DescribedAlikeByTheStandard.contains({earlier->second, code}))
                    << earlier->second << " and " << code << " both read \"" << text << '"';
            }
        }
    }
}

// The build refuses a data file with a fault and names the file and the line.
TEST(DtcTableGenerator, FaultsOfADataFileStopTheBuild) {
    // Found from the folder of the test program, so the working directory does not matter but the
    // layout of the build tree does.
    const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath("../tools/dtc_tables_gen");
    ASSERT_TRUE(QFileInfo::exists(generator));
    const struct {
        const char* name;
        std::string content;
        const char* message; // empty when the file is sound
    } cases[] = {
        {"generic-en.tsv", "# a comment\n\nP0100\tAir flow\r\nP0101\tRange\n", ""},
        {"ford-de.tsv", "\xEF\xBB\xBFP1000\tBereitschaft\n", ""},
        {"generic-en.tsv", "P0100\tAir flow\nP9999\tNothing\n",
         "generic-en.tsv:2: error: \"P9999\" is not a trouble code"},
        {"generic-en.tsv", "p0100\tAir flow\n", "generic-en.tsv:1: error: \"p0100\" is not"},
        {"generic-fr.tsv", "P0100\tA\n#\nP0100\tB\n", "generic-fr.tsv:3: error: P0100 is described a second time"},
        {"generic-fr.tsv", "P0100\t  \n", "generic-fr.tsv:1: error: P0100 has an empty description"},
        {"generic-fr.tsv", "P0100\t\n", "generic-fr.tsv:1: error: P0100 has an empty description"},
        {"mazda-fi.tsv", "P0100\n", "mazda-fi.tsv:1: error: malformed line"},
        {"mazda-fi.tsv", "P0100 Air flow\n", "mazda-fi.tsv:1: error: malformed line"},
        {"mazda-fi.tsv", "P0100\tAir\tflow\n", "mazda-fi.tsv:1: error: malformed line"},
        {"bmw-it.tsv", "P0100\tD\xE9\x62it\n", "bmw-it.tsv:1: error: the line is not valid UTF-8"},
        {"bmw-it.tsv", "P0100\t\xC0\xAF\n", "bmw-it.tsv:1: error: the line is not valid UTF-8"},
        {"generic-pt.tsv", "P0100\tAr\n", "generic-pt.tsv:0: error: the name is not"},
        {"generic-en.tsv", "P0100\t" + std::string(2048, 'x') + "\n", "longer than 2047 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (": " + c.content.substr(0, 40)));
        // A new folder per case, so the generator sees one data file and no output of an earlier
        // run.
        QTemporaryDir folder;
        // The stream is a temporary and closes at the end of this statement, so the content is on
        // disk before the generator starts. Binary mode keeps the line ends as written.
        std::ofstream(folder.filePath(c.name).toStdString(), std::ios::binary) << c.content;
        QProcess run;
        run.start(generator, {folder.path(), folder.filePath("out.cpp"), folder.filePath("coverage.txt")});
        // Also false when the program cannot be started; the exit code would mean nothing then.
        ASSERT_TRUE(run.waitForFinished(30'000));
        const std::string errors = run.readAllStandardError().toStdString();
        if (*c.message) {
            EXPECT_NE(run.exitCode(), 0);
            EXPECT_THAT(errors, HasSubstr(c.message));
            // A refused file must leave no output behind that a later build step could pick up.
            EXPECT_FALSE(QFileInfo::exists(folder.filePath("out.cpp")));
        } else {
            EXPECT_EQ(run.exitCode(), 0) << errors;
            EXPECT_TRUE(QFileInfo::exists(folder.filePath("out.cpp")));
        }
    }
}

} // namespace
