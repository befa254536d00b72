#include "link/replay.h"

#include "core/dialogs.h"
#include "core/event_queue.h"
#include "core/fifo.h"
#include "core/hex_utils.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "link/elm_transport.h"
#include "ui/display.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t MaxDataLength = 1024;
constexpr std::size_t MaxLineLength = MaxDataLength + 64;
constexpr std::size_t MaxBytesSkippedPerTick = 64 * 1024;
constexpr std::size_t MaxSentLines = 64;
constexpr double TickSeconds = 0.010;
constexpr double Rounding = 1e-9;
// How long after its recorded delay a sent line is still waited for. Some never come: the user typed them.
constexpr double SentLinePatience = 0.2;
// The states that a task passes without a request take a tick each, and an event that comes meanwhile is lost.
constexpr double EventSpacing = 0.05;

enum class Kind { Event, Received, Sent };

struct Record {
    double time;
    Kind kind;
    std::string data; // the event's digits, or the adapter's bytes without the key
};

// When a record was played: its stamp, and the ticks since. Ticks, because they stand still during a dialog.
struct Mark {
    double time = 0;
    int ticksSince = 0;

    double SecondsSince() const { return ticksSince * TickSeconds; }
};

struct Replay {
    std::ifstream file;
    // The log of this very run grows while it is played, so the end is fixed when it is opened.
    std::uintmax_t bytesLeft = 0;
    Stopwatch clock;
    std::uint8_t key = 0;
    double lastStamp = 0;
    std::optional<Record> current;
    std::optional<Mark> lastRecord;
    std::optional<Mark> lastEvent;
    std::deque<std::string> sentLines;
    // After a prompt, the adapter says nothing until it is sent a line. Some lines are never recorded (the trouble-code
    // and vehicle-information reads leave their requests out), so it is the program's own sending that lets the next
    // reply play: a reply that came before its request would be lost.
    bool promptPlayed = false;
    bool sentSincePrompt = false;
    bool overflowShown = false;
} replay;

std::uint8_t buffer[1024];
ByteFifo fifo;

double RPL_Elapsed() {
    return static_cast<double>(UTL_StopwatchElapsedUs(replay.clock)) / 1e6 - 1.0;
}

std::string RPL_ReadLine() {
    std::string line;
    while (replay.bytesLeft > 0) {
        const int byte = replay.file.get();
        replay.bytesLeft = replay.file ? replay.bytesLeft - 1 : 0;
        if (!replay.file || byte == '\n')
            break;
        if (byte != '\r' && line.size() < MaxLineLength)
            line += static_cast<char>(byte);
    }
    return line;
}

// Up to the first pair that is not two hexadecimal digits.
std::string DecodeBytes(std::string_view field) {
    const std::string_view digits = field.substr(0, field.find_first_not_of("0123456789ABCDEFabcdef"));
    std::string bytes;
    for (std::size_t i = 0; i + 2 <= digits.size(); i += 2)
        bytes += static_cast<char>(HEX_ToU32(digits.substr(i), 2) - replay.key);
    return bytes;
}

// Each program run that appended to the file has its own key and counts its stamps from zero.
void StartRun(std::string_view keyField) {
    replay.key = static_cast<std::uint8_t>(UTL_StrToInt(keyField).value_or(0));
    if (replay.lastRecord) {
        UTL_StopwatchRestart(replay.clock);
        replay.lastRecord.reset();
        replay.lastEvent.reset();
    }
}

// Nothing for a line that has nothing to play.
std::optional<Record> RPL_ParseRecord(std::string_view line) {
    const std::size_t open = line.find('<');
    const std::size_t comma = line.find(',', open);
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::string_view tag = line.substr(open + 1, comma - open - 1);
    const std::string_view field = line.substr(comma + 1, std::min(line.find('>', comma) - comma - 1, MaxDataLength));
    if (open > 0)
        replay.lastStamp = UTL_AnsiToFloat(line.substr(0, open - 1)).value_or(replay.lastStamp);
    const double time = open > 0 ? replay.lastStamp : 0;

    if (tag == "OM")
        return Record{time, Kind::Event, std::string(field)};
    if (tag == "EY" || tag == "OR")
        return Record{time, tag == "EY" ? Kind::Received : Kind::Sent, DecodeBytes(field)};
    if (tag == "ET")
        StartRun(field);
    return std::nullopt;
}

bool TakeSentLine(const std::string& line) {
    const auto found = std::ranges::find(replay.sentLines, line);
    if (found == replay.sentLines.end())
        return false;
    replay.sentLines.erase(replay.sentLines.begin(), found + 1);
    return true;
}

bool IsDue(const Record& record) {
    if (record.time > RPL_Elapsed() + Rounding)
        return false;
    const auto waitedEnough = [&record] {
        return replay.lastRecord->SecondsSince() >= record.time - replay.lastRecord->time + SentLinePatience;
    };
    if (record.kind == Kind::Sent && !TakeSentLine(record.data) && replay.lastRecord)
        return waitedEnough();
    if (record.kind == Kind::Received && replay.promptPlayed && !replay.sentSincePrompt && replay.lastRecord)
        return waitedEnough();
    if (record.kind == Kind::Event && replay.lastEvent && record.time > replay.lastEvent->time) {
        const double spacing = std::min(record.time - replay.lastEvent->time + TickSeconds, EventSpacing);
        return replay.lastEvent->SecondsSince() + Rounding >= spacing;
    }
    return true;
}

void PlayEvent(const std::string& digits) {
    // The other codes belong to the engine and to the actions; posting one would derail the machines.
    const std::int32_t code = UTL_StrToInt(digits).value_or(0);
    if (code < EV_Reply || code > 128)
        return;
    if (code == EV_Reply || code == EV_Failure)
        ELM_EndReplayedCommand();
    EVQ_Post(static_cast<EventCode>(code));
    if (code >= EV_FirstTab && code <= EV_LastTab)
        SCR_SelectTabReplay(code - EV_FirstTab);
    if (code >= EV_FirstO2Sensor && code <= EV_LastO2Sensor)
        SCR_O2ChoiceSelect(code - EV_FirstO2Sensor);
}

void PlayBytes(const std::string& bytes) {
    replay.promptPlayed = bytes.ends_with('>');
    replay.sentSincePrompt = false;
    for (const char byte : bytes) {
        if (!EVQ_FifoPush(fifo, byte) && !std::exchange(replay.overflowShown, true))
            DLG_ShowOverflow("Error #345, FIFO is full!");
    }
}

void RPL_PlayRecord(const Record& record) {
    replay.lastRecord = Mark{record.time};
    if (record.kind == Kind::Event) {
        replay.lastEvent = replay.lastRecord;
        PlayEvent(record.data);
    } else if (record.kind == Kind::Received) {
        PlayBytes(record.data);
    } else {
        replay.promptPlayed = false; // what follows answers this line
    }
}

} // namespace

bool RPL_Open(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file;
    if (!error)
        file.open(path, std::ios::binary);
    if (!file.is_open())
        return false;
    RPL_Close();
    replay.file = std::move(file);
    replay.bytesLeft = size;
    UTL_StopwatchRestart(replay.clock);
    return true;
}

void RPL_Close() {
    replay = {};
    EVQ_FifoInit(fifo, buffer, sizeof buffer);
}

bool RPL_IsActive() {
    return replay.file.is_open();
}

void RPL_Step() {
    if (!RPL_IsActive())
        return;
    for (std::optional<Mark>* mark : {&replay.lastRecord, &replay.lastEvent}) {
        if (*mark)
            ++(*mark)->ticksSince;
    }

    const std::uintmax_t bytesAtStart = replay.bytesLeft;
    while (!replay.current && replay.bytesLeft > 0 && bytesAtStart - replay.bytesLeft < MaxBytesSkippedPerTick)
        replay.current = RPL_ParseRecord(RPL_ReadLine());

    if (replay.current) {
        if (IsDue(*replay.current))
            RPL_PlayRecord(*std::exchange(replay.current, std::nullopt));
    } else if (replay.bytesLeft == 0) {
        replay.file.close();
        DLG_DisplayMsg("Message", "Replay is over!", DlgStyle::Information, DlgParent::Main);
    }
}

std::int32_t RPL_BytesAvailable() {
    return EVQ_FifoCount(fifo);
}

std::uint8_t RPL_ReadByte() {
    return EVQ_FifoPop(fifo);
}

void RPL_NoteSentLine(std::string_view line) {
    if (replay.sentLines.size() == MaxSentLines)
        replay.sentLines.pop_front();
    replay.sentLines.emplace_back(line);
    replay.sentSincePrompt = true;
}
