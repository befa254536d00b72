/*
 * Keeps the CAN database in memory, fills it from comma-separated text and turns received frames
 * into scaled values for the chart. CANDB_LoadFile passes a file's bytes to CANDB_LoadText, which
 * cuts them into lines and hands the acceptable ones to a Loader, and that writes the records into
 * the shared `db`. A signal is tied to the message stored last, so the order of lines matters.
 * Messages and signals are added to those already present until CANDB_Clear empties the tables.
 * CANDB_FeedFrame looks up the signals selected in `chartSlots`, decodes them with
 * CANDB_SignalValue and calls `sampleSink`.
 */
#include "can/can_database.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/hex_utils.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::size_t MaxTextLength = 31;
// Far more than 20 + 200 + 600 lines need, and little enough to read at once.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
constexpr std::size_t MaxReportedLines = 20;
// Cannot clash with a real index, as these stay below CANDB_MessageCount.
constexpr std::uint32_t NoMessage = 0xFFFFFFFF;

// In each table `valid` marks a used record. Records are not removed one by one, only all together
// by CANDB_Clear, so the used ones stand at the front without gaps and the first with `valid` 0 is
// the next free one.
struct Database {
    std::array<CANDB_EcuRecord, CANDB_EcuCount> ecus;
    std::array<CANDB_MessageRecord, CANDB_MessageCount> messages;
    std::array<CANDB_SignalRecord, CANDB_SignalCount> signals;
    std::uint32_t lastMessage = NoMessage;
} db;

std::array<std::uint32_t, CANDB_ChartSlots> chartSlots{};
CANDB_SampleSink sampleSink;

// Cut to 31 characters, not bytes, so that no character is cut in two.
std::string Text(std::string_view field) {
    // `end` counts bytes and `count` characters. A byte of the form 10xxxxxx continues a UTF-8
    // character, so the inner loop takes it along without counting it: "é" is two bytes but one
    // character.
    std::size_t end = 0;
    for (std::size_t count = 0; end < field.size() && count < MaxTextLength; ++count) {
        ++end;
        while (end < field.size() && (static_cast<unsigned char>(field[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(field.substr(0, end));
}

// Each digit counts, any other character as 0; nothing when the value does not fit `max`.
std::optional<std::uint32_t> Decimal(std::string_view field, std::uint32_t max) {
    std::uint64_t value = 0;
    for (const char c : field) {
        // Testing after each digit keeps `value` within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow however long the field is. An empty field gives 0, and
        // "12a" gives 120.
        value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
        if (value > max)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

struct RealField {
    float value = 0;
    std::uint8_t decimals = 0;
};

// An empty field takes `fallback`; a text that is no finite number, nothing.
std::optional<RealField> Real(std::string_view field, float fallback) {
    if (field.empty())
        return RealField{fallback, 0};
    const auto value = UTL_StrToFloat(field);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // The digits after the point are kept so that a value can be shown as precisely as the file
    // writes it: "0.25" has length 4 and its point at 1, so 4 - 1 - 1 = 2 decimals.
    const std::size_t point = field.find('.');
    const std::size_t decimals = point == std::string_view::npos ? 0 : field.size() - point - 1;
    return RealField{*value, static_cast<std::uint8_t>(std::min<std::size_t>(decimals, 255))};
}

// Parses the lines of one text and collects what was refused. At must be called before Line or
// Refuse, as the problem texts take their number from it. The fields it stores are copied into the
// records, so a line need not outlive the call.
class Loader {
public:
    std::vector<std::string> problems;

    void At(std::size_t number) { lineNumber = number; }

    void Line(std::string_view line) {
        switch (CANDB_LineKind(CANDB_Field(line, 1))) {
        case 0:
            EcuLine(line);
            break;
        case 1:
            MessageLine(line);
            break;
        case 2:
            SignalLine(line);
            break;
        default:
            break;
        }
    }

    void Refuse(const std::string& why) { problems.push_back("Line " + std::to_string(lineNumber) + ": " + why); }

    // A refused message line takes its signals with it: they must not join the message before it.
    void ForgetMessageOf(std::string_view line) {
        if (CANDB_LineKind(CANDB_Field(line, 1)) == 1) {
            db.lastMessage = NoMessage;
            messageRefused = true;
        }
    }

private:
    std::size_t lineNumber = 0;
    bool messageRefused = false;

    void EcuLine(std::string_view line) {
        // Each name follows a comma, so the commas give the number of names, and name i is field i
        // + 2: "EL_,ENGINE,ABS" has two, in fields 2 and 3.
        const std::size_t names = static_cast<std::size_t>(std::ranges::count(line, ','));
        if (names > CANDB_EcuCount) {
            Refuse(TR_GetText(678)); // "Maximum number of ECU reached!"
            return;
        }
        for (std::size_t i = 0; i < names; ++i)
            db.ecus[i] = {Text(CANDB_Field(line, static_cast<std::uint32_t>(i + 2))), 1, CANDB_NoNode};
    }

    void MessageLine(std::string_view line) {
        // Done before any check, so that each early return below leaves no current message. Only a
        // line that is stored in full sets `lastMessage` again.
        ForgetMessageOf(line);
        const auto free = std::ranges::find(db.messages, 0, &CANDB_MessageRecord::valid);
        if (free == db.messages.end()) {
            Refuse(TR_GetText(679)); // "Maximum number of Message reached!"
            return;
        }
        // Both numbers are checked before the record is touched, so a refused line leaves the slot
        // free. As an example, 2147485672 is 0x800007E8, the 29-bit identifier 0x7E8, while
        // 600000000 has no mark, exceeds 0x1FFFFFFF and is refused.
        const auto identifier = Decimal(CANDB_Field(line, 2), 0xFFFFFFFF);
        const auto period = Decimal(CANDB_Field(line, 5), 0xFFFF);
        if (!identifier || !period) {
            Refuse("number too large");
            return;
        }
        // A 29-bit identifier carries bit 31; no identifier uses bits 29 and 30.
        if ((*identifier & CANDB_Extended ? *identifier & ~CANDB_Extended : *identifier) > 0x1FFFFFFF) {
            Refuse("identifier out of range");
            return;
        }
        const std::string_view length = CANDB_Field(line, 4);
        CANDB_MessageRecord& message = *free;
        message.identifier = *identifier;
        message.name = Text(CANDB_Field(line, 3));
        // Only the first character is read; an empty field or one that does not begin with a digit
        // stores 0.
        message.length = !length.empty() && length[0] >= '0' && length[0] <= '9' ? length[0] - '0' : 0;
        message.period = static_cast<std::uint16_t>(*period);
        message.ecu = Text(CANDB_Field(line, 6));
        message.valid = 1;
        message.node = CANDB_NoNode;
        db.lastMessage = static_cast<std::uint32_t>(free - db.messages.begin());
        messageRefused = false;
        // Looks for the sender among the ECUs stored so far, so the EL_ line has to come before
        // the messages that name them. Without a match, the index is that of the first unused ECU
        // record, or CANDB_EcuCount when all are used.
        std::size_t e = 0;
        while (e < CANDB_EcuCount && db.ecus[e].valid == 1 && db.ecus[e].name != message.ecu)
            ++e;
        message.ecuIndex = static_cast<std::uint8_t>(e);
    }

    void SignalLine(std::string_view line) {
        const auto free = std::ranges::find(db.signals, 0, &CANDB_SignalRecord::valid);
        if (free == db.signals.end()) {
            Refuse(TR_GetText(680)); // "Maximum number of signals reached!"
            return;
        }
        if (db.lastMessage == NoMessage) {
            Refuse(messageRefused ? "signal of a refused message" : "signal before any message");
            return;
        }
        const auto start = Decimal(CANDB_Field(line, 3), 0xFF);
        const auto length = Decimal(CANDB_Field(line, 4), 0xFF);
        // A signal may end exactly at the last bit: start 56 with length 8 makes 64 and is
        // accepted, start 57 makes 65 and is refused. CANDB_SignalValue needs these limits for its
        // shift.
        if (!start || !length || *length == 0 || *start + *length > 64) {
            Refuse("signal outside the 64 bits of a frame");
            return;
        }
        const auto factor = Real(CANDB_Field(line, 5), 1);
        const auto offset = Real(CANDB_Field(line, 6), 0);
        const auto minimum = Real(CANDB_Field(line, 7), 0);
        const auto maximum = Real(CANDB_Field(line, 8), 0);
        if (!factor || !offset || !minimum || !maximum) {
            Refuse("not a number");
            return;
        }
        // From here on nothing can be refused, so a record is either filled completely or left
        // free.
        CANDB_SignalRecord& signal = *free;
        signal.name = Text(CANDB_Field(line, 2));
        signal.start = static_cast<std::uint8_t>(*start);
        signal.length = static_cast<std::uint8_t>(*length);
        signal.factor = factor->value;
        signal.factorDecimals = factor->decimals;
        signal.offset = offset->value;
        signal.offsetDecimals = offset->decimals;
        signal.minimum = minimum->value;
        signal.minimumDecimals = minimum->decimals;
        signal.maximum = maximum->value;
        signal.maximumDecimals = maximum->decimals;
        signal.unit = Text(CANDB_Field(line, 9));
        signal.destination = Text(CANDB_Field(line, 10));
        signal.messageIndex = static_cast<std::uint16_t>(db.lastMessage);
        signal.valid = 1;
        signal.node = CANDB_NoNode;
    }
};

// Shows one message for the whole text instead of one a line. With 25 problems the user sees the
// first 20 and "... (5 more)", while the caller still gets the full list.
void Report(const std::string& name, const std::vector<std::string>& problems) {
    if (problems.empty())
        return;
    std::string text = name + ":";
    for (std::size_t i = 0; i < problems.size() && i < MaxReportedLines; ++i)
        text += "\r\n" + problems[i];
    if (problems.size() > MaxReportedLines)
        text += "\r\n... (" + std::to_string(problems.size() - MaxReportedLines) + " more)";
    DLG_ShowMessage(text);
}

} // namespace

void CANDB_Init() {
    CANDB_Clear();
    chartSlots.fill(0);
    // Once: a user who removes the example keeps it removed.
    const std::string folder = CANDB_ExampleFolder();
    // The folder itself is the sign that the example was already offered, so the copy is tried
    // only when the folder was missing and could be created.
    if (!SYS_FileExists(folder) && QDir().mkpath(ToQt(folder)))
        SYS_CopyFile(UTL_PathJoin(SYS_GetAppFolder(), "can/Example.dbc"), UTL_PathJoin(folder, "Example.dbc"));
}

std::string CANDB_ExampleFolder() {
    return UTL_PathJoin(SYS_GetDataFolder(), "can");
}

// Also forgets the tree nodes and the current message. The chart slots and the sink are kept; a
// slot that now points to an unused record is skipped by CANDB_FeedFrame.
void CANDB_Clear() {
    db = {};
}

std::vector<std::string> CANDB_LoadFile(const std::string& path) {
    QFile file(ToQt(path));
    if (!file.open(QIODevice::ReadOnly)) {
        DLG_ShowMessage(TR_GetText(674)); // "Open file failed"
        return {TR_GetText(674)};
    }
    const QByteArray bytes = file.read(MaxFileSize);
    const std::string name = UTL_SplitAtLast(path, "/", 1);
    std::vector<std::string> problems = CANDB_LoadText(std::string_view(bytes.constData(), bytes.size()), name);
    // CANDB_LoadText has already shown its own problems, so only the new one is reported here. A
    // line cut by the size limit has no line feed and is therefore not stored in part.
    if (!file.atEnd()) {
        problems.push_back("the file is larger than 16 MB: the rest was not read");
        Report(name, {problems.back()});
    }
    return problems;
}

std::vector<std::string> CANDB_LoadText(std::string_view bytes, const std::string& name) {
    // Each file begins without a message, so that its first signals cannot join another file's last message.
    db.lastMessage = NoMessage;
    Loader loader;
    std::string line;
    bool tooLong = false;
    std::size_t number = 1;
    for (const char c : bytes) {
        if (c == '\n') {
            // Removed before the length is tested, so that a line of 1023 characters passes with
            // either line ending.
            if (line.ends_with('\r'))
                line.pop_back();
            tooLong = tooLong || line.size() > CANDB_MaxLineLength;
            const std::size_t fields = static_cast<std::size_t>(std::ranges::count(line, ',')) + 1;
            loader.At(number);
            // The field limit spares lines with an unknown keyword, which are skipped anyway, but
            // the length limit applies to them too. The keyword can still be read from an overlong
            // line, because its beginning was kept.
            if (tooLong || (fields > CANDB_MaxFields && CANDB_LineKind(CANDB_Field(line, 1)) != 3)) {
                loader.Refuse(tooLong ? "longer than 1023 characters" : "more than 29 fields");
                loader.ForgetMessageOf(line);
            } else
                loader.Line(PLT_DecodeText(line));
            line.clear();
            tooLong = false;
            ++number;
        } else if (line.size() < CANDB_MaxLineLength + 1) { // one more, for a carriage return
            line += c;
        } else {
            tooLong = true;
        }
    }
    // A last line without its line feed is not read.
    Report(name, loader.problems);
    return loader.problems;
}

// Drops n - 1 fields from the front and returns what stands before the next comma: for
// "SG_,Speed,24" and n = 3 that is "24". The result points into `line` and is valid only as long
// as its text.
std::string_view CANDB_Field(std::string_view line, std::uint32_t n) {
    for (std::uint32_t i = 1; i < n; ++i) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return {};
        line.remove_prefix(comma + 1);
    }
    return line.substr(0, line.find(','));
}

std::uint8_t CANDB_LineKind(std::string_view keyword) {
    return keyword == "EL_" ? 0 : keyword == "MS_" ? 1 : keyword == "SG_" ? 2 : 3;
}

// An index past the end gives the last record instead of reading outside the table; the two
// functions below do the same. The reference is to the live table, so a later clear or load
// changes what it shows.
const CANDB_EcuRecord& CANDB_Ecu(std::size_t index) {
    return db.ecus[std::min(index, CANDB_EcuCount - 1)];
}

const CANDB_MessageRecord& CANDB_Message(std::size_t index) {
    return db.messages[std::min(index, CANDB_MessageCount - 1)];
}

const CANDB_SignalRecord& CANDB_Signal(std::size_t index) {
    return db.signals[std::min(index, CANDB_SignalCount - 1)];
}

void CANDB_SetEcuNode(std::size_t index, std::uint32_t node) {
    if (index < CANDB_EcuCount)
        db.ecus[index].node = node;
}

void CANDB_SetMessageNode(std::size_t index, std::uint32_t node) {
    if (index < CANDB_MessageCount)
        db.messages[index].node = node;
}

void CANDB_SetSignalNode(std::size_t index, std::uint32_t node) {
    if (index < CANDB_SignalCount)
        db.signals[index].node = node;
}

// Any `kind` other than 0 and 1 counts the signals.
std::size_t CANDB_ValidCount(std::uint8_t kind) {
    const auto count = [](const auto& table) {
        return static_cast<std::size_t>(std::ranges::count_if(table, [](const auto& r) { return r.valid == 1; }));
    };
    return kind == 0 ? count(db.ecus) : kind == 1 ? count(db.messages) : count(db.signals);
}

std::string CANDB_IdText(std::uint32_t identifier) {
    return identifier & CANDB_Extended ? HEX_FromU32(identifier & ~CANDB_Extended, 8) : HEX_FromU32(identifier, 3);
}

std::string CANDB_MessageText(std::size_t message) {
    const CANDB_MessageRecord& record = CANDB_Message(message);
    return record.name + " (0x" + CANDB_IdText(record.identifier) + ")";
}

CANDB_Value CANDB_SignalValue(std::size_t signal, const std::array<std::uint8_t, 8>& data) {
    const CANDB_SignalRecord& record = CANDB_Signal(signal);
    // The loader keeps 1 <= length and start + length <= 64; anything else reads as 0.
    if (record.length == 0 || record.start + record.length > 64)
        return {static_cast<float>(record.offset), record.factorDecimals};
    // With data byte 0 in the top bits, the signal is moved down to bit 0 and the bits before it
    // are masked off. For start 8, length 4 and data 00 A5 followed by zeros, the shift is 52, v
    // >> 52 is 0x00A and the mask 0xF leaves 10.
    const std::uint64_t v = UTL_GetBE64(data);
    const unsigned shift = 64u - record.start - record.length;
    // Shifting a 64-bit value by 64 is undefined in C++, so the full-width signal gets its mask
    // separately.
    const std::uint64_t mask = record.length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << record.length) - 1;
    const std::uint64_t raw = (v >> shift) & mask;
    const double value = static_cast<double>(raw) * record.factor + record.offset;
    return {static_cast<float>(value), record.factorDecimals};
}

void CANDB_SetChartSignals(const std::array<std::uint32_t, CANDB_ChartSlots>& values) {
    chartSlots = values;
}

// An empty slot holds 0, and 0 - 1 wraps to 0xFFFFFFFF, the same answer as for a slot out of
// range.
std::uint32_t CANDB_ChartSignal(std::uint32_t slot) {
    return slot < CANDB_ChartSlots ? chartSlots[slot] - 1 : 0xFFFFFFFF;
}

void CANDB_SetSampleSink(CANDB_SampleSink sink) {
    sampleSink = std::move(sink);
}

void CANDB_FeedFrame(const CAN_FrameRecord& frame) {
    if (!sampleSink)
        return;
    const bool wideBus = CAN_Is29Bit();
    for (std::uint32_t slot = 0; slot < CANDB_ChartSlots; ++slot) {
        // CANDB_SetChartSignals stores its values unchecked, so they are checked here before they
        // index the table.
        if (chartSlots[slot] == 0 || chartSlots[slot] > CANDB_SignalCount)
            continue;
        const std::size_t signal = chartSlots[slot] - 1;
        const CANDB_SignalRecord& record = db.signals[signal];
        if (record.valid != 1 || record.messageIndex >= CANDB_MessageCount)
            continue;
        const std::uint32_t identifier = db.messages[record.messageIndex].identifier;
        // A message marked extended is a 29-bit identifier, which frames carry without the mark, and is looked for on
        // a 29-bit bus only. An unmarked one is matched by its value on either bus: many files give a 29-bit
        // identifier without the mark, and nothing else tells the two apart.
        const bool extended = (identifier & CANDB_Extended) != 0;
        if ((extended && !wideBus) || (identifier & ~CANDB_Extended) != frame.identifier)
            continue;
        // There is no break after a match: one frame can feed several slots, and a signal chosen
        // in two slots gives a sample for each.
        const CANDB_Value value = CANDB_SignalValue(signal, frame.data);
        sampleSink(slot, frame.time, value.value, value.decimals);
    }
}
