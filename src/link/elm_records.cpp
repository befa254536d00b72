#include "link/elm_records.h"

#include "core/hex_utils.h"
#include "core/text_utils.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxDataLength = 255;
constexpr std::uint8_t VehicleInfoReply = 0x49;

// A line taken apart. Without headers, all of it is the body.
struct Frame {
    std::uint16_t header = EcuResponse::NoHeader;
    std::uint16_t target = EcuResponse::NoHeader;
    std::uint16_t length = 0; // where the header tells it
    std::string_view body;    // on CAN it begins with the frame type
};

bool HasCanFrames(const ReplyFormat& format) {
    return format.headersShown && IsCanProtocol(format.protocol);
}

Frame SplitSerialLine(std::string_view line, ObdProtocol protocol) {
    Frame frame{HEX_ToByte(line, 4), HEX_ToByte(line, 2), static_cast<std::uint16_t>(HEX_ToByte(line) & 0x3F),
                HEX_Slice(line, 6)};
    // KWP may give the length in a byte of its own, and then leaves it out of the format byte.
    if (protocol >= 4 && frame.length == 0) {
        frame.length = HEX_ToByte(frame.body);
        frame.body = HEX_Slice(frame.body, 2);
    }
    if (frame.body.size() > 2)
        frame.body.remove_suffix(2); // the check byte
    return frame;
}

Frame Split(std::string_view line, const ReplyFormat& format) {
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

// "7F xx 78": the unit needs more time, and its answer will follow.
bool IsResponsePending(const Frame& frame, const ReplyFormat& format) {
    const bool can = HasCanFrames(format);
    const std::string_view message = HEX_Slice(frame.body, can ? 2 : 0);
    return (!can || frame.body.starts_with('0')) && message.starts_with("7F") && HEX_Slice(message, 4, 2) == "78";
}

bool ELM_IsSingleFrameLine(const Frame& frame, const std::vector<Frame>& frames, const ReplyFormat& format) {
    if (frames.size() == 1)
        return true;
    if (HasCanFrames(format))
        return frame.body.starts_with('0'); // the frame says so itself
    if (format.singleUnit || !format.headersShown)
        return false;
    return std::ranges::count(frames, frame.header, &Frame::header) == 1;
}

std::string_view DataOf(std::string_view message, std::size_t skipped) {
    return HEX_Slice(message, skipped, MaxDataLength);
}

// What each line of a multi-line answer repeats, except on CAN.
std::size_t RepeatedLength(std::uint8_t service, const ReplyFormat& format) {
    return format.prefixLength + (service == VehicleInfoReply ? 2 : 0);
}

EcuResponse ELM_ParseSingleFrame(const Frame& frame, const ReplyFormat& format) {
    const bool can = HasCanFrames(format);
    const std::string_view message = HEX_Slice(frame.body, can ? 2 : 0);
    return {frame.header, frame.target, can ? std::uint16_t{HEX_ToByte(frame.body)} : frame.length, HEX_ToByte(message),
            std::string(DataOf(message, format.prefixLength))};
}

EcuResponse ELM_ParseFirstFrame(const Frame& frame, const ReplyFormat& format) {
    const bool can = HasCanFrames(format);
    const std::string_view message = HEX_Slice(frame.body, can ? 4 : 0);
    const std::uint8_t service = HEX_ToByte(message);
    return {frame.header, frame.target, static_cast<std::uint16_t>(can ? HEX_ToU16(frame.body) & 0xFFF : 0), service,
            std::string(DataOf(message, can ? format.prefixLength : RepeatedLength(service, format)))};
}

// False when the line no longer fits.
bool ELM_ParseNextFrame(const Frame& frame, const ReplyFormat& format, EcuResponse& record) {
    const std::string_view data =
        HEX_Slice(frame.body, HasCanFrames(format) ? 2 : RepeatedLength(record.service, format));
    if (record.data.size() + data.size() >= MaxDataLength)
        return false;
    record.data += data;
    return true;
}

} // namespace

std::vector<EcuResponse> ELM_ParseReply(const std::vector<std::string>& replyLines, const ReplyFormat& format) {
    // Some clones write their hexadecimal digits in lower case.
    std::vector<std::string> lines(replyLines.size());
    std::ranges::transform(replyLines, lines.begin(), UTL_UpperCase);
    std::vector<Frame> frames;
    for (const std::string& line : lines) {
        const Frame frame = Split(line, format);
        // A unit's answer replaces its own request for patience.
        std::erase_if(frames, [&](const Frame& earlier) {
            return earlier.header == frame.header && IsResponsePending(earlier, format);
        });
        frames.push_back(frame);
    }

    std::vector<EcuResponse> records;
    std::array<bool, ELM_MaxRecords> growing{}; // a record that has been cut takes no later line: it would leave a hole
    for (const Frame& frame : frames) {
        const bool single = ELM_IsSingleFrameLine(frame, frames, format);
        const auto record = std::ranges::find(records, frame.header, &EcuResponse::header);
        if (record != records.end()) {
            bool& grows = growing[record - records.begin()];
            grows = grows && !single && ELM_ParseNextFrame(frame, format, *record);
        } else if (records.size() < ELM_MaxRecords) {
            growing[records.size()] = !single;
            records.push_back(single ? ELM_ParseSingleFrame(frame, format) : ELM_ParseFirstFrame(frame, format));
        }
    }
    return records;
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
