/*
 * Resolves a class and an index to a definition, and from it builds requests, checks support and
 * decodes replies. FindRow searches the PID, computed and make tables; where it finds no row, the
 * classes that go by ids use the id tables. Decoding picks a conversion with FindConversion, cuts
 * the number out of the reply with ReadRaw and converts it. Computed items and optional values
 * rest on earlier replies, so PARAM_StoreComputed and PARAM_StoreByPid have to be fed before their
 * results are asked for.
 */
#include "vehicle/parameters.h"

#include "core/hex_utils.h"
#include "core/text_utils.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/id_tables.h"
#include "vehicle/make_params.h"
#include "vehicle/pid_table.h"

#include <algorithm>
#include <span>

namespace {

using enum ParamClass;

constexpr std::uint32_t LastId = 0xFF;
constexpr std::int32_t MaxTextLength = 100;
constexpr std::size_t KeyLength = 6;
constexpr std::uint8_t TestRecordLength = 5;
constexpr std::uint8_t MonitorRecordLength = 9;

bool HasPids(ParamClass paramClass) {
    return paramClass == CurrentData || paramClass == FreezeFrame;
}

bool HasTestIds(ParamClass paramClass) {
    return paramClass == O2TestId || paramClass == OnBoardTestId;
}

// The upper bound on the class keeps out numbers cast to ParamClass that name no class.
bool IsId(ParamClass paramClass, std::uint32_t index) {
    return !HasPids(paramClass) && paramClass <= InfoType && index <= LastId;
}

bool IsComputed(ParamClass paramClass, std::uint32_t index) {
    // The subtraction is unsigned: an index below the first computed one wraps to a huge number,
    // so this one comparison checks both ends.
    return paramClass == CurrentData && index - PARAM_FirstComputedIndex < CalcParamTable.size();
}

bool IsMakeRow(std::uint32_t index) {
    return index >= OEM_FirstParamIndex;
}

// A manufacturer row is described in every class, but only CurrentData reads its values.
const ParamDef* FindRow(ParamClass paramClass, std::uint32_t index) {
    if (IsMakeRow(index))
        return paramClass <= InfoType ? OEM_GetParamDef(index - OEM_FirstParamIndex) : nullptr;
    if (HasPids(paramClass) && index < PidTable.size())
        return &PidTable[index];
    return IsComputed(paramClass, index) ? &CalcParamTable[index - PARAM_FirstComputedIndex] : nullptr;
}

// Use this instead of FindRow wherever reply data or support is concerned. For a make row outside
// CurrentData it gives null although FindRow still describes the row.
const ParamDef* FindValueRow(ParamClass paramClass, std::uint32_t index) {
    return IsMakeRow(index) && paramClass != CurrentData ? nullptr : FindRow(paramClass, index);
}

// Unit-and-scaling ids have no key, name or kind.
std::optional<IdDef> FindId(ParamClass paramClass, std::uint32_t index) {
    if (!IsId(paramClass, index) || paramClass == UnitAndScaling)
        return std::nullopt;
    // Nothing is lost in the cast, as IsId has limited the index to 0xFF.
    const auto id = static_cast<std::uint8_t>(index);
    if (HasTestIds(paramClass))
        return PARAM_TestIdDef(id);
    return paramClass == MonitorId ? PARAM_MonitorIdDef(id) : PARAM_InfoTypeDef(id);
}

// Null for MonitorId and InfoType, unless the index is a make row. The row's `conversions` pointer
// is followed without a test, so every row, those of a plugged table included, must have it set.
const ParamConv* FindConversion(ParamClass paramClass, std::uint32_t index) {
    if (const ParamDef* row = FindRow(paramClass, index))
        return &PARAM_ActiveConversion(*row->conversions);
    if (index <= LastId && HasTestIds(paramClass))
        return &PARAM_ActiveConversion(PARAM_TestIdConversions(static_cast<std::uint8_t>(index)));
    if (index <= LastId && paramClass == UnitAndScaling)
        return &PARAM_ActiveConversion(PARAM_UasConversions(static_cast<std::uint8_t>(index)));
    return nullptr;
}

// Callers check the key's length beforehand. In "O-0C-0" positions 2 and 3 hold the PID and
// position 5 the value; the result is the row's place in the table plus firstIndex.
std::optional<std::uint32_t> FindKey(std::span<const ParamDef> rows, std::uint32_t firstIndex, std::string_view key) {
    const auto found = std::ranges::find_if(rows, [key](const ParamDef& row) {
        return row.key[2] == key[2] && row.key[3] == key[3] && row.key[5] == key[5];
    });
    if (found == rows.end())
        return std::nullopt;
    return firstIndex + static_cast<std::uint32_t>(found - rows.begin());
}

// `number` covers just the value's own bytes, while `digits` runs on to the end of the reply for a
// row, so a formatter can see more than the number holds.
struct RawValue {
    std::uint32_t number;
    std::string digits; // from the value's first byte on
};

// With no value row, the data is read from its start as two bytes. For O2TestId the single byte is
// widened in both members: "7F" gives the number 0x7F and the digits "007F".
RawValue ReadRaw(ParamClass paramClass, std::uint32_t index, std::string_view data) {
    if (const ParamDef* row = FindValueRow(paramClass, index)) {
        // Offsets and lengths count bytes, and a byte is two digits. O-24-1 has offset 2 and
        // length 2, so four digits are skipped and the next four are read.
        data = HEX_Slice(data, 2 * row->dataOffset);
        return {HEX_ToU32(data, 2 * row->dataLength), std::string(data)};
    }
    // Service 05 shares the two-byte conversions of service 06.
    if (paramClass == O2TestId)
        return {HEX_ToByte(data), std::string("00").append(HEX_Slice(data, 0, 2))};
    return {HEX_ToU16(data), std::string(data)};
}

// The four-bank name is used only if the selected ECU supports the four-bank layout PID and not
// the two-bank one. Rows whose key is not in the four-bank list give PARAM_NoText, so any row may
// be passed.
std::int32_t PARAM_O2AlternateTextId(const ParamDef& row) {
    const std::uint16_t header = ECU_CurrentHeader();
    const bool fourBanks = !ECU_IsPidSupported(header, ECU_CurrentDataClass, ECU_TwoBankLayoutPid) &&
                           ECU_IsPidSupported(header, ECU_CurrentDataClass, ECU_FourBankLayoutPid);
    return fourBanks ? PARAM_FourBankTextId(row) : PARAM_NoText;
}

} // namespace

std::uint32_t PARAM_Count(std::uint8_t tableKind, ParamClass paramClass) {
    if (tableKind == PARAM_StandardTable)
        return HasPids(paramClass) ? PARAM_PidRowCount : IsId(paramClass, 0) ? LastId : 0;
    // This is an end index, not a number of items; a loop has to start at
    // PARAM_FirstComputedIndex.
    if (tableKind == PARAM_ComputedTable && paramClass == CurrentData)
        return PARAM_FirstComputedIndex + CalcParamTable.size();
    return tableKind == PARAM_MakeTable ? OEM_ParamEndIndex(paramClass) : 0;
}

PidRows PARAM_FindByPid(std::uint8_t tableKind, ParamClass paramClass, std::uint8_t pid) {
    if (tableKind != PARAM_StandardTable || !HasPids(paramClass))
        return {};
    // The binary search needs PidTable sorted by PID, and the result is used without an end test
    // because each PID from 00 to FF has at least one row. PID 03 gives first 3 and count 2, for
    // O-03-0 and O-03-1.
    const auto row = std::ranges::lower_bound(PidTable, pid, {}, [](const ParamDef& r) { return r.requestBytes[0]; });
    return {static_cast<std::uint32_t>(row - PidTable.begin()), row->valueCount};
}

std::optional<std::uint32_t> PARAM_FindByKey(ParamClass paramClass, std::string_view key) {
    if (key.size() < KeyLength)
        return std::nullopt;
    if (key[0] == 'O' && HasPids(paramClass))
        return FindKey(PidTable, 0, key);
    // Computed keys are found for every class, but the index names a computed item in CurrentData
    // only.
    if (key[0] == 'C')
        return FindKey(CalcParamTable, PARAM_FirstComputedIndex, key);
    if (key[0] == 'M')
        return OEM_FindParamByKey(paramClass, key);
    return std::nullopt;
}

std::string PARAM_Key(ParamClass paramClass, std::uint32_t index) {
    // The key is read as a C string, so a table row must leave a zero after its last character;
    // six characters in the array of eight do.
    if (const ParamDef* row = FindRow(paramClass, index))
        return row->key.data();
    const auto id = FindId(paramClass, index);
    return id ? (id->standardised ? "O-" : "S-") + HEX_FromU32(index, 2) : "";
}

std::uint8_t PARAM_Kind(ParamClass paramClass, std::uint32_t index) {
    if (const ParamDef* row = FindRow(paramClass, index))
        return row->kind;
    const auto id = FindId(paramClass, index);
    return id ? id->kind : PARAM_KindUnknown;
}

std::uint8_t PARAM_KindByPid(std::uint8_t tableKind, ParamClass paramClass, std::uint8_t pid) {
    if (tableKind != PARAM_StandardTable || paramClass == InfoType)
        return PARAM_KindUnknown;
    // The first row's kind stands for the whole PID; PARAM_StoreByPid relies on this to recognise
    // replies that begin with a support byte.
    return PARAM_Kind(paramClass, HasPids(paramClass) ? PARAM_FindByPid(tableKind, paramClass, pid).first : pid);
}

std::int32_t PARAM_TextId(ParamClass paramClass, std::uint32_t index) {
    if (const ParamDef* row = FindRow(paramClass, index)) {
        const std::int32_t alternate = PARAM_O2AlternateTextId(*row);
        return alternate != PARAM_NoText ? alternate : row->nameText;
    }
    const auto id = FindId(paramClass, index);
    return id ? id->nameText : PARAM_NoText;
}

std::int32_t PARAM_UnitTextId(ParamClass paramClass, std::uint32_t index) {
    const ParamConv* conversion = FindConversion(paramClass, index);
    return conversion ? UNIT_TextId(conversion->unit) : PARAM_NoText;
}

std::uint8_t PARAM_ValueCount(ParamClass paramClass, std::uint32_t index) {
    const ParamDef* row = FindValueRow(paramClass, index);
    return row ? row->valueCount : 1;
}

// Ids of UnitAndScaling and InfoType give 0, as they have no fixed length here.
std::uint8_t PARAM_DataLength(ParamClass paramClass, std::uint32_t index) {
    if (const ParamDef* row = FindRow(paramClass, index))
        return row->totalLength;
    if (!IsId(paramClass, index))
        return 0;
    return HasTestIds(paramClass) ? TestRecordLength : paramClass == MonitorId ? MonitorRecordLength : 0;
}

bool PARAM_IsAvailable(std::uint32_t index, std::uint16_t header, ParamClass paramClass) {
    const ParamDef* row = FindValueRow(paramClass, index);
    if (!row)
        return false;
    if (IsMakeRow(index)) {
        // As the manufacturer parameter scan registered the answers.
        if (row->requestByteCount == 1)
            return ECU_HasTriple(header, row->service, row->requestBytes[0], ECU_NoByte);
        // The manufacturer rows are matched on one or two request bytes; a row with any other
        // count is reported as not available.
        return row->requestByteCount == 2 &&
               ECU_HasTriple(header, row->service, row->requestBytes[0], row->requestBytes[1]);
    }
    // Freeze frames are checked by PID alone, before the optional test, so all the values of a
    // supported PID count as available.
    if (paramClass == FreezeFrame)
        return ECU_IsPidSupported(header, ECU_FreezeFrameClass, row->requestBytes[0]);
    // This depends on the support byte that PARAM_StoreByPid took from an earlier reply for the
    // same header.
    if (row->kind == PARAM_KindOptionalValue)
        return ECU_IsSubValueSupported(header, index);
    return ECU_IsPidSupported(header, ECU_CurrentDataClass, row->requestBytes[0]);
}

std::uint8_t PARAM_RequestService(ParamClass paramClass, std::uint32_t index) {
    const ParamDef* row = FindRow(paramClass, index);
    return row && (paramClass == CurrentData || IsMakeRow(index)) ? row->service : 0;
}

std::vector<std::uint8_t> PARAM_RequestPid(ParamClass paramClass, std::uint32_t index) {
    if (IsMakeRow(index)) {
        // Make rows come from a plugged table, so their byte count goes through the capped copy;
        // PidTable rows keep the default count of 1.
        const ParamDef* row = FindRow(paramClass, index);
        return row ? OEM_ParamRequestBytes(*row) : std::vector<std::uint8_t>{};
    }
    if (const ParamDef* row = FindRow(paramClass, index))
        return {row->requestBytes.begin(), row->requestBytes.begin() + row->requestByteCount};
    if (IsId(paramClass, index))
        return {static_cast<std::uint8_t>(index)};
    return {};
}

std::uint32_t PARAM_RequestHeader(ParamClass paramClass, std::uint32_t index) {
    const ParamDef* row = FindRow(paramClass, index);
    return row ? row->header : 0;
}

void PARAM_StoreByPid(std::uint16_t header, std::uint8_t pid, std::string_view data) {
    // The first data byte is a bit mask of the values provided: "017B00" for PID 67 has bit 0 set,
    // which is the support bit of O-67-0, and bit 1 clear for O-67-1.
    if (PARAM_KindByPid(PARAM_StandardTable, CurrentData, pid) == PARAM_KindOptionalValue)
        ECU_SetSubValueSupport(header, pid, HEX_ToByte(data));
}

void PARAM_StoreComputed(ParamClass paramClass, std::uint32_t index, std::string_view data) {
    // Read as zeros, a cut reply would spoil the result for the rest of the run.
    if (IsComputed(paramClass, index) && data.size() / 2 >= PARAM_DataLength(paramClass, index))
        PARAM_AddComputedSample(index - PARAM_FirstComputedIndex, ReadRaw(paramClass, index, data).number);
}

ParamValue PARAM_DecodeValue(ParamClass paramClass, std::uint32_t index, std::string_view data) {
    // `data` is ignored here; the result comes from the samples stored so far.
    if (IsComputed(paramClass, index))
        return PARAM_ComputedValue(index);
    // FindConversion would still find such a row through FindRow, and ReadRaw would then read from
    // the start of the reply instead of the row's offset.
    if (!FindValueRow(paramClass, index) && IsMakeRow(index))
        return {};
    const ParamConv* conversion = FindConversion(paramClass, index);
    return conversion ? PARAM_Convert(*conversion, ReadRaw(paramClass, index, data).number) : ParamValue{};
}

std::string PARAM_FormatText(ParamClass paramClass, std::uint32_t index, std::string_view data) {
    if (!FindValueRow(paramClass, index) && IsMakeRow(index))
        return {};
    const ParamConv* conversion = FindConversion(paramClass, index);
    if (!conversion)
        return {};
    const RawValue raw = ReadRaw(paramClass, index, data);
    ParamReading reading = PARAM_Read(*conversion, raw.number, raw.digits);
    // The reading was built from this one reply, so its value is replaced by the accumulated
    // result before the formatter runs.
    if (IsComputed(paramClass, index))
        reading.value = PARAM_ComputedResult(index - PARAM_FirstComputedIndex);
    return UTL_SubString(conversion->formatter(reading), 1, MaxTextLength);
}

// Make rows and ids pass unchecked. Both limits are inclusive and are compared at the decoded
// value's decimals. Engine speed "0320" is 800 * 0.25 = 200, below the minimum of 250: false with
// checkOptional, true without it, as that range is OnRequest.
bool PARAM_InRange(ParamClass paramClass, bool checkOptional, std::uint32_t index, std::string_view data) {
    const ParamDef* row = FindRow(paramClass, index);
    if (!row || IsMakeRow(index))
        return true;
    const ParamRange& range = row->conversions->range;
    if (range.check == RangeCheck::Never || (range.check == RangeCheck::OnRequest && !checkOptional))
        return true;
    const auto [value, decimals] = PARAM_DecodeValue(paramClass, index, data);
    const ParamLimits& limits = PARAM_ActiveLimits(range);
    return UTL_CompareFloat(value, decimals, limits.maximum, decimals) <= 0 &&
           UTL_CompareFloat(value, decimals, limits.minimum, decimals) >= 0;
}

std::string PARAM_DecodeInfoType(ParamClass paramClass, std::uint32_t type, std::string_view data) {
    // The bound is tested before the cast to one byte; otherwise type 0x102 would be decoded as
    // type 02.
    if (paramClass != InfoType || type > LastId)
        return {};
    return UTL_SubString(PARAM_InfoTypeText(static_cast<std::uint8_t>(type), data), 1, MaxTextLength);
}
