#include "link/multiplexer.h"

#include "core/session_log.h"
#include "core/translation.h"
#include "link/replay.h"
#include "link/serial_port.h"
#include "link/simulated_adapter.h"
#include "link/wifi_port.h"
#include "platform/serial_device.h"
#include "ui/display.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t MaxTraceLine = 4096;

struct Link {
    std::uint16_t port = 0;
    std::uint32_t rate = 0;
    bool connected = false;
    LinkMode mode = LinkMode::Real;
    bool wifi = false;
    bool consoleEcho = false;
    std::string traceLine;
    std::uint8_t lastByte = 0;
} link;

std::uint32_t linesWritten = 0;

struct ByteSource {
    std::int32_t (*bytesAvailable)();
    std::uint8_t (*readByte)();
    void (*writeLine)(std::string_view);
};

constexpr ByteSource Simulator{DEM_BytesAvailable, DEM_ReadByte, DEM_WriteStr};
constexpr ByteSource Replay{RPL_BytesAvailable, RPL_ReadByte, RPL_NoteSentLine};
constexpr ByteSource Socket{WIFI_BytesAvailable, WIFI_ReadByte, WIFI_WriteString};
constexpr ByteSource SerialPort{COM_BytesAvailable, COM_ReadByte, COM_WriteString};

const ByteSource& Source() {
    if (link.mode == LinkMode::Simulated)
        return Simulator;
    if (link.mode == LinkMode::Replay)
        return Replay;
    return link.wifi ? Socket : SerialPort;
}

bool UsesRealPort() {
    return link.mode != LinkMode::Simulated && link.mode != LinkMode::Replay;
}

// All of them: the user may change the mode or the interface between a failed attempt and its Disconnect.
void ClosePorts() {
    COM_Close();
    WIFI_Close();
    link.connected = false;
    link.traceLine.clear();
}

// Once the link has ended nobody reads the simulated adapter, which would go on monitoring into its full buffer.
void CloseSources() {
    ClosePorts();
    DEM_Hangup();
}

std::uint8_t Opened(std::uint8_t result, const std::string& where, std::uint32_t number) {
    link.connected = result == 0;
    LOG_Record("FB", {"Established", where, std::to_string(number)});
    return result;
}

void Trace(std::string_view line, bool received) {
    LOG_TraceBytes(line, received);
    if (link.consoleEcho)
        SCR_ConsoleAppend(std::string(line));
}

// Line by line, as the transport reads them: a line feed alone ends one too.
void LINK_TraceRx(std::uint8_t byte) {
    const bool lineEnd = LINK_EndsLine(byte, std::exchange(link.lastByte, byte));
    if (byte != 0 && link.traceLine.size() < MaxTraceLine)
        link.traceLine += static_cast<char>(byte);
    if (lineEnd) {
        Trace(link.traceLine, true);
        link.traceLine.clear();
    }
}

} // namespace

void LINK_Init() {
    CloseSources();
    WIFI_Init();
    link = {};
}

void LINK_SetMode(LinkMode mode) {
    link.mode = mode;
    // Recorded events, such as the one that clears the trouble codes, must never reach a real vehicle.
    if (mode != LinkMode::Replay)
        RPL_Close();
}

LinkMode LINK_Mode() {
    return link.mode;
}

void LINK_SetWifi(bool wifi) {
    link.wifi = wifi;
}

bool LINK_IsReplaying() {
    return link.mode == LinkMode::Replay && RPL_IsActive();
}

void LINK_SetConsoleEcho(bool on) {
    link.consoleEcho = on;
}

std::uint8_t LINK_OpenCom(std::uint16_t port, std::uint32_t rate) {
    link.port = port;
    link.rate = rate;
    return Opened(UsesRealPort() ? COM_Open(port, rate) : 0, std::to_string(port), rate);
}

std::uint8_t LINK_OpenWifi(const std::string& address, std::uint32_t port) {
    return Opened(UsesRealPort() ? WIFI_Open(address, port) : 0, address, port);
}

// The same adapter at a new rate, in the middle of its reset: the simulated one answers that reset all the same.
std::uint8_t LINK_Reopen(std::uint32_t rate) {
    ClosePorts();
    LOG_Record("FB", {"Aborted"});
    return LINK_OpenCom(link.port, rate);
}

bool LINK_IsOpen() {
    return &Source() != &Socket || WIFI_IsOpen();
}

void LINK_Close() {
    CloseSources();
    LOG_Record("FB", {"Aborted"});
}

std::uint16_t LINK_Port() {
    return link.port;
}

std::uint32_t LINK_Baud() {
    return link.rate;
}

void LINK_WriteLine(std::string_view line) {
    ++linesWritten;
    Source().writeLine(line);
    Trace(line, false);
}

std::uint32_t LINK_LinesWritten() {
    return linesWritten;
}

std::uint16_t LINK_BytesAvailable() {
    return static_cast<std::uint16_t>(std::min(Source().bytesAvailable(), 0xFFFF));
}

std::uint8_t LINK_ReadByte() {
    const std::uint8_t byte = Source().readByte();
    LINK_TraceRx(byte);
    return byte;
}

std::string LINK_StatusText() {
    if (link.mode == LinkMode::Simulated)
        return "COM : " + TR_GetText(112); // "Simulation"
    if (link.mode == LinkMode::Replay)
        return "COM : REPLAY";
    if (!link.connected || !LINK_IsOpen())
        return (link.wifi ? "LAN/Wifi : " : "COM : ") + TR_GetText(36); // "Not connected"
    if (link.wifi)
        return "LAN/Wifi " + TR_GetText(35); // "Connected"
    return PLT_ComDevicePath(link.port) + ' ' + TR_GetText(35) + ' ' + std::to_string(link.rate) + " bauds";
}

std::string LINK_PortText(std::uint16_t port) {
    return link.mode == LinkMode::Simulated ? std::to_string(port) + " (simulated)" : COM_PortText(port);
}
