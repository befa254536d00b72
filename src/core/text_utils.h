// Text, number and list helpers. Texts are UTF-8; positions count characters from 1, and 0 means "absent".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Numbers. A count of decimals runs from 0 to 8; a larger one means 3.

// value + 0.5, truncated toward zero: -2.7 gives -2.
std::int32_t UTL_RoundToInt(float value);
// -1, 0 or 1 after rounding both sides at the larger count of decimals.
std::int32_t UTL_CompareFloat(float a, std::uint8_t decimalsA, float b, std::uint8_t decimalsB);
// kind 0: value > threshold, 1: >=, 2: equal, 3: <=, 4: <; false for any other kind.
bool UTL_ThresholdCompare(float value, std::uint8_t decimals, float threshold, std::uint32_t kind);
float UTL_DivByCount(float value, std::uint32_t divisor, float fallback);
float UTL_SafeDivide(float value, float divisor, float fallback);
// From 0 to |n| - 1; 0 when n is 0.
std::int32_t UTL_Random(std::int32_t n);

// Searching and replacing.

bool UTL_ReplaceFirst(std::string& text, std::string_view from, std::string_view to);
// Searches from the start after each replacement, and stops after 100.
std::string UTL_ReplaceAll(std::string text, std::string_view from, std::string_view to);
// One pass with no limit, in which what was put in is not searched again: the form for values from outside.
std::string UTL_ReplaceAllAnsi(std::string_view text, std::string_view from, std::string_view to);
std::string UTL_RemoveAll(std::string text, std::string_view what);
// Counts by removal, so "aabb" holds "ab" twice.
std::int32_t UTL_CountOccurrences(std::string text, std::string_view what);
std::size_t UTL_CountChar(std::string_view text, char c);
std::int32_t UTL_Pos(std::string_view text, std::string_view sub);
bool UTL_Contains(std::string_view text, std::string_view sub);
std::int32_t UTL_Length(std::string_view text);
// An index below 1 is taken as 1; the count is cut at the end of the text.
std::string UTL_SubString(std::string_view text, std::int32_t index, std::int32_t count);
// With `part` = 1, what follows the last separator, or the whole text; otherwise what precedes it, or nothing.
std::string UTL_SplitAtLast(std::string_view text, std::string_view separator, std::uint8_t part);

// Comparing and converting.

// In the order of the user's locale: negative, 0 or positive.
std::int32_t UTL_Compare(std::string_view a, std::string_view b);
std::int32_t UTL_CompareIC(std::string_view a, std::string_view b);
std::string UTL_LowerCase(std::string_view text);
std::string UTL_UpperCase(std::string_view text);
// Drops blanks and control characters at both ends.
std::string UTL_Trim(std::string_view text);
// Keeps the characters up to U+00FF among the first `max` bytes; the others, and a cut one, vanish.
std::string UTL_Utf8ToLatin1(std::string_view text, std::size_t max);

// Numbers as text. They are written with the locale's decimal separator and read with "." or ",".

std::string UTL_IntToStr(std::int64_t value);
// Decimal, or hexadecimal after "0x" or "$"; nothing when the text is no 32-bit integer.
std::optional<std::int32_t> UTL_StrToInt(std::string_view text);
// A single "." or "," is the decimal sign in every locale. Digit grouping is dropped where it cannot be taken for
// one: "1 234,5", "1,234.5" and "1.234.567".
std::optional<float> UTL_StrToFloat(std::string_view text);
// The same without digit grouping, for adapter replies and log stamps.
std::optional<double> UTL_AnsiToFloat(std::string_view text);

struct FloatWithDecimals {
    float value = 0; // 0 when the text is no number
    std::uint8_t decimals = 0;
};
FloatWithDecimals UTL_StrToFloatDecimals(std::string_view text);
// 0 when the text is no number, which `error` (may be null) then tells.
float UTL_StrToFloatSafe(std::string_view text, bool* error);

// Ties round away from zero.
std::string UTL_FloatToStr(double value, std::uint8_t decimals);
// The pattern is "0", "0.0", "0.00"...
std::string UTL_FormatFloat(std::string_view pattern, double value);
// The fewest digits that read back as the same value.
std::string UTL_FloatToShortestStr(float value);
// 3725 gives "01h02m05s".
std::string UTL_FormatDuration(std::uint32_t seconds);

// Paths and lists.

std::string UTL_PathJoin(std::string_view folder, std::string_view name);
// Appends the extension unless the name ends with it in any case.
std::string UTL_EnsureExtension(std::string_view name, std::string_view extension);

using StringList = std::vector<std::string>;
// "a;b;;c;" gives "a", "b", "" and "c".
StringList UTL_SplitToList(std::string_view text, char separator);
// An index outside the list reads as an empty text and writes nothing.
std::string UTL_ListGet(const StringList& list, std::int32_t index);
void UTL_ListPut(StringList& list, std::string text, std::int32_t index);

// Prints only when QT_LOGGING_RULES holds "quenvar.debug=true".
void UTL_DebugTrace(std::string_view text);
