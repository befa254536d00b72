#include "livedata/chart_record.h"

#include "core/environment.h"
#include "core/logger_file.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "livedata/chart_task.h"
#include "vehicle/parameters.h"

namespace {

constexpr char LineEnd = '\r';

CLoggerFile record;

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
    record.Open(CHT_RecordFilePath(), false, false);
}

void CHT_WriteRecordHeader(std::span<const std::int32_t> slots) {
    using enum ParamClass;
    record.Write(HeaderLine(462, slots, [](std::uint32_t index) { // "Time"
        return TR_GetText(PARAM_TextId(CurrentData, index));
    }));
    record.Write(HeaderLine(462, slots, [](std::uint32_t index) { return PARAM_Key(CurrentData, index); }));
    record.Write(HeaderLine(709, slots, [](std::uint32_t index) { // "sec"
        return TR_GetText(PARAM_UnitTextId(CurrentData, index));
    }));
}

void CHT_WriteRecordLine(float t, std::span<const std::int32_t> slots, std::span<const ParamValue> values) {
    std::string line = UTL_FormatFloat("0.000", t);
    for (std::size_t i = 0; i < slots.size() && i < values.size(); ++i) {
        if (slots[i] != CHT_NoSlot)
            line += ';' + UTL_FloatToStr(values[i].value, values[i].decimals);
    }
    record.Write(line + LineEnd);
}

void CHT_WriteMark(std::uint32_t mark) {
    if (record.IsOpen())
        record.Write("<m> " + TR_GetText(543) + std::to_string(mark) + LineEnd); // "Mark"
}

void CHT_CloseRecordFile() {
    record.Close();
}

bool CHT_RecordFileIsOpen() {
    return record.IsOpen();
}
