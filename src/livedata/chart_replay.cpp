/*
 * Reads a chart record and keeps its samples in one shared state that the display calls then use.
 * CHT_OpenRecordFile counts the carriage returns to size the buffers, clears the chart, then reads
 * the file in chunks. Each whole line goes through CHT_ParseRecordLine, which sends it to the data
 * or header parser, and these draw samples, marks and axis titles as they go. The statistics grid,
 * the way list and the replay length follow once all lines are in. From then on CHT_ReplayShow and
 * the getters look samples up by index.
 */
#include "livedata/chart_replay.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "livedata/FRM_Chart.h"
#include "livedata/chart_task.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

// Long enough for six names of forty letters in any script, keys included.
constexpr std::size_t MaxLineBytes = 4096;
constexpr std::size_t ChunkBytes = 64 * 1024;

// The buffers are all sized to capacity before reading starts, and sampleCount never passes it.
// Entries from sampleCount on are no samples, so readers check against sampleCount and not against
// the vector's size.
struct Replay {
    std::vector<float> time;
    std::array<std::vector<float>, CHT_SlotCount> values;
    std::array<std::uint8_t, CHT_SlotCount> decimals{};
    std::array<std::string, CHT_SlotCount> names, keys, units;
    std::uint32_t capacity = 0;
    std::uint32_t sampleCount = 0;
    std::uint32_t headerLines = 0;
    // The zero-based index of the last series on the latest kept data line: 1 for a line with two
    // values.
    std::uint8_t lastSeries = 0;
    std::array<ReplaySeriesStats, CHT_SlotCount> stats{};
    // Opening a file leaves the folder and the flag as they are; CHT_ReplayInit resets both.
    std::string folder;
    std::uint8_t flag = 0;
};

Replay replay;

// Field k of a line split at ";", empty past the last field.
std::string_view CHT_RecordField(std::string_view line, std::size_t k) {
    // For "0.112;853;0" and k = 1 the first ";" is at 5, so start becomes 6; the next is at 9,
    // which gives "853". The result is a view into the line and lasts no longer than the line's
    // text.
    std::size_t start = 0;
    for (std::size_t field = 0; field < k; ++field) {
        const std::size_t next = line.find(';', start);
        if (next == std::string_view::npos)
            return {};
        start = next + 1;
    }
    const std::size_t end = line.find(';', start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The separators equal the values, since the time in front has none before it: "0.000;850;0" has
// two.
std::size_t CHT_RecordValueCount(std::string_view line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ';'));
}

bool CHT_IsDataLine(std::string_view line) {
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

bool CHT_IsCommentLine(std::string_view line) {
    return !line.empty() && line[0] == '#';
}

bool CHT_IsMarkLine(std::string_view line) {
    return line.find("<m> ") != std::string_view::npos;
}

void CHT_ResetReplayTexts() {
    for (std::uint8_t j = 0; j < CHT_SlotCount; ++j) {
        replay.names[j].clear();
        replay.keys[j].clear();
        replay.units[j].clear();
        // Series count from 0 here, while the way texts and the grid rows count from 1.
        CHT_SetWayText(static_cast<std::uint8_t>(j + 1), "");
    }
}

void CHT_ResetSeriesStats() {
    replay.stats = {};
}

// The mean weights each value by the time since the sample before it, the first one by the time
// since 0. For 850 at 0 s, 900 at 2 s and 800 at 4 s the sum is 0 + 1800 + 1600 = 3400, and 3400 /
// 4 gives 850.
void CHT_SeriesStats(std::uint8_t j, float t, float v, std::uint8_t d) {
    ReplaySeriesStats& stats = replay.stats[j];
    const float dt = t - stats.lastTime;
    if (++stats.count == 1) {
        stats.min = stats.max = v;
        stats.minDecimals = stats.maxDecimals = d;
        // Minimum and maximum keep the decimals of the first value, even when a later value
        // replaces them; the mean gets one more.
        stats.meanDecimals = static_cast<std::uint8_t>(d + 1);
    } else {
        stats.min = std::min(stats.min, v);
        stats.max = std::max(stats.max, v);
    }
    stats.weightedSum += v * dt;
    // At time 0 there is nothing to divide by, so the mean stays as it was: 0 for a record with a
    // single sample at 0.
    if (t != 0)
        stats.mean = stats.weightedSum / t;
    stats.lastTime = t;
}

void CHT_ShowSeriesStats() {
    for (std::uint8_t j = 0; j < CHT_SlotCount; ++j) {
        const ReplaySeriesStats& stats = replay.stats[j];
        // A series without samples writes nothing, so its row stays empty only because the grid
        // was cleared before the file was read.
        if (stats.count == 0)
            continue;
        const auto row = static_cast<std::uint16_t>(j + 1);
        CHT_SetStatsCell(row, 1, std::to_string(stats.count));
        CHT_SetStatsCell(row, 2, UTL_FloatToStr(stats.min, stats.minDecimals));
        CHT_SetStatsCell(row, 3, UTL_FloatToStr(stats.max, stats.maxDecimals));
        CHT_SetStatsCell(row, 4, UTL_FloatToStr(stats.mean, stats.meanDecimals));
    }
}

void CHT_ShowReplayWays() {
    for (std::uint8_t j = 0; j < CHT_SlotCount; ++j)
        CHT_SetWayComboItem(j, replay.keys[j] + " " + replay.names[j]);
}

std::optional<FloatWithDecimals> Number(std::string_view field) {
    const std::optional<float> value = UTL_StrToFloat(field);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // The decimals come from the field's own text, so that the cursor and the grid can show a
    // value as precisely as it was recorded.
    return FloatWithDecimals{*value, UTL_StrToFloatDecimals(field).decimals};
}

// False when the line does not read; it then changes nothing.
bool ParseDataLine(std::string_view line) {
    const std::size_t n = CHT_RecordValueCount(line);
    // A time without any value is accepted but gives no sample, and is not reported as an error.
    if (n == 0)
        return true;
    const std::size_t series = std::min<std::size_t>(n, CHT_SlotCount);
    // Every field is read before anything is kept, so that a bad one leaves no half sample behind.
    // A time no recording can reach ("1e19") is a bad line, never a sample.
    const std::optional<FloatWithDecimals> t = Number(CHT_RecordField(line, 0));
    if (!t || t->value < 0 || t->value > CHT_MaxRecordSeconds)
        return false;
    std::array<FloatWithDecimals, CHT_SlotCount> values{};
    for (std::size_t j = 0; j < series; ++j) {
        const std::optional<FloatWithDecimals> value = Number(CHT_RecordField(line, j + 1));
        if (!value)
            return false;
        values[j] = *value;
    }
    // Past the buffers (more lines than they hold) a sample is left out.
    if (replay.sampleCount >= replay.capacity)
        return true;
    // A line of seven values or more shows its first six.
    replay.lastSeries = static_cast<std::uint8_t>(series - 1);
    // All series of a line share this index. A series the line does not have keeps the 0 from the
    // buffer's set-up at this place.
    const std::uint32_t i = replay.sampleCount;
    replay.time[i] = t->value;
    for (std::size_t j = 0; j < series; ++j) {
        const auto way = static_cast<std::uint8_t>(j);
        replay.values[j][i] = values[j].value;
        replay.decimals[j] = values[j].decimals;
        CHT_PostSample(way, t->value, values[j].value);
        CHT_DrawPendingSamples();
        CHT_SeriesStats(way, t->value, values[j].value, values[j].decimals);
    }
    // Raised only after the time and every value are stored, so an index below the count always
    // refers to a complete sample.
    ++replay.sampleCount;
    return true;
}

void ParseHeaderLine(std::string_view line) {
    // A mark line only places a mark: in a file without header lines (the CAN-signal mode) it must not be taken for
    // the names, nor clear what was drawn before it.
    if (CHT_IsMarkLine(line)) {
        CHT_PlaceMark();
        return;
    }
    ++replay.headerLines;
    const std::size_t n = std::min<std::size_t>(CHT_RecordValueCount(line), CHT_SlotCount);
    for (std::size_t j = 0; j < n; ++j) {
        // A copy is needed: the field is a view into a line whose text is gone once the line has
        // been parsed.
        std::string field(CHT_RecordField(line, j + 1));
        switch (replay.headerLines) {
        case 1:
            replay.names[j] = std::move(field);
            break;
        case 2:
            replay.keys[j] = std::move(field);
            break;
        case 3:
            replay.units[j] = field == "-" ? std::string() : std::move(field);
            break;
        // Header lines after the third are counted but change nothing.
        default:
            break;
        }
    }
    // The titles come from the names line alone: the first name goes to the left axis, the second
    // to the right one, and a name that is not there leaves its title empty.
    if (replay.headerLines == 1) {
        CHT_SetLeftAxisTitle(n >= 1 ? replay.names[0] : std::string());
        CHT_SetRightAxisTitle(n >= 2 ? replay.names[1] : std::string());
    }
}

bool CHT_ParseRecordLine(std::string_view raw) {
    // Only lines with other than ASCII need decoding; data lines are digits.
    std::string decoded;
    std::string_view line = raw;
    if (std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        decoded = PLT_DecodeText(raw);
        line = decoded;
    }
    // The first character decides, before marks and comments are looked for: a line that starts
    // with a digit is data whatever follows.
    if (CHT_IsDataLine(line))
        return ParseDataLine(line);
    if (!CHT_IsCommentLine(line))
        ParseHeaderLine(line);
    return true;
}

// The carriage returns of the file, at most the buffers' limit.
std::uint32_t CHT_CountRecordLines(std::ifstream& file) {
    // Header, comment and mark lines are counted too, so the result is an upper bound for the
    // samples and not their number.
    std::vector<char> chunk(ChunkBytes);
    std::uint32_t count = 0;
    while (count < CHT_MaxReplaySamples && file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        count += static_cast<std::uint32_t>(std::count(chunk.data(), chunk.data() + got, '\r'));
        if (got == 0)
            break;
    }
    // Reaching the end of the file sets the stream's fail state, and seekg would do nothing until
    // it is cleared.
    file.clear();
    file.seekg(0);
    return std::min(count, CHT_MaxReplaySamples);
}

std::string SizeText(std::uint64_t bytes) {
    // Kilobytes, rounded up, in groups of three digits: "1 234 KB" (the unit in the user's language).
    std::string digits = std::to_string(bytes / 1024 + 1);
    // Working from the right keeps the places still to come valid: "1234567" becomes "1234 567",
    // then "1 234 567".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ' ');
    return digits + ' ' + TR_GetText(57);
}

std::string DateText(const std::string& path) {
    const QDateTime modified = QFileInfo(ToQt(path)).lastModified();
    if (!modified.isValid())
        return {};
    const QLocale locale = QLocale::system();
    return (locale.toString(modified.date(), QLocale::ShortFormat) + ' ' + modified.time().toString("hh:mm:ss"))
        .toStdString();
}

// Reads every line that ends in a carriage return; a line feed is no part of a line. Bytes after the last carriage
// return are no line.
void ReadLines(std::ifstream& file) {
    std::vector<char> chunk(ChunkBytes);
    // The line and its tooLong mark live outside the read loop, because a line may begin in one
    // chunk and end in the next.
    std::string line;
    bool tooLong = false;
    bool errorShown = false;
    // However many lines are bad, the message appears once per file, and reading goes on with the
    // next line.
    const auto fail = [&] {
        if (!std::exchange(errorShown, true))
            DLG_ShowMessage(TR_GetMessageText(580)); // "File parsing error! "
    };
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and fails the stream, yet its bytes are valid;
        // gcount tells how many there are, and they are handled before the loop ends.
        const auto got = static_cast<std::size_t>(file.gcount());
        for (std::size_t at = 0; at < got; ++at) {
            const char byte = chunk[at];
            if (byte == '\n')
                continue;
            if (byte != '\r') {
                if (line.size() < MaxLineBytes)
                    line += byte;
                else
                    tooLong = true;
                continue;
            }
            // An overlong line is never parsed, as its kept beginning could pass for a whole
            // sample.
            if (tooLong || !CHT_ParseRecordLine(line))
                fail();
            line.clear();
            tooLong = false;
        }
        if (got == 0)
            break;
    }
}

} // namespace

void CHT_ReplayInit() {
    replay = {};
}

void CHT_OpenRecord() {
    std::string folder = replay.folder.empty() ? SYS_GetDataFolder() : replay.folder;
    std::string path;
    if (!DLG_OpenFile(folder, path, TR_GetText(63))) // "Text file (*,txt)|*.TXT"
        return;
    // Remembered as soon as a file is chosen, even if that file then cannot be opened.
    replay.folder = folder;
    CHT_OpenRecordFile(path);
}

bool CHT_OpenRecordFile(const std::string& path) {
    // Reset before the file is opened, so that after a failure the replay is empty and
    // CHT_ReplayShow does nothing, though the old buffers are still there.
    replay.headerLines = 0;
    replay.sampleCount = 0;
    CHT_ResetReplayTexts();
    CHT_ResetSeriesStats();
    // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole path is shown.
    CHT_ShowReplayFileName(path.substr(path.rfind('/') + 1));

    std::ifstream file(path, std::ios::binary);
    if (!file) {
        DLG_ShowMessage(TR_GetText(674)); // "Open file failed"
        return false;
    }
    // At the limit of 1,000,000 samples the time and the six value buffers take 7 x 4 bytes each,
    // about 28 MB.
    replay.capacity = CHT_CountRecordLines(file);
    replay.time.assign(replay.capacity, 0);
    for (std::vector<float>& values : replay.values)
        values.assign(replay.capacity, 0);
    replay.lastSeries = 0;
    replay.decimals = {};

    file.seekg(0, std::ios::end);
    const auto length = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    file.seekg(0);
    CHT_ShowReplayFileSize(SizeText(length));
    CHT_ShowReplayFileDate(DateText(path));

    // What the window showed before (a live run, another file) is no part of this one.
    CHT_ClearChart();
    CHT_SetLeftAxisTitle("");
    CHT_SetRightAxisTitle("");
    CHT_ClearStatsGrid();
    // This draws while it reads, so the clearing above has to come first, and the statistics below
    // have to wait until it is done.
    ReadLines(file);
    file.close();

    CHT_ShowSeriesStats();
    CHT_ShowReplayWays();
    CHT_EnterReplayMode();
    // Takes the index of the last sample, not the count: 100 samples give 99. An empty record
    // gives 0 as well, and the subtraction must not wrap below it.
    CHT_ReplaySetLength(replay.sampleCount > 0 ? replay.sampleCount - 1 : 0);
    return true;
}

void CHT_ReplayShow(std::uint32_t n, std::uint8_t force) {
    if (replay.sampleCount == 0 || n >= replay.sampleCount)
        return;
    CHT_DrawReplayCursor(replay.time[n], force);
    CHT_ShowTimeText(UTL_FloatToStr(replay.time[n], 3) + " " + TR_GetText(709)); // "sec"
    for (int k = replay.lastSeries; k >= 0; --k) {
        const auto j = static_cast<std::size_t>(k);
        // The decimals are kept per series, not per sample: they are those of the last kept line
        // that had this series.
        CHT_SetWayText(static_cast<std::uint8_t>(k + 1),
                       UTL_FloatToStr(replay.values[j][n], replay.decimals[j]) + " " + replay.units[j]);
    }
}

void CHT_ReplayTick() {
    // Only the value 1 lets a tick repeat the steps; any other flag makes it do nothing.
    if (replay.flag != 1)
        return;
    CHT_RepeatReplayPrev();
    CHT_RepeatReplayNext();
}

void CHT_SetReplayFlag(std::uint8_t flag) {
    replay.flag = flag;
}

std::uint8_t CHT_GetReplayFlag() {
    return replay.flag;
}

void CHT_ClearStatsGrid() {
    for (std::uint16_t row = 1; row <= CHT_SlotCount; ++row) {
        for (std::uint16_t column = 1; column <= 4; ++column)
            CHT_SetStatsCell(row, column, "");
    }
}

std::uint32_t CHT_ReplaySampleCount() {
    return replay.sampleCount;
}

// An index out of range gives 0, which is also a valid time, so callers that must tell them apart
// compare with CHT_ReplaySampleCount first.
float CHT_ReplayTime(std::uint32_t sample) {
    return sample < replay.sampleCount ? replay.time[sample] : 0;
}

float CHT_ReplayValue(std::uint8_t series, std::uint32_t sample) {
    return series < CHT_SlotCount && sample < replay.sampleCount ? replay.values[series][sample] : 0;
}

ReplaySeriesStats CHT_ReplayStats(std::uint8_t series) {
    return series < CHT_SlotCount ? replay.stats[series] : ReplaySeriesStats{};
}

std::string CHT_ReplayName(std::uint8_t series) {
    return series < CHT_SlotCount ? replay.names[series] : std::string();
}

std::string CHT_ReplayUnit(std::uint8_t series) {
    return series < CHT_SlotCount ? replay.units[series] : std::string();
}
