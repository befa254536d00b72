// The replay of a chart record file (see chart_record.h for the format): the file is read into one time buffer and six
// value buffers, every series is drawn at once, a grid gives each series' count, minimum, maximum and time-weighted
// mean, and the cursor shows the values of one sample.
//
//     Time;Engine speed        names (the first line that is neither data nor comment)
//     Time;O-0C-0              keys (the second)
//     sec;rpm                  units (the third; "-" is shown as nothing)
//     # any comment            skipped
//     0.000;850                data: a line that begins with a digit
//     <m> Mark1                places a mark at the latest samples
//
// The file may come from anywhere: a line is at most MaxLineBytes long, a line that does not read is skipped and
// reported once, and a line that is not UTF-8 is taken as Windows-1252 (files made on Windows).
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t CHT_MaxReplaySamples = 1'000'000;

struct ReplaySeriesStats {
    std::uint32_t count = 0;
    float min = 0;
    std::uint8_t minDecimals = 0;
    float max = 0;
    std::uint8_t maxDecimals = 0;
    float mean = 0;
    std::uint8_t meanDecimals = 0;
    float lastTime = 0;
    float weightedSum = 0;
};

// Forgets the file, the statistics and the remembered folder.
void CHT_ReplayInit();

// Asks for a file and replays it.
void CHT_OpenRecord();
// Reads the file at that path and replays it; false (with "Open file failed") when it cannot be opened.
bool CHT_OpenRecordFile(const std::string& path);

void CHT_ReplayShow(std::uint32_t sample, std::uint8_t force);
void CHT_ReplayTick();
void CHT_SetReplayFlag(std::uint8_t flag);
std::uint8_t CHT_GetReplayFlag();
void CHT_ClearStatsGrid();

// What was read.
std::uint32_t CHT_ReplaySampleCount();
float CHT_ReplayTime(std::uint32_t sample);
float CHT_ReplayValue(std::uint8_t series, std::uint32_t sample);
ReplaySeriesStats CHT_ReplayStats(std::uint8_t series);
std::string CHT_ReplayName(std::uint8_t series);
std::string CHT_ReplayUnit(std::uint8_t series);
