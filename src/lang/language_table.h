// The shape of a language module, and the thirteen modules' descriptors. Only the translation access
// (core/translation.h) reads the tables.
//
// A module lists every text with its number, so that a missing or misplaced line fails the build:
//
//     constexpr UiTextTable LANG_TextsEN = LANG_MakeTexts({
//         {0, "en"},
//         {1, "English"},
//         ...
//         {1741, "Quenvar is already running with the settings folder XXX."},
//     });
//
// A text added later takes the next number at the end, in every table (text 1737 stays empty).
//
// Inside a text, "XXX", "YYY" and "ZZZ" stand for values (in a few texts for a line break) and "<QUOTE>" for a
// double quote. Blanks at either end belong to the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

inline constexpr std::size_t LANG_TextSlots = 1771;
inline constexpr std::size_t LANG_ListedTexts = 1742; // the slots above are empty in every language
inline constexpr std::size_t LANG_StoredSlots = 85;
inline constexpr std::size_t LANG_StoredEntrySize = 160; // terminating zero included

using UiTextTable = std::array<const char*, LANG_TextSlots>;
using StoredEntry = std::array<char, LANG_StoredEntrySize>;
using StoredTextTable = std::array<StoredEntry, LANG_StoredSlots>;

struct LanguageTable {
    const StoredTextTable* stored;
    const UiTextTable* texts;
};

struct NumberedText {
    std::size_t number;
    const char* text;
};

// The substituted form of a stored entry's byte. An odd factor makes it a permutation that keeps 0, the terminator.
constexpr std::uint8_t LANG_Substitute(std::uint8_t plain) {
    return static_cast<std::uint8_t>(plain * 167);
}

template <std::size_t N>
consteval UiTextTable LANG_MakeTexts(const NumberedText (&rows)[N]) {
    static_assert(N == LANG_ListedTexts, "a language lists the texts 0 to 1741");
    UiTextTable table{};
    table.fill("");
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].number != i)
            throw std::logic_error("text numbers must run in order");
        table[i] = rows[i].text;
    }
    return table;
}

// Entries are written in plain and substituted while compiling. Entries left out are empty and come from English.
template <std::size_t N>
consteval StoredTextTable LANG_MakeStored(const NumberedText (&rows)[N]) {
    StoredTextTable table{};
    for (const NumberedText& row : rows) {
        for (std::size_t i = 0; row.text[i] != '\0'; ++i) {
            if (i + 1 == LANG_StoredEntrySize)
                throw std::logic_error("stored entry too long");
            table.at(row.number)[i] = static_cast<char>(LANG_Substitute(static_cast<std::uint8_t>(row.text[i])));
        }
    }
    return table;
}

extern const LanguageTable LANG_TableDA, LANG_TableDE, LANG_TableEN, LANG_TableES, LANG_TableFI, LANG_TableFR,
    LANG_TableIT, LANG_TableNL, LANG_TableNO, LANG_TablePL, LANG_TablePT, LANG_TableRU, LANG_TableSV;
