/*
 * Cuts a field out of a raw reply number, gives it its sign and scales it, in the unit system the
 * settings hold at the time of the call.
 */
#include "vehicle/conversion.h"

#include "core/settings_store.h"

namespace {

bool IsImperial() {
    return PREFS_GetUnit() == 1;
}

std::uint32_t FieldOf(const ParamConv& conversion, std::uint32_t raw) {
    // The shift comes before the mask: raw 0xA7 with shift 4 and mask 0x0F gives 0x0A.
    return raw >> conversion.shift & conversion.mask;
}

// The 64-bit result holds a full U32 as well as negative numbers; 0xF6 read as I8 is -10.
std::int64_t Typed(std::uint32_t field, ValueType type) {
    switch (type) {
    case ValueType::U8:
        return static_cast<std::uint8_t>(field);
    case ValueType::U16:
        return static_cast<std::uint16_t>(field);
    case ValueType::I8:
        return static_cast<std::int8_t>(field);
    case ValueType::I16:
        return static_cast<std::int16_t>(field);
    default:
        return field;
    }
}

} // namespace

// Returns a reference into the argument, which must therefore outlive its use.
const ParamConv& PARAM_ActiveConversion(const ParamConversions& conversions) {
    return IsImperial() ? conversions.imperial : conversions.metric;
}

const ParamLimits& PARAM_ActiveLimits(const ParamRange& range) {
    return IsImperial() ? range.imperial : range.metric;
}

ParamValue PARAM_Convert(const ParamConv& conversion, std::uint32_t raw) {
    const auto typed = static_cast<float>(Typed(FieldOf(conversion, raw), conversion.type));
    return {PARAM_ApplyScale(conversion.scale, typed), conversion.decimals};
}

ParamReading PARAM_Read(const ParamConv& conversion, std::uint32_t raw, std::string_view digits) {
    const std::uint32_t field = FieldOf(conversion, raw);
    // The field stays unsigned while the value carries the sign: 0xFF as I8 gives 255 and -1.
    return {digits, field, PARAM_ApplyScale(conversion.scale, static_cast<double>(Typed(field, conversion.type)))};
}
