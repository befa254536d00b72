// The texts of the current language, by number. src/lang/LANG_EN.cpp lists them all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LanguageChoice {
    std::string name;
    std::string code;
    bool isCurrent = false;
};

// French, as before any selection.
void TR_InitLanguageTables();
// The code is compared without regard to case; one that is none of the twelve selects French.
void TR_SetLanguage(const std::string& code);
// The code as it was given.
std::string TR_GetLanguage();
bool TR_IsFrench();
bool TR_IsEnglish();
// The items of the Language menu, in order.
std::vector<LanguageChoice> TR_GetLanguages();
// Any of the thirteen built-in tables by its code, Russian included, which no selection reaches: for tests that
// check every table. An unknown code selects French, as TR_SetLanguage does.
void TR_ForceLanguageTable(const std::string& code);

// Empty for a number outside 0 to 1741.
std::string TR_GetText(std::int32_t id);
// For the text of a message box: one that the current language leaves empty comes from English, so that no box is
// ever blank. Elsewhere an empty text stays empty (some captions are meant to be blank).
std::string TR_GetMessageText(std::int32_t id);
// With every "XXX" replaced by the first value, and every "YYY" and "ZZZ" by the second and third.
std::string TR_GetTextArg(std::int32_t id, std::string_view xxx, std::string_view yyy = "YYY",
                          std::string_view zzz = "ZZZ");

// Stored entries: names, addresses, console keywords. One that the language leaves empty comes from English.
std::string TR_GetStored(std::int32_t id);
std::string TR_Unscramble(std::string_view entry);

// "Quenvar - " and the caption: the title of most windows.
std::string TR_WindowTitle(std::string_view caption);
