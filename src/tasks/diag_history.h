// Saved diagnoses, in "History.ini" of the preferences folder, one section per diagnosis:
//
//     [R0]
//     A=Golf, before the garage
//     B=03/05/2024 14:02:11
//     C=1                       the lamp's picture
//     D=2 Trouble Code(s)
//     N=1 Last Trouble Code(s)
//     E=328 km
//     F=5 hrs 38 min
//     G=1|0|1|0|0|0|...         readiness since the codes were cleared: supported, completed, per monitor
//     H=1                       the page of this drive cycle was shown
//     I=0|0|0|1|0|...           this drive cycle: spark ignition first, then as G
//     J=01000000|01100000|      code, failure type and status of each code
//     O=No response from Electronic Controller
//                               only when the stored-code read failed: why, as the tab showed it; J is then empty
//     K=2                       freeze frames
//     L0=1                      chunks of frame 0
//     M00=0C  Engine speed<CR><LF>...
//
// A text's CR and LF become "<CR>" and "<LF>", and a frame is cut into chunks of 150 characters. Sections run from R0
// without a gap; a gap ends the list. Every save and delete rewrites the file as one, so a failure leaves it whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile;

struct TDRM_DiagRecord {
    std::string name;
    std::string date;
    std::uint8_t milImage = 0;
    std::string confirmedCodes;
    std::string pendingCodes;
    std::string milDistance;
    std::string milTime;
    std::string monitors;
    bool thisCycleShown = false;
    std::string monitorsThisCycle;
    std::string codes;
    std::vector<std::string> lines; // one freeze frame each, with its CR and LF
    // Empty when the stored codes were read (J holds them, or none); else why the read failed. Written only then, so
    // a diagnosis of codes read is saved as it always was, and a reader that knows no "O" still loads every file.
    std::string readFailure;

    bool operator==(const TDRM_DiagRecord&) const = default;
};

// Why nothing was written. Every refusal but a failed write is found before the file is touched.
enum class HistResult : std::uint8_t {
    Ok,
    WriteFailed,
    StoreFull,         // R0 to R99999 all exist
    TooManyLines,      // more than 255 freeze frames
    TooManyChunks,     // a frame longer than 255 chunks
    TooManyLineBreaks, // more than 100 CR or LF in a text: the reader restores no more
    TooManyCodes,      // more than 60
    TooLong,           // a value the file cannot hold on one line
    KeysCollide,       // eleven frames or more, one of eleven chunks or more: two chunks would share a key
};

inline constexpr std::uint32_t HIST_MaxRecords = 100000;

// Empties the record list.
void HIST_Init();
std::string HIST_FileName();

// Whether the record can be written as it is, name included.
HistResult HIST_CheckRecord(const TDRM_DiagRecord& record);
// Appends the record in the first free section; `addToList` also appends it to the record list.
HistResult HIST_WriteRecord(const TDRM_DiagRecord& record, bool addToList);
// A missing section reads as an empty record, a missing key as its default.
void HIST_ReadRecord(TDRM_DiagRecord& record, std::uint32_t index);
std::uint32_t HIST_CountRecords();
void HIST_LoadList();
const std::vector<TDRM_DiagRecord>& HIST_Records();
// Erases section "R" + index; `renumber` also drops the list's entry and writes the list back from R0.
HistResult HIST_DeleteRecord(std::uint32_t index, bool renumber);
HistResult HIST_RewriteAll();
// Writes key A alone. An index without a section changes nothing.
HistResult HIST_RenameRecord(std::uint32_t index, const std::string& name);
// "R" + the smallest free number; "R99999" when every number is taken.
std::string HIST_FreeSectionName(const IniFile& ini);

// The one message that says why the history was left as it was; nothing for Ok.
void HIST_ReportFailure(HistResult result);
