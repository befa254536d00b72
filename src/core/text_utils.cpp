#include "core/text_utils.h"

#include "core/locale_info.h"
#include "platform/text_codec.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr auto npos = std::string_view::npos;
constexpr int MaxReplacements = 100;

Q_LOGGING_CATEGORY(traceCategory, "quenvar", QtInfoMsg)

int EffectiveDecimals(std::size_t decimals) {
    return decimals <= 8 ? static_cast<int>(decimals) : 3;
}

long double ScaleOf(int decimals) {
    constexpr long double scales[] = {1, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L};
    return scales[decimals];
}

bool StartsCharacter(char byte) {
    return (byte & 0xC0) != 0x80;
}

// The byte at which character `index` (from 0) begins, or the size of the text.
std::size_t ByteOffset(std::string_view text, std::int64_t index) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i]) && index-- == 0)
            return i;
    }
    return text.size();
}

template <class Number, class... Base>
std::optional<Number> ParseWhole(std::string_view text, Base... base) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base...);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

std::string WithoutGrouping(std::string_view input) {
    std::string text = UTL_Trim(input);
    const std::string separator = SYS_GetThousandSeparator();
    if (separator != "." && separator != ",")
        text = UTL_ReplaceAllAnsi(text, separator, "");

    const std::size_t last = text.find_last_of(".,");
    if (last == npos || last == text.find_first_of(".,"))
        return text;
    const char grouping = text[text.find_first_of(".,")];
    for (std::size_t at = text.find(grouping); at != npos; at = text.find(grouping, at)) {
        if (std::min(text.find_first_not_of("0123456789", at + 1), text.size()) != at + 4)
            return {}; // not a group of three digits, so not a number
        text.erase(at, 1);
    }
    return text;
}

} // namespace

std::int32_t UTL_RoundToInt(float value) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp<double>(double{value} + 0.5, Limits::min(), Limits::max()));
}

std::int32_t UTL_CompareFloat(float a, std::uint8_t decimalsA, float b, std::uint8_t decimalsB) {
    const long double scale = ScaleOf(EffectiveDecimals(std::max(decimalsA, decimalsB)));
    const long double left = std::trunc(a * scale + 0.5L);
    const long double right = std::trunc(b * scale + 0.5L);
    return left == right ? 0 : left > right ? 1 : -1;
}

bool UTL_ThresholdCompare(float value, std::uint8_t decimals, float threshold, std::uint32_t kind) {
    const std::int32_t order = UTL_CompareFloat(value, decimals, threshold, decimals);
    const bool byKind[] = {order > 0, order >= 0, order == 0, order <= 0, order < 0};
    return kind < std::size(byKind) && byKind[kind];
}

float UTL_DivByCount(float value, std::uint32_t divisor, float fallback) {
    return UTL_SafeDivide(value, static_cast<float>(divisor), fallback);
}

float UTL_SafeDivide(float value, float divisor, float fallback) {
    return divisor == 0.0f ? fallback : value / divisor;
}

std::int32_t UTL_Random(std::int32_t n) {
    return n == 0 ? 0 : static_cast<std::int32_t>(QRandomGenerator::global()->generate() >> 1) % n;
}

bool UTL_ReplaceFirst(std::string& text, std::string_view from, std::string_view to) {
    const std::size_t at = from.empty() ? npos : text.find(from);
    if (at == npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string UTL_ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (int count = 0; count < MaxReplacements && UTL_ReplaceFirst(text, from, to); ++count) {
    }
    return text;
}

std::string UTL_ReplaceAllAnsi(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (std::size_t at; !from.empty() && (at = text.find(from)) != npos; text.remove_prefix(at + from.size()))
        result.append(text.substr(0, at)).append(to);
    return result.append(text);
}

std::string UTL_RemoveAll(std::string text, std::string_view what) {
    return UTL_ReplaceAll(std::move(text), what, "");
}

std::int32_t UTL_CountOccurrences(std::string text, std::string_view what) {
    std::int32_t count = 0;
    while (UTL_ReplaceFirst(text, what, ""))
        ++count;
    return count;
}

std::size_t UTL_CountChar(std::string_view text, char c) {
    return static_cast<std::size_t>(std::ranges::count(text, c));
}

std::int32_t UTL_Pos(std::string_view text, std::string_view sub) {
    return UTL_Contains(text, sub) ? UTL_Length(text.substr(0, text.find(sub))) + 1 : 0;
}

bool UTL_Contains(std::string_view text, std::string_view sub) {
    return !sub.empty() && text.find(sub) != npos;
}

std::int32_t UTL_Length(std::string_view text) {
    return static_cast<std::int32_t>(std::ranges::count_if(text, StartsCharacter));
}

std::string UTL_SubString(std::string_view text, std::int32_t index, std::int32_t count) {
    if (count < 1)
        return {};
    text.remove_prefix(ByteOffset(text, std::max(index, 1) - 1));
    return std::string(text.substr(0, ByteOffset(text, count)));
}

std::string UTL_SplitAtLast(std::string_view text, std::string_view separator, std::uint8_t part) {
    const std::size_t at = separator.empty() ? npos : text.rfind(separator);
    if (part == 1)
        return std::string(at == npos ? text : text.substr(at + separator.size()));
    return std::string(text.substr(0, at == npos ? 0 : at));
}

std::int32_t UTL_Compare(std::string_view a, std::string_view b) {
    return a == b ? 0 : QString::localeAwareCompare(ToQt(a), ToQt(b));
}

std::int32_t UTL_CompareIC(std::string_view a, std::string_view b) {
    return UTL_Compare(UTL_LowerCase(a), UTL_LowerCase(b));
}

// Not by the locale's rules: in Turkish they would turn the language code "IT" into something other than "it".
std::string UTL_LowerCase(std::string_view text) {
    return ToQt(text).toLower().toStdString();
}

std::string UTL_UpperCase(std::string_view text) {
    return ToQt(text).toUpper().toStdString();
}

std::string UTL_Trim(std::string_view text) {
    const auto isBlank = [](unsigned char c) { return c <= ' '; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string UTL_Utf8ToLatin1(std::string_view text, std::size_t max) {
    text = text.substr(0, std::min(max, text.find('\0')));
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
            result += text[i];
        else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size() && !StartsCharacter(text[i + 1]))
            result += text.substr(i++, 2);
    }
    return result;
}

std::string UTL_IntToStr(std::int64_t value) {
    return std::to_string(value);
}

std::optional<std::int32_t> UTL_StrToInt(std::string_view input) {
    const std::string trimmed = UTL_Trim(input);
    std::string_view text = trimmed;
    for (const std::string_view prefix : {"0x", "0X", "$"}) {
        if (text.starts_with(prefix)) {
            const auto value = ParseWhole<std::uint32_t>(text.substr(prefix.size()), 16);
            return value ? std::optional(static_cast<std::int32_t>(*value)) : std::nullopt;
        }
    }
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return ParseWhole<std::int32_t>(text, 10);
}

std::optional<double> UTL_AnsiToFloat(std::string_view input) {
    std::string text = UTL_Trim(input);
    std::ranges::replace(text, ',', '.');
    UTL_ReplaceFirst(text, SYS_GetDecimalSeparator(), ".");
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.erase(0, 1);
    const auto value = ParseWhole<double>(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<float> UTL_StrToFloat(std::string_view text) {
    const auto value = UTL_AnsiToFloat(WithoutGrouping(text));
    if (!value || std::abs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*value);
}

FloatWithDecimals UTL_StrToFloatDecimals(std::string_view input) {
    const std::string text = WithoutGrouping(input);
    const std::size_t sign = text.find_last_of(".,");
    const std::size_t decimals = sign == npos ? 0 : std::min<std::size_t>(text.size() - sign - 1, 255);
    return {UTL_StrToFloat(text).value_or(0.0f), static_cast<std::uint8_t>(decimals)};
}

float UTL_StrToFloatSafe(std::string_view text, bool* error) {
    const auto value = UTL_StrToFloat(text);
    if (error)
        *error = !value;
    return value.value_or(0.0f);
}

std::string UTL_FloatToStr(double value, std::uint8_t requestedDecimals) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
    const int decimals = EffectiveDecimals(requestedDecimals);
    // Rounded here because printf would send a tie to the even digit.
    const long double scaled = std::round(std::abs(value) * ScaleOf(decimals));
    char digits[400];
    std::snprintf(digits, sizeof digits, "%0*.0Lf", decimals + 1, scaled);

    std::string text = digits;
    if (decimals > 0)
        text.insert(text.size() - decimals, SYS_GetDecimalSeparator());
    return value < 0 && scaled != 0 ? '-' + text : text;
}

std::string UTL_FormatFloat(std::string_view pattern, double value) {
    const std::size_t sign = pattern.find('.');
    return UTL_FloatToStr(value, sign == npos ? 0 : EffectiveDecimals(pattern.size() - sign - 1));
}

std::string UTL_FloatToShortestStr(float value) {
    char digits[64];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed);
    return UTL_ReplaceAllAnsi({digits, result.ptr}, ".", SYS_GetDecimalSeparator());
}

std::string UTL_FormatDuration(std::uint32_t seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%02uh%02um%02us", seconds / 3600 % 65536, seconds % 3600 / 60, seconds % 60);
    return text;
}

std::string UTL_PathJoin(std::string_view folder, std::string_view name) {
    return std::string(folder).append("/").append(name);
}

std::string UTL_EnsureExtension(std::string_view name, std::string_view extension) {
    if (ToQt(name).endsWith(ToQt(extension), Qt::CaseInsensitive))
        return std::string(name);
    return std::string(name).append(extension);
}

StringList UTL_SplitToList(std::string_view text, char separator) {
    StringList list;
    for (std::size_t at; (at = text.find(separator)) != npos; text.remove_prefix(at + 1))
        list.emplace_back(text.substr(0, at));
    if (!text.empty())
        list.emplace_back(text);
    return list;
}

std::string UTL_ListGet(const StringList& list, std::int32_t index) {
    return index >= 0 && index < std::ssize(list) ? list[index] : std::string();
}

void UTL_ListPut(StringList& list, std::string text, std::int32_t index) {
    if (index >= 0 && index < std::ssize(list))
        list[index] = std::move(text);
}

void UTL_DebugTrace(std::string_view text) {
    qCDebug(traceCategory).noquote() << ToQt(text);
}
