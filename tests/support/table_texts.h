// A text that a window shows, checked against the language table in use: German and French word for word as a test
// pins them, every other table its own text, which must then differ from the English one (or a text left in English
// by the code would pass unnoticed).
#pragma once

#include "core/translation.h"
#include "lang/language_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

// The thirteen tables, Russian included (reached by TR_ForceLanguageTable).
inline constexpr const char* TableCodes[] = {"da", "de", "en", "es", "fi", "fr", "it",
                                             "nl", "no", "pl", "pt", "ru", "sv"};

// By language code, then by text number.
using PinnedTexts = std::map<std::string, std::map<std::int32_t, std::string>>;

// Text `number` as the table of `code` (the one in use) has it.
inline std::string TableText(const PinnedTexts& pinned, const std::string& code, std::int32_t number) {
    if (const auto language = pinned.find(code); language != pinned.end()) {
        const auto text = language->second.find(number);
        if (text != language->second.end())
            return text->second;
        ADD_FAILURE() << "text " << number << " is not pinned for " << code;
    }
    const std::string text = TR_GetText(number);
    if (code != "en") {
        EXPECT_NE(text, (*LANG_TableEN.texts)[static_cast<std::size_t>(number)]) << code << ' ' << number;
    }
    return text;
}

// The failed save's box: its caption, its first line and its advice, as German and French have them.
inline const PinnedTexts SaveFailureTexts{
    {"de",
     {{178, "Fehlermeldung"},
      {1738, "Diese Datei konnte nicht gespeichert werden:"},
      {1739,
       "Prüfen Sie, ob die Datei und ihr Ordner beschrieben werden dürfen und ob der Datenträger nicht voll ist."}}},
    {"fr",
     {{178, "Message d'erreur"},
      {1738, "Ce fichier n'a pas pu être enregistré :"},
      {1739, "Vérifiez que le fichier et son dossier sont accessibles en écriture et que le disque n'est pas plein."}}},
};
