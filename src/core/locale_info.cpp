#include "core/locale_info.h"

#include <QLocale>

#include <array>
#include <string_view>
#include <sys/sysinfo.h>

namespace {

struct LangCode {
    std::uint32_t id;
    std::string_view code;
};

constexpr std::uint32_t PrimaryMask = 0x3FF;
constexpr std::uint32_t DefaultSublanguage = 0x400;

constexpr LangCode ByPrimaryLanguage[] = {
    {0x01, "AR"}, {0x02, "BG"}, {0x04, "ZH"}, {0x05, "CS"}, {0x06, "DA"}, {0x07, "DE"},  {0x08, "EL"}, {0x09, "EN"},
    {0x0A, "ES"}, {0x0B, "FI"}, {0x0C, "FR"}, {0x0D, "HE"}, {0x0E, "HU"}, {0x0F, "IS"},  {0x10, "IT"}, {0x11, "JA"},
    {0x12, "KO"}, {0x13, "NL"}, {0x14, "NO"}, {0x15, "PL"}, {0x16, "PT"}, {0x17, "RM"},  {0x18, "RO"}, {0x19, "RU"},
    {0x1B, "SK"}, {0x1C, "SQ"}, {0x1D, "SV"}, {0x1E, "TH"}, {0x1F, "TR"}, {0x20, "UR"},  {0x21, "ID"}, {0x22, "UK"},
    {0x23, "BE"}, {0x24, "SL"}, {0x25, "ET"}, {0x26, "LV"}, {0x27, "LT"}, {0x28, "TG"},  {0x2A, "VI"}, {0x2B, "HY"},
    {0x2C, "AZ"}, {0x2D, "EU"}, {0x2F, "MK"}, {0x32, "TN"}, {0x34, "XH"}, {0x35, "ZU"},  {0x36, "AF"}, {0x37, "KA"},
    {0x38, "FO"}, {0x39, "HI"}, {0x3A, "MT"}, {0x3E, "MS"}, {0x3F, "KK"}, {0x40, "KY"},  {0x41, "SW"}, {0x42, "TG"},
    {0x43, "UZ"}, {0x44, "TT"}, {0x45, "BN"}, {0x47, "GU"}, {0x49, "TA"}, {0x4A, "TE"},  {0x4B, "KN"}, {0x4C, "ML"},
    {0x4D, "AS"}, {0x4E, "MR"}, {0x4F, "SA"}, {0x51, "BO"}, {0x52, "CY"}, {0x53, "KH"},  {0x54, "LO"}, {0x56, "GL"},
    {0x57, "IN"}, {0x5B, "SI"}, {0x5D, "IU"}, {0x5E, "AM"}, {0x62, "FY"}, {0x64, "FIL"}, {0x65, "DV"}, {0x68, "HA"},
    {0x6A, "YO"}, {0x6D, "BA"}, {0x6E, "LB"}, {0x6F, "KL"}, {0x70, "IG"}, {0x78, "II"},  {0x7A, "CL"}, {0x7E, "FR"},
    {0x80, "UG"}, {0x81, "MI"}, {0x82, "FR"}, {0x83, "FR"}, {0x86, "GT"}, {0x87, "RW"},  {0x88, "WO"}, {0x8C, "AF"},
};

// Primary languages that several languages or countries share.
constexpr LangCode ByWholeId[] = {
    {0x0403, "ES"}, {0x041A, "HR"}, {0x001A, "HR"}, {0x101A, "HR"}, {0x141A, "BS"}, {0x201A, "BS"}, {0x781A, "BS"},
    {0x081A, "SR"}, {0x0C1A, "SR"}, {0x181A, "SR"}, {0x1C1A, "SR"}, {0x241A, "SR"}, {0x281A, "SR"}, {0x2C1A, "SR"},
    {0x301A, "SR"}, {0x7C1A, "SR"}, {0x082E, "DE"}, {0x043B, "NO"}, {0x103B, "NO"}, {0x183B, "NO"}, {0x083B, "SV"},
    {0x143B, "SV"}, {0x1C3B, "SV"}, {0x0C3B, "FI"}, {0x203B, "FI"}, {0x243B, "FI"}, {0x083C, "GA"},
};

// Languages whose ISO code is not the code that the tables above give them. The "C" locale speaks English.
constexpr LangCode ByIsoCode[] = {
    {0x0409, "C"},  {0x0414, "NB"}, {0x0814, "NN"}, {0x0403, "CA"},  {0x082E, "DSB"},
    {0x043B, "SE"}, {0x0442, "TK"}, {0x0453, "KM"}, {0x0457, "KOK"},
};

struct Locale {
    std::uint32_t langId = 0;
    std::string currency = "€";
    std::string decimalSeparator = ",";
    std::string thousandSeparator = " ";
    bool imperial = false;
} current;

std::array<std::uint64_t, 4> memoryStatus{};

std::uint32_t LangIdOf(const QLocale& locale) {
    const std::string iso = locale.name().section('_', 0, 0).toUpper().toStdString();
    for (const LangCode& row : ByIsoCode) {
        if (row.code == iso)
            return row.id;
    }
    for (const LangCode& row : ByPrimaryLanguage) {
        if (row.code == iso)
            return row.id | DefaultSublanguage;
    }
    for (const LangCode& row : ByWholeId) {
        if (row.code == iso)
            return row.id;
    }
    return 0;
}

void TakeUnlessEmpty(std::string& field, const QString& value) {
    if (!value.isEmpty())
        field = value.toStdString();
}

void SYS_ReadMemoryStatus() {
    constexpr std::uint64_t RecordLength = 64;
    memoryStatus = {};
    struct sysinfo info {};
    if (sysinfo(&info) != 0 || info.totalram == 0)
        return;
    const std::uint64_t total = std::uint64_t{info.totalram} * info.mem_unit;
    const std::uint64_t available = (std::uint64_t{info.freeram} + info.bufferram) * info.mem_unit;
    memoryStatus = {RecordLength, (total - available) * 100 / total, total, available};
}

} // namespace

void SYS_InitLocale() {
    SYS_InitLocale(QLocale::system());
}

void SYS_InitLocale(const QLocale& locale) {
    current = {};
    current.langId = LangIdOf(locale);
    current.imperial = locale.measurementSystem() == QLocale::ImperialUSSystem;
    TakeUnlessEmpty(current.currency, locale.currencySymbol());
    TakeUnlessEmpty(current.decimalSeparator, locale.decimalPoint());
    TakeUnlessEmpty(current.thousandSeparator, locale.groupSeparator());
}

std::uint32_t SYS_GetLangId() {
    return current.langId;
}

std::string SYS_LangIdToCode(std::uint32_t langId) {
    for (const LangCode& row : ByWholeId) {
        if (row.id == langId)
            return std::string(row.code);
    }
    for (const LangCode& row : ByPrimaryLanguage) {
        if (row.id == (langId & PrimaryMask))
            return std::string(row.code);
    }
    return "FR";
}

std::string SYS_GetLocaleLangCode() {
    return SYS_LangIdToCode(current.langId);
}

std::string SYS_GetCurrencySymbol() {
    return current.currency;
}

std::string SYS_GetDecimalSeparator() {
    return current.decimalSeparator;
}

std::string SYS_GetThousandSeparator() {
    return current.thousandSeparator;
}

bool SYS_LocaleIsImperial() {
    return current.imperial;
}

void SYS_RefreshMemoryStatus(bool cached) {
    if (!cached)
        SYS_ReadMemoryStatus();
}

std::uint64_t SYS_GetMemoryStatus(std::uint8_t index) {
    return index < memoryStatus.size() ? memoryStatus[index] : 0;
}
