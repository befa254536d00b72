// How the raw number of a reply becomes a value and its text.
#pragma once

#include "vehicle/units.h"

#include <cstdint>
#include <string>
#include <string_view>

// A number and the count of decimals at which it is shown and compared.
struct ParamValue {
    float value = 0;
    std::uint8_t decimals = 0;
};

// What a formatter may show.
struct ParamReading {
    std::string_view digits; // the reply data from the value's first byte on, unchecked
    std::uint32_t field = 0; // the raw number after shift and mask
    double value = 0;        // the field after scaling
};
using ParamFormatter = std::string (*)(const ParamReading& reading);

// (x * factor + offset) * factor2 + offset2
struct ParamScale {
    double factor = 1;
    double offset = 0;
    double factor2 = 1;
    double offset2 = 0;
};

enum class ValueType : std::uint8_t { U8, U16, U32, I8, I16 };

struct ParamConv {
    ParamFormatter formatter = nullptr;
    ParamScale scale = {};
    std::uint8_t decimals = 0; // of the value; the formatter has its own
    Unit unit = Unit::None;
    ValueType type = ValueType::U32;
    std::uint8_t shift = 0;
    std::uint32_t mask = 0xFFFFFFFF;
};

// A value that means something only while the engine runs is checked on request.
enum class RangeCheck : std::uint8_t { Never, Always, OnRequest };

struct ParamLimits {
    float minimum = 0;
    float maximum = 0;
};

struct ParamRange {
    RangeCheck check = RangeCheck::Never;
    ParamLimits metric = {};
    ParamLimits imperial = metric;
};

// A quantity in both unit systems.
struct ParamConversions {
    ParamConv metric;
    ParamConv imperial = metric;
    ParamRange range = {};
};

// Those of the unit system that the settings hold at this moment.
const ParamConv& PARAM_ActiveConversion(const ParamConversions& conversions);
const ParamLimits& PARAM_ActiveLimits(const ParamRange& range);

// Computed in single precision, step by step.
ParamValue PARAM_Convert(const ParamConv& conversion, std::uint32_t raw);
// Computed in double precision, for the formatter.
ParamReading PARAM_Read(const ParamConv& conversion, std::uint32_t raw, std::string_view digits);

template <class Number>
Number PARAM_ApplyScale(const ParamScale& scale, Number x) {
    x = x * static_cast<Number>(scale.factor) + static_cast<Number>(scale.offset);
    return x * static_cast<Number>(scale.factor2) + static_cast<Number>(scale.offset2);
}
