/*
 * Writes records to the log file and keeps a running checksum of them. Plain records and traced
 * bytes go through LOG_Write, which checks the category switches; event codes and unexpected
 * values go straight to the stamped writer. Both ways feed the checksum, which counts only between
 * LOG_Start and LOG_StopChecksum. LOG_Open puts the whole session back to its defaults, so
 * category changes and LOG_Start have to come after it.
 */
#include "core/session_log.h"

#include "core/environment.h"
#include "core/hex_utils.h"
#include "core/logger_file.h"
#include "core/text_utils.h"

#include <array>

namespace {

constexpr std::size_t MaxTracedBytes = 512;
constexpr std::uint16_t UnloggedHeader = 0x0DDD;

struct SessionLog {
    CLoggerFile writer;
    std::string path;
    bool active = false;
    std::array<bool, 5> categories{true, true, true, true, false};
    std::uint8_t key = 0;
    std::uint32_t checksum = 0;
    bool checksumRunning = false;
} session;

bool& Switch(LogCategory category) {
    return session.categories[static_cast<std::size_t>(category)];
}

bool IsOn(LogCategory category) {
    return Switch(category) || Switch(LogCategory::Everything);
}

std::string RecordText(std::string_view tag, const std::vector<std::string>& fields) {
    std::string text = std::string("<").append(tag);
    for (const std::string& field : fields)
        text.append(",").append(field);
    return text.append(">\r\n");
}

void WriteStamped(const std::string& record) {
    session.writer.WriteTimed(record);
    LOG_AddChecksum(record);
}

} // namespace

void LOG_Reset() {
    session = {};
}

bool LOG_IsActive() {
    return session.active;
}

bool LOG_Open(bool simulated) {
    LOG_Reset();
    session.active = true;
    session.path = UTL_PathJoin(SYS_GetLogFolder(), "log_" + (simulated ? "demo" : SYS_NowFileStamp()) + ".txt");
    return session.writer.Open(session.path, true, true);
}

void LOG_Start() {
    // Started ahead of the key's record so that this record is counted too. The sum itself is
    // zeroed by LOG_Reset, not here.
    session.checksumRunning = true;
    session.key = static_cast<std::uint8_t>(1 + UTL_Random(255));
    LOG_Record("ET", {std::to_string(session.key)});
}

void LOG_Close() {
    // The active flag stays set, so LOG_IsActive still answers true after the log is closed.
    session.writer.Close();
    session.path.clear();
}

std::string LOG_GetFileName() {
    return session.path;
}

void LOG_EnableCategory(LogCategory category) {
    Switch(category) = true;
}

void LOG_DisableCategory(LogCategory category) {
    Switch(category) = false;
}

void LOG_Write(LogCategory kind, std::string_view text) {
    if (!IsOn(kind))
        return;
    if (kind == LogCategory::Plain)
        session.writer.Write(text);
    else
        session.writer.WriteTimed(RecordText(kind == LogCategory::Received ? "EY" : "OR", {std::string(text)}));
    // Only the caller's text is counted: for traced bytes that is the hex digits, without the tag,
    // the brackets or the time.
    LOG_AddChecksum(text);
}

void LOG_Record(std::string_view tag, const std::vector<std::string>& fields) {
    LOG_Write(LogCategory::Plain, RecordText(tag, fields));
}

void LOG_TraceBytes(std::string_view text, bool received) {
    const LogCategory kind = received ? LogCategory::Received : LogCategory::Sent;
    if (!IsOn(kind))
        return;
    std::string digits;
    // With no zero byte, find gives npos and the limit is 512. The sum with the key keeps its low
    // eight bits: with key 17, '>' (0x3E) becomes 4F and 0xF8 becomes 09.
    for (const char byte : text.substr(0, std::min(text.find('\0'), MaxTracedBytes)))
        digits += HEX_ByteToChars(static_cast<std::uint8_t>(byte + session.key));
    LOG_Write(kind, digits);
}

void LOG_Event(std::uint16_t header, std::uint8_t service, std::string_view data) {
    if (header != UnloggedHeader)
        LOG_Record("JF", {std::to_string(header), std::to_string(service), std::string(data)});
}

void LOG_WriteValues(std::int32_t place, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    using std::to_string;
    WriteStamped(RecordText("XX", {to_string(place), to_string(a), to_string(b), to_string(c), to_string(d)}));
}

void LOG_EventCode(EventCode code) {
    if (code >= EV_Reply && session.writer.IsOpen() && IsOn(LogCategory::Events))
        WriteStamped(RecordText("OM", {std::to_string(code)}));
}

void LOG_AddChecksum(std::string_view text) {
    // Each text starts from the same seed and its result is added modulo 2^32, so a record has to
    // be passed whole; in two calls it would count as two.
    if (session.checksumRunning)
        session.checksum += CRC_Update(text, LOG_ChecksumSeed);
}

void LOG_StopChecksum() {
    session.checksumRunning = false;
}

std::uint32_t LOG_GetChecksum() {
    return session.checksum;
}
