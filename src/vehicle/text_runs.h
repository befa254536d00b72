// Tables that give runs of consecutive codes consecutive text numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct TextRun {
    std::uint8_t first;
    std::uint8_t last;
    std::int32_t firstText;
};

constexpr std::optional<std::int32_t> PARAM_TextInRuns(std::span<const TextRun> runs, std::uint32_t code) {
    for (const TextRun& run : runs) {
        if (code >= run.first && code <= run.last)
            return run.firstText + static_cast<std::int32_t>(code - run.first);
    }
    return std::nullopt;
}
