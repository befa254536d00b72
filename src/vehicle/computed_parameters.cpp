/*
 * Derives average engine speed, distance and acceleration from timed samples, one state per table
 * row. Samples update the state in rpm, kilometres or m/s²; the active unit system is applied only
 * on reading, so changing units needs no reset.
 */
#include "vehicle/computed_parameters.h"

#include "core/timers.h"
#include "vehicle/formatters.h"

namespace {

using formatters::Fixed;

constexpr ParamConversions AverageEngineSpeed{{Fixed<2>, {}, 2, Unit::Rpm}};
constexpr ParamConversions Distance{{Fixed<3>, {}, 3, Unit::Km}, {Fixed<3>, {0.6215}, 3, Unit::Miles}};
constexpr ParamConversions Acceleration{{Fixed<2>, {}, 2, Unit::MetresPerSecond2}};

// The row keeps the address of the conversions, so they must outlive the table, as the constants
// above do.
constexpr ParamDef Row(std::array<char, 8> key, std::int32_t nameText, std::uint8_t pid, std::uint8_t length,
                       const ParamConversions& conversions) {
    return {.key = key,
            .nameText = nameText,
            .requestBytes = {pid},
            .dataLength = length,
            .totalLength = length,
            .conversions = &conversions};
}

struct State {
    bool started = false;
    double firstTime = 0;
    double previousTime = 0;
    double previousSample = 0;
    double accumulator = 0;
    double result = 0;
};

std::array<State, CalcParamTable.size()> states;

} // namespace

constexpr std::array<ParamDef, 3> CalcParamTable = {
    Row({"C-0C-0"}, 1346, 0x0C, 2, AverageEngineSpeed),
    Row({"C-0D-0"}, 1347, 0x0D, 1, Distance),
    Row({"C-0D-1"}, 1348, 0x0D, 1, Acceleration),
};

void PARAM_ResetComputed() {
    // Clears the started flags too, so the next sample of each row begins a new measurement.
    states = {};
}

ParamValue PARAM_ComputedValue(std::uint32_t index) {
    // An index below the first wraps to a huge number, for example 0 to 0xFFFF0000, so the one
    // test below catches both ends.
    const std::uint32_t row = index - PARAM_FirstComputedIndex;
    if (row >= states.size())
        return {};
    const ParamConv& conversion = PARAM_ActiveConversion(*CalcParamTable[row].conversions);
    return {static_cast<float>(PARAM_ComputedResult(row)), conversion.decimals};
}

double PARAM_ComputedResult(std::size_t row) {
    return PARAM_ApplyScale(PARAM_ActiveConversion(*CalcParamTable[row].conversions).scale, states[row].result);
}

void PARAM_AddComputedSample(std::size_t row, std::uint32_t raw) {
    const std::size_t index = PARAM_FirstComputedIndex + row;
    const double sample = index == PARAM_AverageEngineSpeedIndex ? raw * 0.25 : raw; // rpm or km/h
    const double now = TMR_NowSeconds();
    State& state = states[row];
    const double seconds = now - state.previousTime;

    if (!state.started) {
        // The first sample has no interval: the average shows it directly, the other two start at
        // 0.
        state = {.started = true, .firstTime = now, .result = index == PARAM_AverageEngineSpeedIndex ? sample : 0};
    } else if (seconds <= 0) {
        return; // no interval to divide by: the last result stands
    } else if (index == PARAM_AverageEngineSpeedIndex) {
        // Each interval counts at the sample that ends it: 1000 rpm at 0 s, 2000 at 2 s and 3000
        // at 3 s give (4000 + 3000) / 3 = 2333.
        state.accumulator += seconds * sample;
        state.result = state.accumulator / (now - state.firstTime);
    } else if (index == PARAM_DistanceIndex) {
        // Mean speed times time: 50 then 70 km/h, 2 s apart, add 2 * 60 / 3600 = 0.033 km.
        state.result += seconds * (sample + state.previousSample) / 2 / 3600;
    } else {
        // The division by 3.6 turns km/h into m/s: from 50 to 70 km/h in 2 s is 2.78 m/s².
        state.result = (sample - state.previousSample) / seconds / 3.6;
    }
    state.previousTime = now;
    state.previousSample = sample;
}
