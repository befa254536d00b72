// The facts about the user's locale and the machine's memory. The locale is read once, at start-up.
#pragma once

#include <cstdint>
#include <string>

class QLocale;

void SYS_InitLocale();
void SYS_InitLocale(const QLocale& locale);

// Session logs carry the language as a Windows language identifier; 0 when it has none.
std::uint32_t SYS_GetLangId();
// "EN", "FR"...; "FR" for an identifier that is not listed.
std::string SYS_LangIdToCode(std::uint32_t langId);
std::string SYS_GetLocaleLangCode();
std::string SYS_GetCurrencySymbol();
std::string SYS_GetDecimalSeparator();
std::string SYS_GetThousandSeparator();
// The U.S. system of measurement.
bool SYS_LocaleIsImperial();

// Reads the memory status again unless the cached one will do.
void SYS_RefreshMemoryStatus(bool cached);
// index 0: length of the status record, 1: load in percent, 2: total bytes, 3: available bytes.
std::uint64_t SYS_GetMemoryStatus(std::uint8_t index);
