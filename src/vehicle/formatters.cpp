/*
 * Turns a ParamReading into display text. Plain numbers and trims start from its value, codes and
 * clock times from its integer field, and undecoded or manufacturer texts from its hex digits.
 * Text with decimals goes through WithDecimals, so the nudge of AwayFromZero is applied in one
 * place. Codes are looked up in runs of text numbers, with a fallback text for a code in no run.
 * Nothing is kept between calls.
 */
#include "vehicle/formatters.h"

#include "core/hex_utils.h"
#include "core/text_utils.h"
#include "vehicle/text_runs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t UnknownText = 10;
constexpr std::int32_t AdvancedPidText = 194;
constexpr std::int32_t DaysText = 754;
constexpr std::int32_t ReservedText = 773;
constexpr std::int32_t NotDefinedText = 842;
constexpr std::int32_t J1939Text = 883;
constexpr std::int32_t FutureUseText = 884;

// Factors such as 0.1 have no exact binary form, so a result that is whole, or a tie, on paper can come out a hair
// short and be cut or rounded the wrong way. The margin is far below the last digit of any factor.
double AwayFromZero(double value) {
    // Below 100 the margin stays at 1e-12; above, it grows with the value, as the spacing of
    // doubles does. The copied sign moves negative numbers down, so both signs behave alike.
    return value + std::copysign(std::max(std::abs(value), 100.0) * 1e-14, value);
}

// Pads but never cuts: 6000 minutes become "100:00" in ClockOfMinutes.
std::string TwoDigits(std::uint32_t number) {
    return std::string(number < 10 ? "0" : "").append(UTL_IntToStr(number));
}

std::string WithHex(std::int32_t text, std::string_view digits) {
    return TR_GetText(text).append(": 0x").append(digits);
}

// A code without a text of its own is shown as a number behind `otherText`.
std::string NamedCode(std::span<const TextRun> runs, std::uint32_t code, std::int32_t otherText = UnknownText) {
    // The whole code must match. It is not split into bits, so 0x03 in FuelSystemStatus, which has
    // no run, ends in ": 0x03".
    const auto text = PARAM_TextInRuns(runs, code);
    return text ? TR_GetText(*text) : WithHex(otherText, HEX_FromU32(code, 2));
}

} // namespace

namespace formatters {

// 1.005 is stored slightly below the tie; the nudge lifts it over, so two decimals give 1.01.
std::string WithDecimals(double value, std::uint8_t decimals) {
    return UTL_FloatToStr(AwayFromZero(value), decimals);
}

std::string Integer(const ParamReading& reading) {
    // The cast drops the fraction, so the nudge must come first: 0.29 * 100 is stored as
    // 28.999999999999996 and would otherwise show as 28.
    return UTL_IntToStr(static_cast<std::int64_t>(AwayFromZero(reading.value)));
}

std::string Trim(const ParamReading& reading) {
    return std::string(reading.value < 0 ? "" : "+").append(Fixed<1>(reading));
}

std::string TrimPlainZero(const ParamReading& reading) {
    // Tests the value before rounding: 0.04 is not zero and still gives "+0.0".
    return reading.value == 0 ? Fixed<1>(reading) : Trim(reading);
}

std::string HexByte(const ParamReading& reading) {
    return "0x" + HEX_FromU32(reading.field, 2);
}

std::string Undecoded(const ParamReading& reading) {
    return WithHex(AdvancedPidText, HEX_Slice(reading.digits, 0, 8));
}

std::string TroubleCode(const ParamReading& reading) {
    // The top two bits pick the letter and the other 14 are the digits: 0xC143 has 3 on top and
    // gives "U0143".
    return "PCBU"[reading.field >> 14 & 3] + HEX_FromU32(reading.field & 0x3FFF, 4);
}

std::string HoursAndMinutes(const ParamReading& reading) {
    return UTL_IntToStr(reading.field / 60) + " hrs " + TwoDigits(reading.field % 60) + " min";
}

std::string ClockOfMinutes(const ParamReading& reading) {
    return TwoDigits(reading.field / 60) + ':' + TwoDigits(reading.field % 60);
}

std::string DaysAndClock(const ParamReading& reading) {
    const std::uint32_t hours = reading.field / 60;
    // 3001 minutes are 50 hours and 1 minute, hence 2 days and "2:01". Only the minutes are
    // padded.
    return UTL_IntToStr(hours / 24) + ' ' + TR_GetText(DaysText) + ' ' + UTL_IntToStr(hours % 24) + ':' +
           TwoDigits(reading.field % 60);
}

std::string ClockOfSeconds(const ParamReading& reading) {
    return TwoDigits(reading.field / 3600) + ':' + TwoDigits(reading.field / 60 % 60) + ':' +
           TwoDigits(reading.field % 60);
}

std::string ScaledDigits(const ParamReading& reading, std::size_t digits, double factor, double offset,
                         std::uint8_t decimals) {
    // Reads the digits, not the value, so the factors of the row's conversion play no part here.
    const double value = HEX_ToU32(reading.digits, digits) * factor + offset;
    return decimals > 0 ? WithDecimals(value, decimals) : UTL_IntToStr(static_cast<std::int64_t>(AwayFromZero(value)));
}

std::string FuelSystemStatus(const ParamReading& reading) {
    constexpr TextRun runs[] = {{0x00, 0x02, 784}, {0x04, 0x04, 787}, {0x08, 0x08, 788}, {0x10, 0x10, 789}};
    return NamedCode(runs, reading.field);
}

std::string SecondaryAirStatus(const ParamReading& reading) {
    constexpr TextRun runs[] = {{0x01, 0x02, 790}, {0x04, 0x04, 792}, {0x08, 0x08, 793}};
    return NamedCode(runs, reading.field);
}

std::string ObdRequirements(const ParamReading& reading) {
    // Text numbers run on across the gaps: 0x01 to 0x0D take 855 to 867, and 0x11 goes on with
    // 868.
    constexpr TextRun runs[] = {{0x01, 0x0D, 855}, {0x11, 0x15, 868}, {0x17, 0x1A, 873}, {0x1C, 0x21, 877}};
    // 0xFB and above use J1939Text; other codes without a run, 0 included, use FutureUseText.
    return NamedCode(runs, reading.field, reading.field > 0xFA ? J1939Text : FutureUseText);
}

std::string FuelType(const ParamReading& reading) {
    constexpr TextRun runs[] = {{0x01, 0x16, 810}};
    return NamedCode(runs, reading.field);
}

std::string EmissionRequirements(const ParamReading& reading) {
    constexpr TextRun runs[] = {{0x0E, 0x10, 832}};
    return NamedCode(runs, reading.field);
}

std::string ControlAreaStatus(const ParamReading& reading) {
    constexpr TextRun runs[] = {{1, 2, 843}, {4, 4, 845}, {8, 8, 846}};
    // Unlike NamedCode, the fallback here and in IndicatorStatus is the text alone, without the
    // code's number.
    return TR_GetText(PARAM_TextInRuns(runs, reading.field).value_or(NotDefinedText));
}

std::string IndicatorStatus(const ParamReading& reading) {
    constexpr TextRun runs[] = {{0, 3, 850}, {15, 15, 849}};
    return TR_GetText(PARAM_TextInRuns(runs, reading.field).value_or(ReservedText));
}

} // namespace formatters
