/*
 * Checks the language tables and the functions that read them. Text() looks at a table's raw
 * slots, where quotes are still written as <QUOTE>, while the TR_ functions work on the currently
 * selected language and fill placeholders in. English is compared with a reference file and then
 * serves as the measure for the other tables, so a change to an English text can fail the shape
 * test for every language. Tests that select or force a language do so before they read from it.
 */
#include "core/translation.h"
#include "lang/language_table.h"
#include "support/core_fixture.h"

#include <set>

namespace {

using Languages = CoreFixture;

std::string Text(const LanguageTable& language, std::size_t number) {
    return (*language.texts)[number];
}

TEST_F(Languages, EnglishIsWordForWordTheReferenceList) {
    std::map<std::size_t, std::string> expected;
    // stoul reads the leading number and stops at the blank. The text runs from the first quote to
    // the last one, so quotes inside it are kept.
    for (const std::string& line : ReadLines(TESTS_FOLDER "/lang/data/english_texts.txt")) // 165 "Interface..."
        expected[std::stoul(line)] = UTL_SplitAtLast(line.substr(line.find('"') + 1), "\"", 0);
    // This has to come before the loop: expected[number] adds an empty entry for a number the file
    // lacks, which would raise the size. It also means that a slot without a line in the file must
    // be empty.
    ASSERT_GT(expected.size(), 1600u);
    for (std::size_t number = 0; number < LANG_TextSlots; ++number)
        EXPECT_EQ(Text(LANG_TableEN, number), expected[number]) << number;
}

TEST_F(Languages, TextsAreFetchedByNumberWithTheirPlaceholdersFilled) {
    const std::pair<std::int32_t, const char*> cases[] = {{0, "en"},
                                                          {2, ""},
                                                          {150, "No description available for this trouble code"},
                                                          {292, "ISO 15765-4 (11 bit ID, 500 Kbaud) "},
                                                          {693, "-"},
                                                          {694, ""},
                                                          {1736, "Volvo"},
                                                          {1737, ""},
                                                          {5000, ""},
                                                          {-1, ""}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(TR_GetText(number), text) << number;
    // No table holds a bare quote, so the quotes in a fetched text are exactly its replaced
    // <QUOTE> marks.
    for (std::int32_t number = 0; number <= 1736; ++number)
        EXPECT_EQ(UTL_CountChar(TR_GetText(number), '"'), UTL_CountOccurrences(Text(LANG_TableEN, number), "<QUOTE>"))
            << number;

    EXPECT_EQ(UTL_CountOccurrences(TR_GetTextArg(136, "@"), "@"), 10);
    // The arguments are placeholder names on purpose: XXX becomes YYY and YYY becomes XXX.
    // Replacing one after the other would rewrite text just inserted and yield the same word
    // twice. ZZZ has no argument and stays as it is.
    EXPECT_EQ(TR_GetTextArg(513, "YYY", "XXX"), "ECU YYY Mode XXX, PID : ZZZ");
}

TEST_F(Languages, ACodeSelectsItsLanguageAndFrenchIsTheFallback) {
    const struct {
        const char* code;
        const char* selected;
        bool ticked;
    } cases[] = {{"de", "de", true}, {"PL", "pl", true}, {"RU", "fr", false}, {"ru", "fr", false}, {"", "fr", false}};
    for (const auto& [code, selected, ticked] : cases) {
        TR_SetLanguage(code);
        EXPECT_EQ(TR_GetText(0), selected);
        EXPECT_EQ(TR_GetLanguage(), code);
        // The count is compared with a bool: one ticked choice for a known code, none for a
        // fallback. The code is kept as given, so with "RU" the texts are French while
        // TR_GetLanguage still says "RU" and TR_IsFrench is false.
        EXPECT_EQ(std::ranges::count(TR_GetLanguages(), true, &LanguageChoice::isCurrent), ticked);
        EXPECT_FALSE(TR_IsFrench() || TR_IsEnglish());
    }
}

// A message box never shows a blank text: what a table leaves empty comes from English there, and only there.
TEST_F(Languages, MessageTextsLeftEmptyComeFromEnglish) {
    const struct {
        const char* code;
        std::int32_t number;
        const char* text;    // through TR_GetText
        const char* message; // through TR_GetMessageText
    } cases[] = {
        {"da", 54, "", "Internal error"},
        {"de", 580, "Fehler beim Lesen der Datei! ", "Fehler beim Lesen der Datei! "},
        {"nl", 13, "", "False"},
        {"de", 694, "", ""}, // the empty unit is empty everywhere
        {"ru", 580, "Ошибка разбора файла! ", "Ошибка разбора файла! "},
        {"sv", 1737, "", ""},
        {"sv", -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.number));
        TR_ForceLanguageTable(c.code);
        EXPECT_EQ(TR_GetText(0), c.code);
        EXPECT_EQ(TR_GetText(c.number), c.text);
        EXPECT_EQ(TR_GetMessageText(c.number), c.message);
    }
    // Forcing reaches Russian; selecting never does.
    TR_SetLanguage("ru");
    EXPECT_EQ(TR_GetText(0), "fr");
}

TEST_F(Languages, StoredEntriesAreRestoredAndFallBackToEnglish) {
    EXPECT_STRNE((*LANG_TableEN.stored)[8].data(), "Quenvar");
    const std::string englishTemplate = TR_GetStored(14);
    TR_SetLanguage("fr");
    EXPECT_EQ(TR_GetStored(8), "Quenvar");
    EXPECT_THAT(TR_GetStored(14), testing::AllOf(StartsWith("; "), HasSubstr("Quenvar"), Not(englishTemplate)));
    // The joined text is empty only if all three are, the negative number included.
    EXPECT_EQ(TR_GetStored(27) + TR_GetStored(85) + TR_GetStored(-1), "");
}

TEST_F(Languages, EveryTableHasTheShapeOfTheEnglishOne) {
    const std::set<std::size_t> nordic{54, 1522, 1525};
    const struct {
        const LanguageTable& table;
        const char* code;
        const char* name;
        std::set<std::size_t> alsoEmpty{};
    } languages[] = {
        {LANG_TableDA, "da", "Dansk", nordic},     {LANG_TableDE, "de", "German"},
        {LANG_TableEN, "en", "English"},           {LANG_TableES, "es", "Spanish"},
        {LANG_TableFI, "fi", "Finnish", nordic},   {LANG_TableFR, "fr", "Français"},
        {LANG_TableIT, "it", "Italian"},           {LANG_TableNL, "nl", "Hollands", {13}},
        {LANG_TableNO, "no", "Norwegian", nordic}, {LANG_TablePL, "pl", "Polish"},
        {LANG_TablePT, "pt", "Portuguese (BR)"},   {LANG_TableRU, "ru", "Russian"},
        {LANG_TableSV, "sv", "Svenska", nordic},
    };
    // Gives the leading blanks and the trailing blanks plus one: "ab " yields {0, 3 - 1 = 2}. The
    // extra one is the same on both sides of the comparison, so it does no harm.
    const auto endBlanks = [](const std::string& text) {
        return std::pair{text.find_first_not_of(' '), text.size() - text.find_last_not_of(' ')};
    };

    for (const auto& [table, code, name, alsoEmpty] : languages) {
        EXPECT_EQ(Text(table, 0) + ' ' + Text(table, 1), std::string(code) + ' ' + name);
        for (std::size_t number = 2; number < LANG_TextSlots; ++number) {
            // The brackets make a std::string first; without them, code + ' ' would move the
            // pointer by 32 characters instead of joining.
            SCOPED_TRACE(code + (' ' + std::to_string(number)));
            const std::string text = Text(table, number);
            const std::string english = Text(LANG_TableEN, number);
            // Works both ways: a slot listed in alsoEmpty fails once it is translated, and must
            // then leave the list. It is an ASSERT because the checks below mean nothing for a
            // text missing on one side.
            ASSERT_EQ(text.empty(), english.empty() || alsoEmpty.contains(number));
            if (text.empty())
                continue;

            EXPECT_EQ(text.find_first_of("\"\r\n\t"), std::string::npos);
            for (const char* placeholder : {"XXX", "YYY", "ZZZ", "<QUOTE>", "|"})
                EXPECT_EQ(UTL_CountOccurrences(text, placeholder), UTL_CountOccurrences(english, placeholder));
            const bool gearLabel = number >= 298 && number <= 305; // "  1 :" in some languages
            // For these texts the part after the last '|' must equal the English one; only what
            // stands before it may be translated.
            const bool filter = number >= 63 && number <= 67;
            const bool untranslatable = number == 693 || number == 855 || number == 858 || number == 860 ||
                                        (number >= 1672 && number <= 1736); // "-", standards, makes
            EXPECT_TRUE(gearLabel || endBlanks(text) == endBlanks(english)) << text;
            EXPECT_TRUE(!filter || UTL_SplitAtLast(text, "|", 1) == UTL_SplitAtLast(english, "|", 1)) << text;
            EXPECT_TRUE(!untranslatable || text == english) << text;
        }
        // The result cells are coloured by comparing these, and the record files are named by those.
        EXPECT_EQ(
            (std::set{Text(table, 3), Text(table, 4), Text(table, 33), Text(table, 144), Text(table, 145)}).size(), 5u)
            << code;
        for (const std::size_t number : {428, 579})
            EXPECT_THAT(Text(table, number), testing::MatchesRegex("[^/ ]+\\.txt")) << code;
    }
}

} // namespace
