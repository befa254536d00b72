/*
 * Keeps saved diagnoses in two places: sections of an INI file and a list in memory whose
 * positions stand for the section numbers. A save passes the limit checks first, is turned into
 * key and value pairs, and goes into the free section found by number; reading runs the same steps
 * backwards, joining chunks and restoring line breaks. Deleting with renumbering and rewriting put
 * the whole list back from R0 inside one update of the file. The list follows a save or a
 * renumbering delete only after the file took it, while a rename or a plain erase leaves the list
 * alone until it is loaded again.
 */
#include "tasks/diag_history.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/ini_file.h"

#include <functional>
#include <map>
#include <set>

namespace {

// Counted in characters of the escaped text, so a CR or LF takes four of the 150.
constexpr std::size_t ChunkLength = 150;
// ReadFrom takes the frame count through Byte, which keeps eight bits: 256 frames would come back
// as 0. The same holds for MaxChunks and the chunk count.
constexpr std::size_t MaxLines = 255;
constexpr std::size_t MaxChunks = 255;
constexpr std::int32_t MaxLineBreaks = 100; // what one UTL_ReplaceAll restores
constexpr std::size_t MaxCodes = 60;
constexpr std::int32_t MaxValueLength = 2047; // what the INI class reads of a value

using Values = std::vector<std::pair<std::string, std::string>>;

// Shared by the functions below. HIST_Records hands out a reference to it, so what a caller sees
// changes with a later load, save or delete.
std::vector<TDRM_DiagRecord> records;

std::string SectionName(std::uint32_t index) {
    return "R" + std::to_string(index);
}

std::string Escape(const std::string& text) {
    return UTL_ReplaceAll(UTL_ReplaceAll(text, "\r", "<CR>"), "\n", "<LF>");
}

std::string Unescape(const std::string& text) {
    return UTL_ReplaceAll(UTL_ReplaceAll(text, "<CR>", "\r"), "<LF>", "\n");
}

// Counted before escaping, as the escaping stops at the same number: a text over it would keep a raw line break.
bool TooManyBreaks(const std::string& text) {
    // Counted on the escaped form, because Unescape cannot tell a typed "<CR>" from an escaped
    // one: 60 real CRs and 41 typed "<CR>" make 101 and are refused.
    const std::string escaped = UTL_ReplaceAllAnsi(UTL_ReplaceAllAnsi(text, "\r", "<CR>"), "\n", "<LF>");
    return UTL_CountOccurrences(escaped, "<CR>") > MaxLineBreaks ||
           UTL_CountOccurrences(escaped, "<LF>") > MaxLineBreaks;
}

// Pieces of 150 characters, the last one shorter, maybe empty: 300 characters give three.
std::vector<std::string> Chunks(const std::string& text) {
    // Starting with one empty piece gives an empty text one chunk rather than none.
    std::vector<std::string> chunks(1);
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Takes in the UTF-8 continuation bytes (10xxxxxx) after the lead byte, so that a
        // character of several bytes counts once and is never cut between two chunks.
        std::size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
            ++length;
        chunks.back().append(text, at, length);
        at += length;
        // Opens the next piece as soon as one is full, even at the end of the text: 149 characters
        // give one chunk, 150 give two, the second empty.
        if (++characters % ChunkLength == 0)
            chunks.emplace_back();
    }
    return chunks;
}

// Joins the two numbers without a separator, so different pairs can give the same key: frame 1,
// chunk 10 and frame 11, chunk 0 are both "M110". Check looks for this before anything is written.
std::string ChunkKey(std::size_t line, std::size_t chunk) {
    return "M" + std::to_string(line) + std::to_string(chunk);
}

// Returns the first limit the record breaks, without touching the file. It must measure the same
// escaped and chunked forms that ValuesOf writes, so a change to one belongs in the other.
HistResult Check(const TDRM_DiagRecord& record) {
    if (record.lines.size() > MaxLines)
        return HistResult::TooManyLines;
    // Counts separators, as each code in the text ends with one.
    if (UTL_CountChar(record.codes, '|') > MaxCodes)
        return HistResult::TooManyCodes;
    for (const std::string* text :
         {&record.name, &record.date, &record.confirmedCodes, &record.pendingCodes, &record.milDistance,
          &record.milTime, &record.monitors, &record.monitorsThisCycle, &record.codes, &record.readFailure}) {
        if (TooManyBreaks(*text))
            return HistResult::TooManyLineBreaks;
        if (UTL_Length(Escape(*text)) > MaxValueLength)
            return HistResult::TooLong;
    }
    // Gathers the chunk keys of the whole record, since a collision is between two different
    // frames.
    std::set<std::string> keys;
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        if (TooManyBreaks(record.lines[i]))
            return HistResult::TooManyLineBreaks;
        const std::size_t chunks = Chunks(Escape(record.lines[i])).size();
        if (chunks > MaxChunks)
            return HistResult::TooManyChunks;
        for (std::size_t j = 0; j < chunks; ++j) {
            if (!keys.insert(ChunkKey(i, j)).second)
                return HistResult::KeysCollide;
        }
    }
    return HistResult::Ok;
}

// The values of a section in the order in which they are written. The texts outside the frames are escaped too, so
// that no line break, typed or pasted, can reach the file.
Values ValuesOf(const TDRM_DiagRecord& record) {
    Values values{
        {"A", Escape(record.name)},
        {"B", Escape(record.date)},
        {"C", std::to_string(record.milImage)},
        {"D", Escape(record.confirmedCodes)},
        {"N", Escape(record.pendingCodes)},
        {"E", Escape(record.milDistance)},
        {"F", Escape(record.milTime)},
        {"G", Escape(record.monitors)},
        {"H", record.thisCycleShown ? "1" : "0"},
        {"I", Escape(record.monitorsThisCycle)},
        {"J", Escape(record.codes)},
    };
    if (!record.readFailure.empty())
        values.emplace_back("O", Escape(record.readFailure));
    values.emplace_back("K", std::to_string(record.lines.size()));
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        const std::vector<std::string> chunks = Chunks(Escape(record.lines[i]));
        // The reader joins exactly this many chunks, so the count includes an empty last one.
        values.emplace_back("L" + std::to_string(i), std::to_string(chunks.size()));
        for (std::size_t j = 0; j < chunks.size(); ++j)
            values.emplace_back(ChunkKey(i, j), chunks[j]);
    }
    return values;
}

// Upper-cased, so that a section written as "r0" is found by the "R0" of SectionName. Callers
// build the set once and then look up many numbers in it.
std::set<std::string> SectionSet(const IniFile& ini) {
    std::set<std::string> names;
    for (const std::string& name : ini.Sections())
        names.insert(UTL_UpperCase(name));
    return names;
}

// Stops at the first missing number: with R0, R1 and R3 in the file the count is 2.
std::uint32_t CountIn(const IniFile& ini) {
    const std::set<std::string> sections = SectionSet(ini);
    std::uint32_t count = 0;
    while (count < HIST_MaxRecords && sections.contains(SectionName(count)))
        ++count;
    return count;
}

// Into the first free section of the file in memory; the caller puts it on the disk.
HistResult Append(IniFile& ini, const TDRM_DiagRecord& record) {
    // Searched again in the file handed over by the update, not taken from the caller's earlier
    // look.
    const std::string section = HIST_FreeSectionName(ini);
    if (ini.SectionExists(section))
        return HistResult::StoreFull; // the last name tried: a record there would mix with the one it holds
    ini.WriteSection(section, ValuesOf(record));
    return HistResult::Ok;
}

// Text that is no number gives 0, and a larger number keeps its low eight bits, so the loops in
// ReadFrom run at most 255 times.
std::uint8_t Byte(const std::string& text) {
    return static_cast<std::uint8_t>(UTL_StrToInt(text).value_or(0));
}

TDRM_DiagRecord ReadFrom(const IniFile& ini, std::uint32_t index) {
    // Names compare without regard to case, and of a key given twice the first counts, as for single reads.
    std::map<std::string, std::string> values;
    for (auto& [key, value] : ini.ReadSection(SectionName(index)))
        values.emplace(UTL_UpperCase(key), std::move(value));
    // Keys must be asked for in upper case, as the map holds them. A missing key gives an empty
    // text, which Byte turns into 0.
    const auto text = [&](const std::string& key) {
        const auto found = values.find(key);
        return found != values.end() ? found->second : std::string();
    };

    TDRM_DiagRecord record;
    record.name = Unescape(text("A"));
    record.date = Unescape(text("B"));
    record.milImage = Byte(text("C"));
    record.confirmedCodes = Unescape(text("D"));
    record.pendingCodes = Unescape(text("N"));
    record.milDistance = Unescape(text("E"));
    record.milTime = Unescape(text("F"));
    record.monitors = Unescape(text("G"));
    record.thisCycleShown = UTL_StrToInt(text("H")).value_or(0) != 0;
    record.monitorsThisCycle = Unescape(text("I"));
    record.codes = Unescape(text("J"));
    record.readFailure = Unescape(text("O"));
    const std::uint8_t lines = Byte(text("K"));
    for (std::uint32_t i = 0; i < lines; ++i) {
        const std::uint8_t chunks = Byte(text("L" + std::to_string(i)));
        std::string line;
        for (std::uint32_t j = 0; j < chunks; ++j)
            line += text(ChunkKey(i, j));
        // Unescaped only after joining: the cut at 150 characters can fall inside a token, leaving
        // "<C" in one chunk and "R>" in the next.
        record.lines.push_back(Unescape(line));
    }
    return record;
}

// Erases R0 to R + n, n the records in the list, and writes the list from R0.
HistResult Rewrite(IniFile& ini, const std::vector<TDRM_DiagRecord>& list) {
    // Goes one past the list because a delete leaves it one shorter than the file: with three
    // sections and two records left, R0 to R2 are erased and R0 and R1 written. Sections beyond
    // that stay, so the list must not be shorter by more than one.
    for (std::uint32_t index = 0; index <= list.size(); ++index)
        ini.EraseSection(SectionName(index));
    // R0 to Rn are free now: no search for the first free section at each record, which made a long list slow.
    for (std::uint32_t index = 0; index < list.size(); ++index)
        ini.WriteSection(SectionName(index), ValuesOf(list[index]));
    return HistResult::Ok;
}

// A refusal found before the disk is touched leaves the file as it was.
HistResult CheckAll(const std::vector<TDRM_DiagRecord>& list) {
    for (const TDRM_DiagRecord& record : list) {
        if (const HistResult result = Check(record); result != HistResult::Ok)
            return result;
    }
    return list.size() > HIST_MaxRecords ? HistResult::StoreFull : HistResult::Ok;
}

// Carries the result of `writes` out of the callback. A failed update overrides it with
// WriteFailed.
HistResult Update(IniFile& ini, const std::function<HistResult(IniFile&)>& writes) {
    HistResult result = HistResult::Ok;
    if (!ini.Update([&](IniFile& file) { result = writes(file); }))
        return HistResult::WriteFailed;
    return result;
}

} // namespace

void HIST_Init() {
    records.clear();
}

std::string HIST_FileName() {
    return UTL_PathJoin(SYS_GetPrefsFolder(), "History.ini");
}

HistResult HIST_CheckRecord(const TDRM_DiagRecord& record) {
    return Check(record);
}

HistResult HIST_WriteRecord(const TDRM_DiagRecord& record, bool addToList) {
    if (const HistResult result = Check(record); result != HistResult::Ok)
        return result;
    IniFile ini(HIST_FileName());
    // The free name exists already only when the numbers have run out, so a full store is refused
    // before an update begins.
    if (ini.SectionExists(HIST_FreeSectionName(ini)))
        return HistResult::StoreFull;
    const HistResult result = Update(ini, [&](IniFile& file) { return Append(file, record); });
    if (result == HistResult::Ok && addToList)
        records.push_back(record);
    return result;
}

void HIST_ReadRecord(TDRM_DiagRecord& record, std::uint32_t index) {
    record = ReadFrom(IniFile(HIST_FileName()), index);
}

std::uint32_t HIST_CountRecords() {
    return CountIn(IniFile(HIST_FileName()));
}

void HIST_LoadList() {
    // Replaces the list with what the file holds, up to the first gap, so entry i is section R +
    // i.
    records.clear();
    const IniFile ini(HIST_FileName());
    const std::uint32_t count = CountIn(ini);
    records.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index)
        records.push_back(ReadFrom(ini, index));
}

const std::vector<TDRM_DiagRecord>& HIST_Records() {
    return records;
}

HistResult HIST_DeleteRecord(std::uint32_t index, bool renumber) {
    IniFile ini(HIST_FileName());
    // Leaves a gap in the numbers and the list unchanged. Erasing R1 of R0 to R2 makes the count 1
    // until the next save fills R1.
    if (!renumber)
        return ini.EraseSection(SectionName(index)) ? HistResult::Ok : HistResult::WriteFailed;
    if (index >= records.size())
        return HistResult::Ok;
    // Works on a copy, so a refusal or a failed write leaves the list matching the file.
    std::vector<TDRM_DiagRecord> left = records;
    left.erase(left.begin() + index);
    if (const HistResult result = CheckAll(left); result != HistResult::Ok)
        return result;
    const HistResult result = Update(ini, [&](IniFile& file) {
        file.EraseSection(SectionName(index));
        return Rewrite(file, left);
    });
    if (result == HistResult::Ok)
        records = std::move(left);
    return result;
}

HistResult HIST_RewriteAll() {
    if (const HistResult result = CheckAll(records); result != HistResult::Ok)
        return result;
    IniFile ini(HIST_FileName());
    return Update(ini, [&](IniFile& file) { return Rewrite(file, records); });
}

HistResult HIST_RenameRecord(std::uint32_t index, const std::string& name) {
    // A record with nothing but the name lets Check apply the name's limits, as the empty fields
    // pass.
    TDRM_DiagRecord named;
    named.name = name;
    if (const HistResult result = Check(named); result != HistResult::Ok)
        return result;
    IniFile ini(HIST_FileName());
    if (!ini.SectionExists(SectionName(index)))
        return HistResult::Ok; // a section made of a name alone would be a record nobody saved
    return ini.WriteString(SectionName(index), "A", Escape(name)) ? HistResult::Ok : HistResult::WriteFailed;
}

std::string HIST_FreeSectionName(const IniFile& ini) {
    const std::set<std::string> sections = SectionSet(ini);
    std::uint32_t index = 0;
    // Ends at 99999 without testing that number, so the name returned may be taken; callers must
    // check that it does not exist. A gap is filled first: R0 and R2 give "R1".
    while (index + 1 < HIST_MaxRecords && sections.contains(SectionName(index)))
        ++index;
    return SectionName(index);
}

// The limits 255, 100, 60 and 2047 are typed out in the texts below and must be changed together
// with the constants.
void HIST_ReportFailure(HistResult result) {
    std::string reason;
    switch (result) {
    case HistResult::Ok:
        return;
    case HistResult::WriteFailed:
        DLG_ShowWriteError(HIST_FileName());
        return;
    case HistResult::StoreFull:
        reason = "The history already holds " + std::to_string(HIST_MaxRecords) + " diagnoses; delete some first.";
        break;
    case HistResult::TooManyLines:
        reason = "The diagnosis holds more than 255 freeze frames.";
        break;
    case HistResult::TooManyChunks:
        // Gives 255 * 150 - 1 = 38249, because a frame of 38250 characters would open a 256th,
        // empty chunk.
        reason = "A freeze frame is longer than " + std::to_string(MaxChunks * ChunkLength - 1) + " characters.";
        break;
    case HistResult::TooManyLineBreaks:
        reason = "A text of the diagnosis holds more than 100 line breaks.";
        break;
    case HistResult::TooManyCodes:
        reason = "The diagnosis holds more than 60 trouble codes.";
        break;
    case HistResult::TooLong:
        reason = "The name or a text of the diagnosis is longer than 2047 characters.";
        break;
    case HistResult::KeysCollide:
        reason = "The diagnosis holds too many long freeze frames to be kept apart in the file.";
        break;
    }
    DLG_MessageBoxW(reason + "\r\nThe saved diagnoses were left as they were:\r\n" + HIST_FileName(), TR_GetText(178),
                    BoxKind::Error);
}
