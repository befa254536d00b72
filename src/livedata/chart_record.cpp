#include "livedata/chart_record.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/logger_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "livedata/chart_task.h"
#include "vehicle/parameters.h"

#include <filesystem>
#include <utility>

namespace {

constexpr char LineEnd = '\r';

CLoggerFile record;
std::string recordPath;
bool recordMade = false;
bool failureShown = false;
std::uintmax_t wholeLinesSize = 0; // the bytes of the lines that were written whole

// Once a run, with the message of every other save. A record that failed is closed and cut after its last whole line
// (a full disk takes part of a line): what is on the disk stays a whole beginning of the run, the run goes on
// unrecorded, and no later line lands after a gap.
void RecordFailed() {
    record.Close();
    if (recordMade) {
        std::error_code ignored; // a file that cannot even be cut keeps its part of a line
        std::filesystem::resize_file(recordPath, wholeLinesSize, ignored);
    }
    if (!std::exchange(failureShown, true))
        DLG_ShowWriteError(recordPath);
}

bool Put(const std::string& line) {
    if (!record.IsOpen())
        return false;
    if (record.Write(line)) {
        wholeLinesSize += line.size();
        return true;
    }
    RecordFailed();
    return false;
}

std::string HeaderLine(std::int32_t first, std::span<const std::int32_t> slots,
                       std::string (*field)(std::uint32_t index)) {
    std::string line = TR_GetText(first);
    for (const std::int32_t slot : slots) {
        if (slot != CHT_NoSlot)
            line += ';' + field(static_cast<std::uint32_t>(slot));
    }
    return line + LineEnd;
}

} // namespace

std::string CHT_RecordFilePath() {
    return UTL_PathJoin(SYS_GetDataFolder(), TR_GetText(579)); // "LastAcquisition.txt"
}

void CHT_BeginRecordFile() {
    // A file that cannot be made leaves the writes of the run without effect; the run goes on.
    recordPath = CHT_RecordFilePath();
    failureShown = false;
    wholeLinesSize = 0;
    recordMade = record.Open(recordPath, false, false);
    if (!recordMade)
        RecordFailed();
}

void CHT_WriteRecordHeader(std::span<const std::int32_t> slots) {
    using enum ParamClass;
    Put(HeaderLine(462, slots, [](std::uint32_t index) { // "Time"
        return TR_GetText(PARAM_TextId(CurrentData, index));
    }));
    Put(HeaderLine(462, slots, [](std::uint32_t index) { return PARAM_Key(CurrentData, index); }));
    Put(HeaderLine(709, slots, [](std::uint32_t index) { // "sec"
        return TR_GetText(PARAM_UnitTextId(CurrentData, index));
    }));
}

bool CHT_WriteRecordLine(float t, std::span<const std::int32_t> slots, std::span<const ParamValue> values) {
    std::string line = UTL_FormatFloat("0.000", t);
    for (std::size_t i = 0; i < slots.size() && i < values.size(); ++i) {
        if (slots[i] != CHT_NoSlot)
            line += ';' + UTL_FloatToStr(values[i].value, values[i].decimals);
    }
    return Put(line + LineEnd);
}

void CHT_WriteMark(std::uint32_t mark) {
    Put("<m> " + TR_GetText(543) + std::to_string(mark) + LineEnd); // "Mark"
}

void CHT_CloseRecordFile() {
    record.Close();
}

bool CHT_RecordFileIsOpen() {
    return record.IsOpen();
}

bool CHT_RecordFileMade() {
    return recordMade;
}
