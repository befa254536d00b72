// The built-in trouble-code description tables. Each table is parallel to `DtcCodeList`: row i describes code i.
// The build makes them from resources/dtc/<group>-<language>.tsv (tools/dtc_tables) in scrambled form:
//
//     text: "\0" entry "\0" entry "\0" ...   every byte of an entry passed through DTC_ScrambleByte
//     rows: one offset into `text` per code of the list; 0, the leading "\0", is a code without description
//
// A table without any description has no text and no rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct DtcDescriptionTable {
    const char* text = nullptr;
    const std::uint32_t* rows = nullptr;
    std::size_t rowCount = 0;

    // The scrambled entry of the row; empty past the end of the table.
    std::string_view Entry(std::size_t row) const {
        if (!text || !rows || row >= rowCount)
            return {};
        return text + rows[row];
    }
};

inline constexpr std::size_t DTC_MakeGroups = 7;
inline constexpr std::size_t DTC_GridColumns = 12;    // columns 10 and 11 stay empty
inline constexpr std::size_t DTC_TableLanguages = 10; // FR EN SV DA NL NO IT ES DE FI
using DtcTableGrid = std::array<std::array<const DtcDescriptionTable*, DTC_GridColumns>, DTC_MakeGroups>;

// What the build made: [make group][language column].
extern const DtcDescriptionTable DTC_BuiltInTables[DTC_MakeGroups][DTC_TableLanguages];

// The stored form of a byte. The zero byte stays zero, so that an entry keeps its terminator; every other byte goes
// to another non-zero byte by an affine map modulo 255, which is a permutation because 52 and 255 are coprime.
// DTC_RestoreTable holds the inverse, DTC_RestoreTable[DTC_ScrambleByte(b)] == b for every byte b, and it is the table
// that DTC_Unscramble applies.
constexpr std::uint8_t DTC_ScrambleByte(std::uint8_t plain) {
    return plain == 0 ? 0 : static_cast<std::uint8_t>(((plain - 1) * 52 + 97) % 255 + 1);
}

inline constexpr std::array<std::uint8_t, 256> DTC_RestoreTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (int plain = 0; plain < 256; ++plain)
        table[DTC_ScrambleByte(static_cast<std::uint8_t>(plain))] = static_cast<std::uint8_t>(plain);
    return table;
}();

constexpr bool DTC_ScrambleIsPermutation() {
    for (int plain = 0; plain < 256; ++plain) {
        if (DTC_RestoreTable[DTC_ScrambleByte(static_cast<std::uint8_t>(plain))] != plain)
            return false;
    }
    return true;
}
static_assert(DTC_ScrambleIsPermutation() && DTC_ScrambleByte(0) == 0);

inline std::string DTC_Scramble(std::string_view plain) {
    std::string stored(plain);
    for (char& c : stored)
        c = static_cast<char>(DTC_ScrambleByte(static_cast<std::uint8_t>(c)));
    return stored;
}
