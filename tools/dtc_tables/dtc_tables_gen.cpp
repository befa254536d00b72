// Turns the description files resources/dtc/<group>-<language>.tsv into the scrambled tables of vehicle/dtc_tables.h.
//
//     dtc_tables_gen <folder of the .tsv files> <generated .cpp> <coverage report>
//
// A line of a file: "P0133<TAB>O2 sensor circuit slow response (bank 1, sensor 1)"; "#" starts a comment line; empty
// lines are skipped; UTF-8. Any fault of a file stops the build with the file and line named, so that a description
// is never dropped without a word. A missing file is an empty table.
#include "vehicle/dtc_codes.h"
#include "vehicle/dtc_tables.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* Groups[DTC_MakeGroups] = {"generic", "psa", "ford", "bmw", "toyota", "subaru", "mazda"};
constexpr const char* Languages[DTC_TableLanguages] = {"fr", "en", "sv", "da", "nl", "no", "it", "es", "de", "fi"};
constexpr std::size_t MaxEntryBytes = 2047; // what the lookup can restore

// The prefixes of the codes whose meaning the standard gives; the others belong to the makers.
constexpr std::string_view GenericPrefixes[] = {"P0", "P2", "P34", "U0", "U3", "B0", "C0"};

bool IsGeneric(std::string_view code) {
    return std::any_of(std::begin(GenericPrefixes), std::end(GenericPrefixes),
                       [&](std::string_view prefix) { return code.starts_with(prefix); });
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        std::size_t length;
        std::uint32_t point;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                return false;
            point = point << 6 | (byte(i + k) & 0x3F);
        }
        const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

struct Table {
    std::map<std::uint16_t, std::string> entries; // row → plain description
};

class Reader {
public:
    bool ok = true;

    void Error(const fs::path& file, std::size_t line, const std::string& message) {
        std::cerr << file.string() << ':' << line << ": error: " << message << '\n';
        ok = false;
    }

    Table Read(const fs::path& file) {
        Table table;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Error(file, 0, "cannot be read");
            return table;
        }
        std::map<std::uint16_t, std::size_t> firstLine;
        std::string line;
        for (std::size_t number = 1; std::getline(in, line); ++number) {
            if (number == 1 && line.starts_with("\xEF\xBB\xBF"))
                line.erase(0, 3);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line.starts_with('#'))
                continue;
            if (!IsUtf8(line)) {
                Error(file, number, "the line is not valid UTF-8");
                continue;
            }
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) {
                Error(file, number, "malformed line: expected a code, a tab and a description");
                continue;
            }
            const std::string code = line.substr(0, tab);
            const std::string description = line.substr(tab + 1);
            if (std::any_of(line.begin(), line.end(),
                            [](char c) { return c != '\t' && static_cast<unsigned char>(c) < 0x20; }) ||
                description.find('\t') != std::string::npos || description.find('\x7F') != std::string::npos) {
                Error(file, number, "malformed line: a control character or a second tab");
                continue;
            }
            const std::optional<std::uint16_t> row = DTC_FindCode(code);
            if (!row) {
                Error(file, number, "\"" + code + "\" is not a trouble code of the code list");
                continue;
            }
            if (description.find_first_not_of(' ') == std::string::npos) {
                Error(file, number, code + " has an empty description");
                continue;
            }
            if (description.size() > MaxEntryBytes) {
                Error(file, number,
                      code + " has a description longer than " + std::to_string(MaxEntryBytes) + " bytes");
                continue;
            }
            if (const auto seen = firstLine.find(*row); seen != firstLine.end()) {
                Error(file, number,
                      code + " is described a second time (first on line " + std::to_string(seen->second) + ")");
                continue;
            }
            firstLine.emplace(*row, number);
            table.entries.emplace(*row, description);
        }
        return table;
    }
};

// A C++ string literal of bytes: printable ones as they are, the others in three-digit octal, which no following
// character can extend.
void WriteLiteral(std::ostream& out, std::string_view bytes) {
    static constexpr char Octal[] = "01234567";
    out << '"';
    std::size_t column = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\' && c != '?') {
            out << c;
            ++column;
        } else {
            out << '\\' << Octal[b >> 6] << Octal[b >> 3 & 7] << Octal[b & 7];
            column += 4;
        }
        if (column >= 116) {
            out << "\"\n\"";
            column = 0;
        }
    }
    out << '"';
}

void WriteTables(std::ostream& out, const std::vector<std::vector<Table>>& tables, std::size_t rowCount) {
    out << "// Made by tools/dtc_tables from resources/dtc; do not edit.\n"
           "#include \"vehicle/dtc_tables.h\"\n\nnamespace {\n\n";
    for (std::size_t group = 0; group < DTC_MakeGroups; ++group) {
        for (std::size_t column = 0; column < DTC_TableLanguages; ++column) {
            const Table& table = tables[group][column];
            if (table.entries.empty())
                continue;
            std::string text(1, '\0');
            std::vector<std::uint32_t> rows(rowCount, 0);
            for (const auto& [row, description] : table.entries) {
                rows[row] = static_cast<std::uint32_t>(text.size());
                text += DTC_Scramble(description);
                text += '\0';
            }
            const std::string name = std::string(Groups[group]) + '_' + Languages[column];
            // The literal adds the last terminator itself.
            text.pop_back();
            out << "constexpr char Text_" << name << "[] =\n";
            WriteLiteral(out, text);
            out << ";\n\nconstexpr std::uint32_t Rows_" << name << "[" << rowCount << "] = {";
            for (std::size_t i = 0; i < rows.size(); ++i)
                out << (i % 16 == 0 ? "\n    " : " ") << rows[i] << ',';
            out << "\n};\n\n";
        }
    }
    out << "} // namespace\n\nconst DtcDescriptionTable DTC_BuiltInTables[DTC_MakeGroups][DTC_TableLanguages] = {\n";
    for (std::size_t group = 0; group < DTC_MakeGroups; ++group) {
        out << "    {\n";
        for (std::size_t column = 0; column < DTC_TableLanguages; ++column) {
            const std::string name = std::string(Groups[group]) + '_' + Languages[column];
            if (tables[group][column].entries.empty())
                out << "        {},\n";
            else
                out << "        {Text_" << name << ", Rows_" << name << ", " << rowCount << "},\n";
        }
        out << "    },\n";
    }
    out << "};\n";
}

// How much of the standard's codes each language describes, and which codes are left without a description.
void WriteCoverage(std::ostream& out, const std::vector<Table>& generic) {
    const std::vector<std::string>& codes = DtcCodeList();
    std::vector<std::uint16_t> rows;
    for (std::size_t row = 0; row + 1 < codes.size(); ++row) {
        if (IsGeneric(codes[row]) && DTC_FindCode(codes[row]) == row) // a code listed twice counts once
            rows.push_back(static_cast<std::uint16_t>(row));
    }
    out << "Generic codes (P0, P2, P34, U0, U3, B0, C0) of the code list: " << rows.size() << "\n\n";
    for (std::size_t column = 0; column < DTC_TableLanguages; ++column) {
        const std::size_t described = std::count_if(
            rows.begin(), rows.end(), [&](std::uint16_t row) { return generic[column].entries.contains(row); });
        char share[16];
        std::snprintf(share, sizeof share, "%.1f",
                      100.0 * static_cast<double>(described) /
                          static_cast<double>(std::max<std::size_t>(rows.size(), 1)));
        out << Languages[column] << ": " << described << " of " << rows.size() << " described (" << share << " %)\n";
    }
    for (std::size_t column = 0; column < DTC_TableLanguages; ++column) {
        if (generic[column].entries.empty())
            continue;
        out << "\nWithout a description in generic-" << Languages[column] << ".tsv:\n";
        std::size_t onLine = 0;
        for (const std::uint16_t row : rows) {
            if (generic[column].entries.contains(row))
                continue;
            out << codes[row] << (++onLine % 16 == 0 ? '\n' : ' ');
        }
        out << '\n';
    }
}

bool WriteFile(const fs::path& path, const std::string& content) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush())
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: dtc_tables_gen <folder of the .tsv files> <generated .cpp> <coverage report>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    Reader reader;

    // A file whose name names no table would be left out without a word.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".tsv")
            continue;
        const std::string stem = entry.path().stem().string();
        bool known = false;
        for (const char* group : Groups) {
            for (const char* language : Languages)
                known = known || stem == std::string(group) + '-' + language;
        }
        if (!known)
            reader.Error(entry.path(), 0,
                         "the name is not <group>-<language>.tsv with group generic, psa, ford, bmw, toyota, subaru or "
                         "mazda and language fr, en, sv, da, nl, no, it, es, de or fi");
    }

    std::vector<std::vector<Table>> tables(DTC_MakeGroups, std::vector<Table>(DTC_TableLanguages));
    for (std::size_t group = 0; group < DTC_MakeGroups; ++group) {
        for (std::size_t column = 0; column < DTC_TableLanguages; ++column) {
            const fs::path file = folder / (std::string(Groups[group]) + '-' + Languages[column] + ".tsv");
            if (fs::exists(file))
                tables[group][column] = reader.Read(file);
        }
    }
    if (!reader.ok)
        return 1;

    std::ostringstream source;
    WriteTables(source, tables, DtcCodeList().size());
    std::ostringstream coverage;
    WriteCoverage(coverage, tables[0]);
    if (!WriteFile(argv[2], source.str()) || !WriteFile(argv[3], coverage.str())) {
        std::cerr << "dtc_tables_gen: cannot write " << argv[2] << " or " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
