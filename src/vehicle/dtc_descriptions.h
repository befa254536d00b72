// Trouble-code descriptions: the built-in tables (vehicle/dtc_tables.h), one per make group and language, and the
// user's own file, one per language: "CODES-en.ini" in the data folder's "DTC".
//
//     [Ford]
//     P1000=OBD readiness tests not complete<CR>Drive the vehicle and read again
//
// "<CR>" in a description stands for a line break; every lookup gives it back as CR LF.
#pragma once

#include "vehicle/dtc_tables.h"

#include <cstddef>
#include <string>
#include <string_view>

// Points the grid at the built-in tables: columns 0 to 9 of every make group, 10 and 11 empty. Run once at start-up.
void DTCDB_InitGrid();
// Lets a test look up in tables of its own.
void DTCDB_SetGrid(const DtcTableGrid& grid);

// Creates the language's file from its template when there is none.
void DTCDB_Init(const std::string& language);
// Appends the template (stored texts 14 to 24, each a line) to the file, creating it.
void DTCDB_WriteTemplate(const std::string& path);

// "Citroen" and "Peugeot" 1, "Ford" 2, "BMW" and "Mini" 3, "Toyota" and "Lexus" 4, "Subaru" 5, "Mazda" 6, any other 0;
// in any case.
std::size_t DTC_MakeGroup(std::string_view make);
// FR 0, EN 1, SV 2, DA 3, NL 4, NO 5, IT 6, ES 7, DE 8, FI 9; RU reads English (1) and any other French (0).
std::size_t DTC_LanguageIndex(std::string_view language);
// The plain text of a stored entry, up to its first zero byte; an entry longer than 2047 bytes is cut there.
std::string DTC_Unscramble(std::string_view entry);

// From the make group's table of the language, with the make's name in front ("Ford: ..."), else from the generic
// table of the language; empty for a code outside the code list or without any description.
std::string DTCDB_GetDescription(const std::string& code, const std::string& make, const std::string& language);
// The same in English, whatever the current language.
std::string DTCDB_GetDescriptionEn(const std::string& code, const std::string& make);
// The description in the make's own section; else those of all sections, each behind its section's name. The file is
// read at every call, so an edit shows at once; a file saved on Windows in its ANSI code page reads as Windows-1252.
std::string DTCDB_GetUserDescription(const std::string& code, const std::string& make, const std::string& language);
// Every "<CR>" becomes CR LF.
std::string DTCDB_ExpandLineBreaks(std::string_view text);
