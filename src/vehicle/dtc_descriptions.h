// The user's own trouble-code descriptions, one file per language: "CODES-en.ini" in the data folder's "DTC".
//
//     [Ford]
//     P1000=OBD readiness tests not complete<CR>Drive the vehicle and read again
#pragma once

#include <string>

// Creates the language's file from its template when there is none.
void DTCDB_Init(const std::string& language);
// The description in the make's own section; else those of all sections, each behind its section's name. The file is
// read at every call, so an edit shows at once.
std::string DTCDB_GetUserDescription(const std::string& code, const std::string& make, const std::string& language);

// The built-in descriptions: of the make's table in the language, else of the generic table; and in English.
std::string DTCDB_GetDescription(const std::string& code, const std::string& make, const std::string& language);
std::string DTCDB_GetDescriptionEn(const std::string& code, const std::string& make);
