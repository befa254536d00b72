#include "vehicle/dtc_descriptions.h"

#include "core/environment.h"
#include "core/logger_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/ini_file.h"
#include "vehicle/dtc_codes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

DtcTableGrid grid{};

constexpr std::size_t UnscrambleBuffer = 2048; // the terminator included

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The code comes from the settings file, so only its letters count. The locale's "EN" and the menu's "en" must name
// the same file.
std::string UserFilePath(std::string language) {
    std::erase_if(language, [](unsigned char c) { return !std::isalpha(c); });
    return UTL_PathJoin(SYS_GetDataFolder(), "DTC/CODES-" + UTL_LowerCase(language) + ".ini");
}

std::string Describe(const std::string& code, const std::string& make, std::size_t column) {
    const std::optional<std::uint16_t> row = DTC_FindCode(code);
    if (!row)
        return {};
    const std::size_t group = DTC_MakeGroup(make);
    std::string description;
    if (const DtcDescriptionTable* table = grid[group][column]) {
        description = DTC_Unscramble(table->Entry(*row));
        if (group != 0 && !description.empty())
            description = make + ": " + description;
    }
    if (description.empty()) {
        if (const DtcDescriptionTable* table = grid[0][column])
            description = DTC_Unscramble(table->Entry(*row));
    }
    return DTCDB_ExpandLineBreaks(description);
}

} // namespace

void DTCDB_InitGrid() {
    grid = {};
    for (std::size_t group = 0; group < DTC_MakeGroups; ++group) {
        for (std::size_t column = 0; column < DTC_TableLanguages; ++column)
            grid[group][column] = &DTC_BuiltInTables[group][column];
    }
}

void DTCDB_SetGrid(const DtcTableGrid& tables) {
    grid = tables;
}

void DTCDB_WriteTemplate(const std::string& path) {
    CLoggerFile file;
    file.Open(path, false, true);
    for (std::int32_t entry = 14; entry <= 24; ++entry)
        file.Write(TR_GetStored(entry) + "\r\n");
}

void DTCDB_Init(const std::string& language) {
    if (!SYS_FileExists(UserFilePath(language)))
        DTCDB_WriteTemplate(UserFilePath(language));
}

std::size_t DTC_MakeGroup(std::string_view make) {
    static constexpr std::pair<std::string_view, std::size_t> Groups[] = {
        {"Citroen", 1}, {"Peugeot", 1}, {"Ford", 2},   {"BMW", 3},   {"Mini", 3},
        {"Toyota", 4},  {"Lexus", 4},   {"Subaru", 5}, {"Mazda", 6},
    };
    for (const auto& [name, group] : Groups) {
        if (SameName(make, name))
            return group;
    }
    return 0;
}

std::size_t DTC_LanguageIndex(std::string_view language) {
    static constexpr std::string_view Columns[] = {"FR", "EN", "SV", "DA", "NL", "NO", "IT", "ES", "DE", "FI"};
    if (SameName(language, "RU"))
        return 1;
    for (std::size_t column = 0; column < std::size(Columns); ++column) {
        if (SameName(language, Columns[column]))
            return column;
    }
    return 0;
}

std::string DTC_Unscramble(std::string_view entry) {
    std::array<unsigned char, UnscrambleBuffer> buffer{};
    const std::size_t length = std::min(entry.size(), UnscrambleBuffer - 1);
    std::copy_n(entry.begin(), length, buffer.begin());
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char plain = DTC_RestoreTable[buffer[i]];
        if (plain == 0)
            break;
        text += static_cast<char>(plain);
    }
    // A cut entry must not end inside a character.
    if (entry.size() >= UnscrambleBuffer && text.size() == length) {
        std::size_t end = text.size();
        std::size_t start = end;
        while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(text[start - 1]);
            const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (end - (start - 1) < need)
                text.resize(start - 1);
        }
    }
    return text;
}

std::string DTCDB_GetDescription(const std::string& code, const std::string& make, const std::string& language) {
    return Describe(code, make, DTC_LanguageIndex(language));
}

std::string DTCDB_GetDescriptionEn(const std::string& code, const std::string& make) {
    return Describe(code, make, 1);
}

std::string DTCDB_GetUserDescription(const std::string& code, const std::string& make, const std::string& language) {
    const IniFile file(UserFilePath(language));
    std::string description = file.ReadString(make, code, "");
    if (description.empty()) {
        for (const std::string& section : file.Sections()) {
            if (const std::string text = file.ReadString(section, code, ""); !text.empty())
                description += section + ": " + text + "<CR>";
        }
    }
    return DTCDB_ExpandLineBreaks(description);
}

std::string DTCDB_ExpandLineBreaks(std::string_view text) {
    return UTL_ReplaceAllAnsi(text, "<CR>", "\r\n");
}

