#include "link/elm_records.h"

#include "core/hex_utils.h"
#include "core/text_utils.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxDataLength = 255;
constexpr std::size_t LeadLength = 8;
constexpr std::uint8_t VehicleInfoReply = 0x49;
constexpr std::uint8_t VinInfoType = 0x02;

// A line taken apart. Without headers, all of it is the body.
struct Frame {
    std::uint16_t header = EcuResponse::NoHeader;
    std::uint16_t target = EcuResponse::NoHeader;
    std::uint16_t length = 0; // where the header tells it
    std::string_view body;    // on CAN it begins with the frame type
    bool hex = false;         // else the adapter's own words, such as "NODATA", which are read as a message too
    std::size_t leadSkip = 0; // digits of the body before the message's service byte that the body keeps
};

bool HasCanFrames(const ReplyFormat& format) {
    return format.headersShown && IsCanProtocol(format.protocol);
}

Frame SplitSerialLine(std::string_view line, ObdProtocol protocol) {
    Frame frame{HEX_ToByte(line, 4), HEX_ToByte(line, 2), static_cast<std::uint16_t>(HEX_ToByte(line) & 0x3F),
                HEX_Slice(line, 6)};
    // KWP may give the length in a byte of its own, and then leaves it out of the format byte. Some units send it so on
    // ISO 9141-2 too, where the layout does not place it; what the message answers is read after it all the same.
    if (protocol >= 4 && frame.length == 0) {
        frame.length = HEX_ToByte(frame.body);
        frame.body = HEX_Slice(frame.body, 2);
    } else if (frame.length == 0) {
        frame.leadSkip = 2;
    }
    if (frame.body.size() > 2)
        frame.body.remove_suffix(2); // the check byte
    return frame;
}

Frame SplitHeader(std::string_view line, const ReplyFormat& format) {
    Frame frame;
    if (!format.headersShown) {
        frame.body = line;
    } else if (IsCan29BitProtocol(format.protocol)) {
        frame = {HEX_ToByte(line, 6), HEX_ToByte(line, 4), 0, HEX_Slice(line, 8)};
    } else if (IsCanProtocol(format.protocol)) {
        frame.header = HEX_ToU16(line) >> 4;
        frame.body = HEX_Slice(line, format.extendedAddress ? 5 : 3);
    } else if (format.protocol != 0) {
        frame = SplitSerialLine(line, format.protocol);
    }
    return frame;
}

Frame Split(std::string_view line, const ReplyFormat& format) {
    Frame frame = SplitHeader(line, format);
    frame.hex = UTL_IsHexText(line);
    return frame;
}

// The digits of the message a unit's line holds, from its service byte on: after a CAN frame's type and length
// byte, or after the length byte that some K-line units send.
std::string_view PendingMessage(const Frame& frame, const ReplyFormat& format) {
    return HEX_Slice(frame.body, HasCanFrames(format) ? 2 : frame.leadSkip);
}

// "7F xx 78": the unit needs more time, and its answer will follow.
bool IsResponsePending(const Frame& frame, const ReplyFormat& format) {
    const std::string_view message = PendingMessage(frame, format);
    return (!HasCanFrames(format) || frame.body.starts_with('0')) && message.starts_with("7F") &&
           HEX_Slice(message, 4, 2) == "78";
}

std::string_view DataOf(std::string_view message, std::size_t skipped) {
    return HEX_Slice(message, skipped, MaxDataLength);
}

// What each line of a multi-line answer repeats, except on CAN.
std::size_t RepeatedLength(std::uint8_t service, const ReplyFormat& format) {
    return format.prefixLength + (service == VehicleInfoReply ? 2 : 0);
}

// On CAN the frame's first byte tells how many of the bytes after it are the message ("06": six); the rest of the
// eight is padding (0x55, 0xAA, 0x00...). A frame that declares more than it holds is malformed.
std::optional<std::string_view> CanSingleFrameMessage(const Frame& frame) {
    const std::size_t declared = HEX_ToByte(frame.body);
    const std::string_view message = HEX_Slice(frame.body, 2);
    if (declared == 0 || declared > 7 || message.size() < 2 * declared)
        return std::nullopt;
    return message.substr(0, 2 * declared);
}

ReplyRecord Record(EcuResponse response, std::string_view message, const Frame& frame, std::size_t leadSkip = 0) {
    return {std::move(response), std::string(HEX_Slice(message, leadSkip, LeadLength)), !frame.hex};
}

std::optional<ReplyRecord> ELM_ParseSingleFrame(const Frame& frame, const ReplyFormat& format) {
    if (!HasCanFrames(format)) {
        return Record({frame.header, frame.target, frame.length, HEX_ToByte(frame.body),
                       std::string(DataOf(frame.body, format.prefixLength))},
                      frame.body, frame, frame.leadSkip);
    }
    const auto message = frame.hex ? CanSingleFrameMessage(frame) : HEX_Slice(frame.body, 2);
    if (!message)
        return std::nullopt;
    return Record({frame.header, frame.target, std::uint16_t{HEX_ToByte(frame.body)}, HEX_ToByte(*message),
                   std::string(DataOf(*message, format.prefixLength))},
                  *message, frame);
}

// A long CAN message being put together from its first frame and its consecutive frames.
struct Assembly {
    bool growing = true;       // a record that has been cut takes no later line: it would leave a hole
    std::size_t declared = 0;  // bytes, as the first frame gives them
    std::size_t received = 0;  // bytes, up to the declared ones
    std::uint8_t sequence = 1; // of the next consecutive frame, modulo 16
    bool broken = false;       // a frame is missing, out of order or short
    bool checked = false;      // a CAN message whose frames are counted

    bool Whole() const { return !checked || (!broken && received >= declared); }
};

ReplyRecord ELM_ParseFirstFrame(const Frame& frame, const ReplyFormat& format, Assembly& assembly) {
    if (!HasCanFrames(format)) {
        const std::uint8_t service = HEX_ToByte(frame.body);
        return Record(
            {frame.header, frame.target, 0, service, std::string(DataOf(frame.body, RepeatedLength(service, format)))},
            frame.body, frame, frame.leadSkip);
    }
    const std::uint16_t declared = HEX_ToU16(frame.body) & 0xFFF;
    std::string_view message = HEX_Slice(frame.body, 4);
    if (frame.hex) {
        message = message.substr(0, std::min<std::size_t>(message.size(), 2 * declared) & ~std::size_t{1});
        assembly = {.declared = declared, .received = message.size() / 2, .checked = true};
    }
    return Record(
        {frame.header, frame.target, declared, HEX_ToByte(message), std::string(DataOf(message, format.prefixLength))},
        message, frame);
}

// The bytes a consecutive frame adds, or nothing when it is not the next one or holds less than it must.
std::optional<std::string_view> CanConsecutiveData(const Frame& frame, Assembly& assembly) {
    if (assembly.received >= assembly.declared)
        return std::string_view{}; // one too many: not part of the message
    const std::size_t expected = std::min<std::size_t>(7, assembly.declared - assembly.received);
    const std::string_view data = HEX_Slice(frame.body, 2);
    if (!frame.body.starts_with('2') || HEX_ToU32(HEX_Slice(frame.body, 1), 1) != assembly.sequence ||
        data.size() < 2 * expected)
        return std::nullopt;
    assembly.received += expected;
    assembly.sequence = (assembly.sequence + 1) % 16;
    return data.substr(0, 2 * expected);
}

void ELM_ParseNextFrame(const Frame& frame, const ReplyFormat& format, EcuResponse& record, Assembly& assembly) {
    std::string_view data;
    if (assembly.checked) {
        const auto consecutive = CanConsecutiveData(frame, assembly);
        assembly.broken = !consecutive;
        data = consecutive.value_or(std::string_view{});
    } else {
        data = HEX_Slice(frame.body, HasCanFrames(format) ? 2 : RepeatedLength(record.service, format));
    }
    if (!assembly.growing || record.data.size() + data.size() >= MaxDataLength)
        assembly.growing = false;
    else
        record.data += data;
}

// The digits of a K-line or J1850 line's message, from its service byte on.
std::string_view MessageDigits(const Frame& frame) {
    return HEX_Slice(frame.body, frame.leadSkip);
}

// One message of a unit while its lines are gathered.
struct Message {
    Frame first;
    Frame last;
    std::optional<ReplyRecord> joined{}; // once a second line came: the first line read as the start of several
    Assembly assembly{};
    bool open = true;             // may take a further line of its unit
    bool responsePending = false; // "7F xx 78"
};

// Off CAN, each line of a message repeats its service byte and the request's echoed bytes, those of vehicle
// information their type: a line that repeats other bytes answers something else, such as a late reply to an earlier
// request, and is no part of this message. The VIN's lines, numbered 01 to 05, must also follow one another, so that
// no VIN is ever made of two answers.
bool ContinuesMessage(const Message& message, const Frame& frame, const ReplyFormat& format) {
    if (!message.open || message.first.header != frame.header)
        return false;
    const std::string_view earlier = MessageDigits(message.last), later = MessageDigits(frame);
    const bool info = HEX_ToByte(later) == VehicleInfoReply;
    const std::size_t repeated = info ? 4 : format.prefixLength;
    if (earlier.size() < repeated || later.size() < repeated ||
        earlier.substr(0, repeated) != later.substr(0, repeated))
        return false;
    return !info || HEX_ToByte(later, 2) != VinInfoType ||
           HEX_ToByte(later, 4) == static_cast<std::uint8_t>(HEX_ToByte(earlier, 4) + 1);
}

// On CAN the frame's type says it: a single frame is a message by itself, a first frame begins one, and a
// consecutive frame continues the one of its unit that still waits for frames.
void AddCanFrame(const Frame& frame, const ReplyFormat& format, std::vector<Message>& messages) {
    const char type = frame.body.empty() ? '\0' : frame.body.front();
    if (type != '2') {
        Message& message = messages.emplace_back(Message{.first = frame, .last = frame, .open = type == '1'});
        if (message.open) {
            message.joined = ELM_ParseFirstFrame(frame, format, message.assembly);
            message.open = message.assembly.received < message.assembly.declared;
        }
        return;
    }
    const auto waiting = std::ranges::find_if(messages.rbegin(), messages.rend(), [&](const Message& message) {
        return message.open && message.first.header == frame.header;
    });
    if (waiting == messages.rend())
        return; // a consecutive frame without its first frame starts nothing
    ELM_ParseNextFrame(frame, format, waiting->joined->response, waiting->assembly);
    waiting->open = !waiting->assembly.broken && waiting->assembly.received < waiting->assembly.declared;
}

void AddLine(const Frame& frame, const ReplyFormat& format, std::vector<Message>& messages) {
    // The adapter's own words and a request for patience are messages by themselves.
    if (!frame.hex || IsResponsePending(frame, format)) {
        messages.push_back({.first = frame, .last = frame, .open = false, .responsePending = frame.hex});
        return;
    }
    if (HasCanFrames(format)) {
        AddCanFrame(frame, format, messages);
        return;
    }
    const auto continued = std::ranges::find_if(messages.rbegin(), messages.rend(), [&](const Message& message) {
        return ContinuesMessage(message, frame, format);
    });
    if (continued == messages.rend()) {
        messages.push_back({.first = frame, .last = frame});
        return;
    }
    if (!continued->joined)
        continued->joined = ELM_ParseFirstFrame(continued->first, format, continued->assembly);
    ELM_ParseNextFrame(frame, format, continued->joined->response, continued->assembly);
    continued->last = frame;
}

} // namespace

std::vector<ReplyRecord> ELM_ParseReplyRecords(const std::vector<std::string>& replyLines, const ReplyFormat& format) {
    // Some clones write their hexadecimal digits in lower case.
    std::vector<std::string> lines(replyLines.size());
    std::ranges::transform(replyLines, lines.begin(), UTL_UpperCase);
    std::vector<Message> messages;
    for (const std::string& line : lines)
        AddLine(Split(line, format), format, messages);

    std::vector<ReplyRecord> records;
    for (Message& message : messages) {
        if (message.joined) {
            // A message with a frame missing is no message: none of it is shown.
            if (message.assembly.Whole())
                records.push_back(std::move(*message.joined));
        } else if (auto single = ELM_ParseSingleFrame(message.first, format)) {
            single->responsePending = message.responsePending;
            records.push_back(std::move(*single));
        }
    }
    return records;
}

std::vector<EcuResponse> ELM_ParseReply(const std::vector<std::string>& lines, const ReplyFormat& format) {
    std::vector<EcuResponse> responses;
    for (ReplyRecord& record : ELM_ParseReplyRecords(lines, format)) {
        if (!record.responsePending && responses.size() < ELM_MaxRecords)
            responses.push_back(std::move(record.response));
    }
    return responses;
}

std::optional<std::uint8_t> ELM_PendingService(std::string_view line, const ReplyFormat& format) {
    const std::string upper = UTL_UpperCase(line);
    const Frame frame = Split(upper, format);
    if (!frame.hex || !IsResponsePending(frame, format))
        return std::nullopt;
    return HEX_ToByte(PendingMessage(frame, format), 2);
}

std::optional<MonitorFrame> ELM_ParseMonitorLine(std::string_view monitorLine, ObdProtocol protocol) {
    const std::string line = UTL_UpperCase(monitorLine);
    if (line.empty())
        return std::nullopt;
    MonitorFrame frame;
    if (line.starts_with("BUF")) {
        frame.status = MonitorFrame::Status::BufferFull;
        return frame;
    }

    const std::size_t identifierLength = IsCan29BitProtocol(protocol) ? 8 : 3;
    const std::size_t length = HEX_ToU32(HEX_Slice(line, identifierLength), 1);
    frame.protocolDigit = protocol == 0 ? '\0' : static_cast<char>('0' + protocol);
    if (length > frame.data.size() || line.size() != identifierLength + 1 + 2 * length || !UTL_IsHexText(line))
        return frame;

    frame.status = MonitorFrame::Status::Decoded;
    frame.identifier = HEX_ToU32(line, identifierLength);
    frame.length = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i)
        frame.data[i] = HEX_ToByte(line, identifierLength + 1 + 2 * i);
    return frame;
}
