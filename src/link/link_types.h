// What the link shares with the tasks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The items of the main window's connection list.
enum class LinkMode : std::uint32_t {
    Real = 0,
    Simulated = 1,
    Replay = 2,
    Terminal = 3, // a real port, and the connection ends once the adapter has answered
};

// The items of the main window's interface list.
enum class LinkType : std::uint32_t {
    Elm327Usb = 0,
    Elm323Usb = 1,
    Bluetooth = 2,
    Wifi = 3,
    Rs232 = 4,
    BluetoothAutomatic = 5,
};

enum class TransportState : std::uint32_t { Closed = 0, Idle = 1, CommandSent = 2, Receiving = 3 };

enum class SendResult : std::uint8_t {
    Sent = 0,        // or parked behind the keep-alive
    NotSendable = 1, // not this way, or not with this argument
    Busy = 3,        // another command is outstanding, or the link is closed
};

// The adapter's numbering: 0 before detection, 1 and 2 SAE J1850, 3 ISO 9141-2, 4 and 5 ISO 14230-4 (KWP), 6 and 8 CAN
// with 11-bit identifiers, 7 and 9 CAN with 29-bit identifiers.
using ObdProtocol = std::uint32_t;

constexpr bool IsCanProtocol(ObdProtocol protocol) {
    return protocol >= 6 && protocol <= 9;
}

constexpr bool IsCan29BitProtocol(ObdProtocol protocol) {
    return protocol == 7 || protocol == 9;
}

// For a request without a PID or without a frame number.
inline constexpr std::uint8_t OBD_None = 255;

// The rows of ELM_CommandTable.
enum ElmCommand : std::uint32_t {
    CMD_None = 0,
    CMD_StopNoWait = 1, // "stop", written only
    CMD_ATZ = 2,
    CMD_ATWS = 3,
    CMD_ATI = 4,
    CMD_STI = 5,
    CMD_ATRV = 6,
    CMD_ATDPN = 7,
    CMD_ATE0 = 8,
    CMD_ATL0 = 9,
    CMD_ATS0 = 10,
    CMD_ReadDeviceId = 11,
    CMD_WriteDeviceId = 12,
    CMD_ATPP0CSV23 = 13,
    CMD_ATPP0CON = 14,
    CMD_ATD = 15,
    CMD_ATBRD23 = 16,
    CMD_ATSP = 17,
    CMD_ATPC = 18,
    CMD_ATCP = 19,
    CMD_ATSH = 20,
    CMD_ATSH11 = 21,
    CMD_ATWM = 22,
    CMD_ATSW = 23,
    CMD_ATH1 = 24,
    CMD_ATH0 = 25,
    CMD_ATST = 26,
    CMD_ATAL = 27,
    CMD_ATCAF1 = 28,
    CMD_ATCAF0 = 29,
    CMD_ATD1 = 30,
    CMD_ATD0 = 31,
    CMD_ATCFC1 = 32,
    CMD_ATCFC0 = 33,
    CMD_ATKW1 = 34,
    CMD_ATKW0 = 35,
    CMD_ATBI = 36,
    CMD_ATSI = 37,
    CMD_ATFI = 38,
    CMD_ATIB = 39,
    CMD_ATIIA = 40,
    CMD_ATMA = 41,
    CMD_ATCF11 = 42,
    CMD_ATCF29 = 43,
    CMD_ATCM11 = 44,
    CMD_ATCM29 = 45,
    CMD_ATCRA11 = 46,
    CMD_ATCRA29 = 47,
    CMD_ATFCSH = 48,
    CMD_ATFCSD = 49,
    CMD_ATFCSM = 50,
    CMD_ATCEA = 51,
    CMD_ATCEAOff = 52,
    CMD_ATPB = 53,
    CMD_ATDM1 = 54,
    CMD_ATJE = 55,
    CMD_ATJS = 56,
    CMD_ATMP = 57,
    CMD_StopAndWait = 58, // "stop"; always ends by its time-out
    CMD_SearchProtocol = 59,
    CMD_RawText = 60, // a console line
    CMD_Request = 61,
    CMD_Repeat = 62,
    CMD_KeepAlive = 63,
    CMD_MultiPid = 64,    // "01" and several PIDs
    CMD_RawRequest = 65,  // any request as 1 to 17 hexadecimal digits
    CMD_ATDP = 66,        // the protocol's name, for adapters that do not give its number
    CMD_ProbeAnswer = 67, // "0100" as CMD_SearchProtocol, whose answering line goes to the callback
};

// One control unit's part of a reply.
struct EcuResponse {
    static constexpr std::uint16_t NoHeader = 0xFFFF;

    std::uint16_t header = NoHeader; // the sender's address, or its 11-bit identifier
    std::uint16_t target = NoHeader;
    std::uint16_t frameLength = 0; // the length that the frame itself announces, where it has one
    std::uint8_t service = 0;      // the request's + 0x40, or 0x7F for a refusal
    std::string data; // at most 255 hexadecimal digits: what follows the service and the echoed PID and frame number

    bool operator==(const EcuResponse&) const = default;
};

inline constexpr std::uint8_t OBD_PositiveReply = 0x40;
inline constexpr std::uint8_t OBD_NegativeReply = 0x7F;

struct MonitorFrame {
    enum class Status : std::uint8_t { Decoded = 0, BufferFull = 1, Malformed = 2 };

    std::uint32_t identifier = 0;
    char protocolDigit = 0;
    Status status = Status::Malformed;
    std::uint8_t length = 0;
    std::array<std::uint8_t, 8> data{};
};

// A KWP target byte or a CAN identifier, and the protocol that it belongs to.
struct HeaderPair {
    std::uint32_t header = 0;
    ObdProtocol protocol = 0;

    bool operator==(const HeaderPair&) const = default;
};

using ReplyCallback = std::function<void(const std::string& line)>;
using MonitorCallback = std::function<void(const MonitorFrame& frame)>;
