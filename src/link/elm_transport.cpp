#include "link/elm_transport.h"

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "link/elm_commands.h"
#include "link/elm_records.h"
#include "link/multiplexer.h"
#include "link/obd_link.h"
#include "ui/display.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t MAX_LINE_ALLOWED = 50;
constexpr std::size_t MaxLineLength = 1024;
constexpr std::size_t MaxSentLength = 512;
constexpr std::size_t MaxKeepAliveLength = 18;
constexpr std::uint32_t BufferFullGraceMs = 3000;
constexpr std::uint8_t DefaultPriority = 0x18;
// An adapter that has sent nothing at all for this long while commands waited has gone (out of range, hung).
constexpr std::uint32_t SilenceLimitMs = 5000;
// A unit that answers "7F xx 78" may take this long for each further answer (P2* of ISO 15765-4 and ISO 14230)...
constexpr std::uint32_t PendingWaitMs = 5000;
// ...but a request waits no longer than this in all, whatever the unit keeps saying.
constexpr std::uint32_t PendingBoundMs = 30'000;
// A longer gap between two polls is the program's own pause (a window that held the scheduler), not the adapter's.
constexpr std::uint32_t MaxCountedGapMs = 250;
// The "XX" record of a reply that answered another request than the one waited for.
constexpr std::int32_t DroppedReplyLogPlace = 20;

enum class HeadersMode { NotSet, Shown, Hidden };

struct RequestBytes {
    std::uint8_t service = OBD_None;
    std::uint8_t pid = OBD_None;
    std::uint8_t frame = OBD_None;
};

struct Command {
    ElmCommand id = CMD_None;
    std::string line{};
    ReplyCallback callback{};
    std::optional<RequestBytes> request{};
    std::vector<std::uint8_t> asked{}; // all the bytes of a vehicle request, service first
    bool probe = false;                // sent by the transport itself, to learn whether the adapter is still there
};

// What one connection knows.
struct Session {
    Command current;
    std::optional<Command> parked;
    std::optional<Command> unanswered; // timed out without a byte; it ends once the probe has had an answer
    bool probeUnanswered = false;      // nor did the probe get one: the adapter has gone
    bool resent = false;
    bool pendingSeen = false;        // a "7F xx 78" of this request since its last prompt
    std::uint32_t requestSentMs = 0; // when the command went out, for the bound on its waits
    bool rawTextTimedOut = false;
    TMR_Timer timer;
    std::uint32_t lastCommandMs = 0;

    ObdProtocol protocol = 0;
    AdapterType adapter = AdapterType::Unknown;
    std::uint8_t extendedAddress = 0;
    std::string header;
    std::uint8_t priority = DefaultPriority;
    std::string banner;
    std::uint32_t keepAlivePeriodMs = 0;
    std::string keepAliveLine;

    std::string line;
    std::uint8_t lastByte = 0;
    StringList lines;
    RequestBytes lastRequest;
    std::vector<EcuResponse> records;

    std::uint32_t silentMs = 0; // while commands waited, since the adapter last sent a byte
    std::uint32_t lastPollMs = 0;
    bool silenceCounted = false; // by the last poll
} session;

TransportState state = TransportState::Closed;
bool polling = false; // a window that the poll opens must not read under it
HeadersMode headersMode = HeadersMode::NotSet;
std::string rawText;
MonitorCallback monitorCallback;
ObdProtocol monitorProtocol = 0;
bool silenceWatched = false;

// Sending

// Only printable ASCII and line ends reach the adapter, whatever was typed.
void ELM_WriteText(std::string_view text) {
    std::string line(text.substr(0, MaxSentLength));
    std::erase_if(line, [](unsigned char c) { return (c < ' ' && c != '\r' && c != '\n') || c > '~'; });
    if (text.ends_with('\r') && !line.ends_with('\r'))
        line += '\r';
    LINK_WriteLine(line);
}

// As the adapter's echo of it would read.
std::string ELM_CommandEchoText() {
    std::string text = session.current.line;
    std::erase_if(text, [](char c) { return c == ' ' || c == '\r'; });
    return text;
}

std::string ELM_FormatRequest(const RequestBytes& request) {
    std::string text = HEX_ByteToChars(request.service);
    if (request.pid != OBD_None) {
        text += HEX_ByteToChars(request.pid);
        if (request.frame != OBD_None)
            text += HEX_ByteToChars(request.frame);
    }
    return text;
}

void ELM_BeginCommand() {
    TMR_Start(ELM_CommandEntry(session.current.id).timeoutMs, session.timer);
    state = TransportState::CommandSent;
    session.resent = false;
    session.pendingSeen = false;
    session.lastCommandMs = TMR_NowMs();
    session.lines.clear(); // what a command that timed out left behind is no part of this reply
    if (session.current.id != CMD_KeepAlive && session.current.id != CMD_RawText)
        session.records.clear();
}

void ELM_EndCommand() {
    TMR_Stop(session.timer);
    state = TransportState::Idle;
    session.lastCommandMs = TMR_NowMs();
    // A console line stays current, so that whatever else the adapter says reaches the console too.
    if (session.current.id != CMD_RawText)
        session.current = {};
}

std::string ArgumentOf(const Command& command) {
    return UTL_Trim(HEX_Slice(command.line, ELM_CommandEntry(command.id).text.size()));
}

// Noted when the command goes out, since its reply may be lost.
void NoteChangedSettings(const Command& command) {
    const ElmCommand id = command.id;
    const bool resets = id == CMD_ATZ || id == CMD_ATWS || id == CMD_ATD;
    if (resets)
        session.priority = DefaultPriority;
    if (resets || id == CMD_ATSH || id == CMD_ATSH11 || id == CMD_RawText)
        session.header.clear();
    if (id == CMD_ATCEA || id == CMD_ATCEAOff)
        session.extendedAddress = HEX_ToByte(ArgumentOf(command));
}

void Transmit(Command command) {
    ELM_WriteText(command.line);
    if (command.id == CMD_StopNoWait)
        return;
    NoteChangedSettings(command);
    if (command.request)
        session.lastRequest = *command.request;
    if (command.id == CMD_RawText)
        session.rawTextTimedOut = false;

    session.current = std::move(command);
    session.requestSentMs = TMR_NowMs();
    const bool monitoring = session.current.id == CMD_ATMA ||
                            (session.current.id == CMD_RawText && UTL_UpperCase(ELM_CommandEchoText()) == "ATMA");
    if (!monitoring)
        ELM_BeginCommand();
}

SendResult ELM_ParkRequest(Command command) {
    if (session.current.id != CMD_KeepAlive || session.parked)
        return SendResult::Busy;
    session.parked = std::move(command);
    return SendResult::Sent;
}

void ELM_SendParked() {
    ELM_EndCommand();
    if (session.parked)
        Transmit(*std::exchange(session.parked, std::nullopt));
}

SendResult Send(Command command) {
    if (state == TransportState::Closed)
        OBD_PostLinkEvent(EV_Failure);
    if (state != TransportState::Idle)
        return ELM_ParkRequest(std::move(command));
    Transmit(std::move(command));
    return SendResult::Sent;
}

// The whole bytes of a request line, up to its first character that is no hexadecimal digit.
std::vector<std::uint8_t> BytesOf(std::string_view line) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at + 2 <= line.size() && UTL_IsHexText(line.substr(at, 2)); at += 2)
        bytes.push_back(HEX_ToByte(line, at));
    return bytes;
}

SendResult SendFromTable(std::uint32_t id, SentBy way, std::string_view argument, ReplyCallback callback) {
    const ElmCommandEntry& entry = ELM_CommandEntry(id);
    const auto line = ELM_CommandLine(entry, argument);
    if (entry.sentBy != way || !line)
        return SendResult::NotSendable;
    Command command{entry.id, *line, std::move(callback)};
    if (entry.completion == Completion::Records) {
        command.request = RequestBytes{HEX_ToByte(*line)};
        command.asked = BytesOf(UTL_UpperCase(*line));
    }
    return Send(std::move(command));
}

void KeepAlive() {
    const bool quiet =
        state == TransportState::Idle && (session.current.id == CMD_None || session.current.id == CMD_RawText);
    if (quiet && session.keepAlivePeriodMs != 0 && TMR_NowMs() - session.lastCommandMs > session.keepAlivePeriodMs)
        Transmit({CMD_KeepAlive, session.keepAliveLine});
}

// Receiving

bool PostsItsEnd(ElmCommand id) {
    return id != CMD_KeepAlive && id != CMD_RawText;
}

void Complete(const std::string& line) {
    const ReplyCallback callback = std::move(session.current.callback);
    const bool callbackPosts = callback && session.current.id == CMD_ATDPN;
    ELM_EndCommand();
    if (callback)
        callback(line);
    if (!callbackPosts)
        OBD_PostLinkEvent(EV_Reply);
}

// The command's own end by its time-out: the task takes its failure and goes on its way.
void EndByTimeout(Command command) {
    session.rawTextTimedOut = command.id == CMD_RawText;
    ELM_EndCommand();
    if (command.id == CMD_RawText)
        session.current = std::move(command); // what the adapter says later still reaches the console
    OBD_PostLinkEvent(EV_Failure);
}

// A protocol search may be quiet for all its time: the connection's way after it (ATPC, the other protocols) comes
// first, and the command after it is the check.
bool IsProtocolSearch(ElmCommand id) {
    return id == CMD_SearchProtocol || id == CMD_ProbeAnswer;
}

// An ELM327 answers every command within its own time-out, if only with NO DATA. Not a byte by the program's: the
// adapter may be gone. Before anything else is sent, a command that any adapter answers at once tells.
void ProbeAdapter() {
    session.unanswered = std::exchange(session.current, {});
    Command probe{CMD_ATI, std::string(ELM_CommandEntry(CMD_ATI).text) + '\r'};
    probe.probe = true;
    Transmit(std::move(probe));
}

// Whatever the probe got, its own time-out ends it: a late answer to the command before it, and its own, are both
// taken here rather than by the next command.
void EndProbe() {
    if (state == TransportState::CommandSent) {
        session.probeUnanswered = true; // left waiting: the link ends it
        return;
    }
    std::optional<Command> command = std::exchange(session.unanswered, std::nullopt);
    EndByTimeout(command ? std::move(*command) : Command{});
}

void CheckTimeout() {
    // A replay runs at its own pace and brings the recorded time-outs with it.
    if (!TMR_Expired(session.timer) || (LINK_IsReplaying() && PostsItsEnd(session.current.id)))
        return;
    if (session.current.id == CMD_KeepAlive) {
        ELM_SendParked();
        return;
    }
    if (session.current.probe) {
        EndProbe();
        return;
    }
    const bool noByte = state == TransportState::CommandSent;
    if (noByte && silenceWatched && !IsProtocolSearch(session.current.id)) {
        ProbeAdapter();
        return;
    }
    if (IsProtocolSearch(session.current.id))
        session.silentMs = 0;
    EndByTimeout(std::exchange(session.current, {}));
}

// Tells the user about the adapter's error words. False when the line is to be dropped.
bool ELM_CheckErrorWords(std::string& line) {
    bool keep = !UTL_Contains(line, "?");
    const auto report = [&](bool found, const auto& message) {
        if (found) {
            keep = false;
            OBD_ShowAdapterError(message());
        }
        return found;
    };
    const auto has = [&](std::string_view word) { return UTL_Contains(line, word); };
    const auto text = [](std::int32_t id) { return [id] { return TR_GetText(id); }; };

    report(has("ACTALERT"), [] { return "Error : ACT ALERT"; });
    if (report(has("BUFFERFULL"), text(183)) && session.timer.armed)
        TMR_Start(BufferFullGraceMs, session.timer);
    report(has("BUSBUSY"), text(184));
    report(has("BUSERROR"), text(185));
    report(has("CANERROR"), text(189));
    report(line.starts_with("DATAERROR") || has("<DATAERROR"), text(186));
    report(has("ERR"), [&] { return "Error : " + line; });
    report(has("FBERROR"), text(187));
    report(has("LPALERT"), [] { return "Error : LP ALERT"; });
    report(has("LVRESET"), text(190));
    if (report(has("<RXERROR"), text(188))) {
        keep = true;
        line = UTL_ReplaceAllAnsi(line, "<RXERROR", "");
    }
    const ElmCommand id = session.current.id;
    report(has(session.banner) && id != CMD_ATZ && id != CMD_ATWS && id != CMD_ATI, text(191)); // it has reset itself
    return keep;
}

void ELM_IdentifyAdapter(const std::string& banner) {
    using enum AdapterType;
    session.adapter = UTL_Contains(banner, "ELM320")   ? Elm320
                      : UTL_Contains(banner, "ELM322") ? Elm322
                      : UTL_Contains(banner, "ELM323") ? Elm323
                      : UTL_Contains(banner, "ELM327") ? Elm327
                                                       : Unknown;
}

bool AcceptBanner(const std::string& line) {
    if (UTL_Contains(line, "ELM"))
        ELM_IdentifyAdapter(line);
    else if (!UTL_Contains(line, "OBD"))
        return false;
    session.banner = line;
    session.extendedAddress = 0;
    return true;
}

// An unlikely reading is asked for once more, within the same time-out; the second one stands.
bool AcceptVoltage(const std::string& line) {
    if (!UTL_Contains(line, "V"))
        return false;
    const double volts = UTL_AnsiToFloat(UTL_RemoveAll(line, "V")).value_or(0);
    if ((volts > 9.0 && volts < 16.0) || std::exchange(session.resent, true))
        return true;
    ELM_WriteText(session.current.line);
    return false;
}

void ELM_SetProtocolFromDpn(char digit) {
    session.protocol = digit >= '1' && digit <= '9' ? digit - '0' : 5;
}

// "6", or "A6" when the adapter found the protocol by itself. The line is cut down to that character. Any longer
// line is no protocol number: a clone's "NO DATA" holds an "A" too, and would read as protocol 5.
bool AcceptProtocolNumber(std::string& line) {
    if (line.size() > 2 || (line.size() == 2 && line[0] != 'A'))
        return false;
    if (line.starts_with('A'))
        line = std::string(HEX_Slice(line, 1, 1));
    ELM_SetProtocolFromDpn(line[0]);
    return true;
}

bool AcceptOk(const std::string& line) {
    if (line != "OK")
        return false;
    const ElmCommand id = session.current.id;
    if (id == CMD_ATH1 || id == CMD_ATH0)
        headersMode = id == CMD_ATH1 ? HeadersMode::Shown : HeadersMode::Hidden;
    else if (id == CMD_ATSH || id == CMD_ATSH11)
        session.header = ArgumentOf(session.current);
    else if (id == CMD_ATCP)
        session.priority = HEX_ToByte(ArgumentOf(session.current));
    return true;
}

// Whether the line completes the current adapter command.
bool ELM_HandleAtReply(std::string& line) {
    switch (ELM_CommandEntry(session.current.id).completion) {
    case Completion::Ok:
        return AcceptOk(line);
    case Completion::ContainsOk:
        return UTL_Contains(line, "OK");
    case Completion::AnyLine:
        return true;
    case Completion::Banner:
        return AcceptBanner(line);
    case Completion::Voltage:
        return AcceptVoltage(line);
    case Completion::ProtocolNumber:
        return AcceptProtocolNumber(line);
    case Completion::SearchAnswer:
        return UTL_Contains(line, "4100");
    default:
        return false;
    }
}

// How many of the request's bytes after the service a positive reply repeats and that tell one request from another:
// the PID, test, monitor or information type, and for freeze frames the frame's number. The oxygen sensor of service
// 05 is not among them: some units answer every sensor with the first one's number. 03, 07, 0A and the makes' own
// services are told apart by their service alone.
std::size_t EchoedBytes(std::uint8_t service) {
    switch (service) {
    case 0x01:
    case 0x05:
    case 0x06:
    case 0x08:
    case 0x09:
        return 1;
    case 0x02:
        return 2;
    default:
        return 0;
    }
}

// Whether the record may be taken for the request that was sent, and not for one that timed out before it: the
// service's positive reply with the request's own PID (and frame), or a refusal of the service. The adapter's own
// words and the request's own bytes seen back hold no answer, and the task takes them as such.
bool AnswersRequest(const ReplyRecord& record, const std::vector<std::uint8_t>& asked) {
    if (record.adapterWords || asked.empty() || record.response.service == asked.front())
        return true;
    const std::uint8_t service = asked.front();
    const std::string_view lead = record.lead;
    const auto byteAt = [&](std::size_t index) -> std::optional<std::uint8_t> {
        if (lead.size() < 2 * index + 2)
            return std::nullopt;
        return HEX_ToByte(lead, 2 * index);
    };
    if (byteAt(0) == OBD_NegativeReply)
        return byteAt(1) == service;
    if (byteAt(0) != static_cast<std::uint8_t>(service + OBD_PositiveReply))
        return false;
    if (service == 0x01 && asked.size() > 2) // several PIDs: the answer begins with one of them
        return byteAt(1) && std::ranges::find(asked.begin() + 1, asked.end(), *byteAt(1)) != asked.end();
    const std::size_t echoed = std::min(EchoedBytes(service), asked.size() - 1);
    for (std::size_t i = 1; i <= echoed; ++i) {
        if (byteAt(i) != asked[i])
            return false;
    }
    return true;
}

// How the adapter's lines are laid out now.
ReplyFormat CurrentReplyFormat() {
    return {session.protocol, headersMode == HeadersMode::Shown, session.extendedAddress != 0,
            ELM_FormatRequest(session.lastRequest).size()};
}

// "7F xx 78" from a unit, xx the service of the request: the unit needs more time, and its answer will follow, before
// or after the adapter's prompt. The line is none of the answer.
bool IsResponsePending(std::string_view line) {
    return !session.current.asked.empty() &&
           ELM_PendingService(line, CurrentReplyFormat()) == session.current.asked.front();
}

// A new wait from now, within the bound since the request went out. A vehicle request's own time-out is shorter.
void WaitForPendingAnswer() {
    const std::uint32_t waited = TMR_NowMs() - session.requestSentMs;
    if (waited < PendingBoundMs)
        TMR_Start(std::min(PendingWaitMs, PendingBoundMs - waited), session.timer);
}

// A late reply to a request that timed out: the service and first byte it answered, and the unit.
void LogDroppedReply(const ReplyRecord& record) {
    const EcuResponse& response = record.response;
    LOG_WriteValues(DroppedReplyLogPlace, session.current.id, response.header, response.service,
                    HEX_ToByte(record.lead, 2));
}

void JudgeVehicleReply(StringList lines) {
    // The adapter's progress notes come from no control unit.
    std::erase_if(lines,
                  [](const std::string& line) { return line.starts_with("SEARCHING") || line.starts_with("BUSINIT"); });
    // Each record is judged by itself, wherever it stands: what answered another request is no part of this reply,
    // and the wait for this one's own goes on. This request's own requests for patience never reached the lines.
    session.records.clear();
    for (ReplyRecord& record : ELM_ParseReplyRecords(lines, CurrentReplyFormat())) {
        if (!AnswersRequest(record, session.current.asked))
            LogDroppedReply(record);
        else if (session.records.size() < ELM_MaxRecords)
            session.records.push_back(std::move(record.response));
    }
    if (!session.records.empty()) {
        Complete({});
    } else if (std::exchange(session.pendingSeen, false) && !session.resent) {
        // The adapter gave up listening after a "7F xx 78" and before the answer.
        ELM_WriteText("\r"); // makes the adapter repeat the request
        ELM_BeginCommand();
        session.resent = true;
        WaitForPendingAnswer();
    }
}

void JudgeReply() {
    StringList lines = std::exchange(session.lines, {});
    if (session.current.probe)
        return;
    if (ELM_CommandEntry(session.current.id).completion == Completion::Records) {
        JudgeVehicleReply(std::move(lines));
        return;
    }
    for (std::string& line : lines) {
        if (ELM_HandleAtReply(line)) {
            Complete(line);
            return;
        }
    }
}

void ELM_Transport(std::string line) {
    // What is left of "SEARCHING..." or "BUS INIT: ..." may stand before the first line of the answer.
    line.erase(0, line.find_first_not_of('.'));
    if (line == ">")
        JudgeReply();
    else if (line.empty() || line == ELM_CommandEchoText())
        return;
    else if (session.lines.size() >= MAX_LINE_ALLOWED)
        UTL_DebugTrace("ELM_Transport: MAX_LINE_ALLOWED");
    else if (!ELM_CheckErrorWords(line) || line.empty())
        return;
    else if (IsResponsePending(line)) {
        session.pendingSeen = true;
        WaitForPendingAnswer();
    } else {
        session.lines.push_back(std::move(line));
    }
}

void ELM_OnLine(std::string line) {
    switch (session.current.id) {
    case CMD_KeepAlive:
        if (line != ">" && line != ELM_CommandEchoText())
            ELM_SendParked();
        break;
    case CMD_RawText:
        MAIN_ConsoleEchoLine(line);
        if (line == ">")
            ELM_EndCommand();
        break;
    case CMD_ATMA:
        if (const auto frame = ELM_ParseMonitorLine(line, monitorProtocol != 0 ? monitorProtocol : session.protocol);
            frame && monitorCallback)
            monitorCallback(*frame);
        break;
    default:
        ELM_Transport(std::move(line));
    }
}

// Whether any byte came.
bool ReadWaitingBytes() {
    std::uint16_t count = LINK_BytesAvailable();
    const bool received = count > 0;
    if (received)
        session.silentMs = 0;
    if (count > 0 && state == TransportState::CommandSent)
        state = TransportState::Receiving;
    for (; count > 0 && state != TransportState::Closed; --count) {
        const std::uint8_t byte = LINK_ReadByte();
        // Spaces carry nothing; zero bytes and non-ASCII ones are line noise.
        const bool lineEnd = LINK_EndsLine(byte, std::exchange(session.lastByte, byte));
        if (byte > ' ' && byte <= '~' && session.line.size() < MaxLineLength)
            session.line += static_cast<char>(byte);
        if (lineEnd)
            ELM_OnLine(std::exchange(session.line, {}));
    }
    return received;
}

// A command waits for its answer and nothing of it has come: not the monitor, which may listen to a quiet bus, nor the
// time between commands, nor a command that had some reply and is waiting for the rest of it.
bool CommandWaitsUnanswered() {
    return state == TransportState::CommandSent && session.timer.armed;
}

// Adds the time since the last poll during which a command waited and nothing came.
void CountSilence(bool waited, bool received) {
    const std::uint32_t now = TMR_NowMs();
    const std::uint32_t since = std::max(session.lastPollMs, session.lastCommandMs);
    session.silenceCounted = waited && !received && now > since;
    if (session.silenceCounted)
        session.silentMs += std::min(now - since, MaxCountedGapMs);
    session.lastPollMs = now;
}

} // namespace

void ELM_Init() {
    state = TransportState::Closed;
    headersMode = HeadersMode::NotSet;
    ELM_SetRawText("\r");
    monitorCallback = {};
    monitorProtocol = 0;
    silenceWatched = false;
    ELM_Reset();
}

void ELM_Reset() {
    session = {};
    ELM_SetState(state == TransportState::Closed ? TransportState::Closed : TransportState::Idle);
}

void ELM_Poll() {
    polling = true;
    const bool waited = CommandWaitsUnanswered();
    // Reading comes first: a reply that arrived while a dialog held the scheduler is no time-out.
    const bool received = state != TransportState::Closed && ReadWaitingBytes();
    CountSilence(waited, received);
    // The command's own time-out, and the way on after it, come before any silence.
    CheckTimeout();
    // A silent adapter's command is left waiting: the link ends it, after the end of the connection.
    if (!ELM_AdapterSilent())
        KeepAlive();
    polling = false;
}

bool ELM_AdapterSilent() {
    if (!silenceWatched)
        return false;
    if (session.current.probe)
        return session.probeUnanswered;
    // Never before the command's own time-out: the count is in whole milliseconds, and a poll may come a little before
    // the timer's end.
    const std::uint32_t limit =
        std::max(SilenceLimitMs, ELM_CommandEntry(session.current.id).timeoutMs + MaxCountedGapMs);
    return session.silenceCounted && CommandWaitsUnanswered() && session.silentMs >= limit;
}

void ELM_WatchSilence(bool on) {
    silenceWatched = on;
}

void ELM_KeepAliveWhileHeld() {
    if (polling || state == TransportState::Closed)
        return;
    polling = true;
    if (session.current.id == CMD_KeepAlive) {
        ReadWaitingBytes();
        CheckTimeout();
    } else {
        KeepAlive();
    }
    polling = false;
}

TransportState ELM_State() {
    return state;
}

void ELM_SetState(TransportState newState) {
    state = newState;
    session.current = {};
    session.parked.reset();
    session.unanswered.reset();
    session.probeUnanswered = false;
    session.line.clear();
    TMR_Stop(session.timer);
    session.lastCommandMs = TMR_NowMs();
}

void ELM_CloseLost() {
    const bool awaited = state > TransportState::Idle && (session.current.id != CMD_KeepAlive || session.parked);
    ELM_SetState(TransportState::Closed);
    if (awaited)
        OBD_PostLinkEvent(EV_Failure);
}

ObdProtocol ELM_Protocol() {
    return session.protocol;
}

AdapterType ELM_AdapterType() {
    return session.adapter;
}

std::string ELM_AdapterHeader() {
    return session.header;
}

std::uint8_t ELM_AdapterPriority() {
    return session.priority;
}

SendResult ELM_SendCmd(std::uint32_t id) {
    if (id == CMD_RawText)
        return Send({CMD_RawText, rawText});
    if (id == CMD_Request)
        return ELM_Request(session.lastRequest.service, session.lastRequest.pid, session.lastRequest.frame);
    return SendFromTable(id, SentBy::Plain, {}, {});
}

SendResult ELM_SendCmdWithArg(std::uint32_t id, std::string_view argument) {
    return SendFromTable(id, SentBy::Argument, argument, {});
}

SendResult ELM_SendCmdWithCallback(std::uint32_t id, ReplyCallback callback) {
    return SendFromTable(id, SentBy::Callback, {}, std::move(callback));
}

SendResult ELM_Request(std::uint8_t service, std::uint8_t pid, std::uint8_t frame) {
    const RequestBytes request{service, pid, frame};
    const std::string text = ELM_FormatRequest(request);
    return Send({CMD_Request, text + '\r', {}, request, BytesOf(text)});
}

SendResult ELM_StartMonitor(MonitorCallback callback, ObdProtocol protocol) {
    const SendResult result = ELM_SendCmd(CMD_ATMA);
    if (result == SendResult::Sent) {
        monitorCallback = std::move(callback);
        monitorProtocol = protocol;
    }
    return result;
}

bool ELM_IsOutstanding(std::uint32_t id) {
    const auto waits = [id](const std::optional<Command>& command) { return command && command->id == id; };
    return state > TransportState::Idle &&
           (session.current.id == id || waits(session.parked) || waits(session.unanswered));
}

std::uint8_t ELM_LastService() {
    return session.lastRequest.service;
}

std::uint8_t ELM_LastPid() {
    return session.lastRequest.pid;
}

void ELM_SetRawText(std::string_view text) {
    rawText = text;
}

bool ELM_RawTextTimedOut() {
    return session.rawTextTimedOut;
}

void ELM_SetKeepAlive(std::uint32_t periodMs, std::optional<std::string_view> text) {
    session.keepAlivePeriodMs = periodMs;
    if (text)
        session.keepAliveLine = std::string(text->substr(0, MaxKeepAliveLength)) + '\r';
}

std::uint8_t ELM_ResponseCount() {
    return static_cast<std::uint8_t>(session.records.size());
}

bool ELM_GetResponse(std::uint8_t index, EcuResponse& response) {
    const bool exists = index < session.records.size();
    response = exists ? session.records[index] : EcuResponse{};
    return exists;
}

bool ELM_GetResponseFrom(std::uint16_t header, EcuResponse& response) {
    const auto found = headersMode == HeadersMode::Hidden
                           ? session.records.begin()
                           : std::ranges::find(session.records, header, &EcuResponse::header);
    return ELM_GetResponse(static_cast<std::uint8_t>(found - session.records.begin()), response);
}

void ELM_EndReplayedCommand() {
    ELM_Poll();
    if (state > TransportState::Idle && PostsItsEnd(session.current.id))
        ELM_EndCommand();
}

void ELM_SetFoundProtocol(ObdProtocol protocol) {
    session.protocol = protocol;
}
