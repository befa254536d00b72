/*
 * Passes calls on to one file-wide socket, so there is a single Wifi connection at a time, and
 * keeps the address and port of the last attempt beside it.
 */
#include "link/wifi_port.h"

#include "platform/tcp_socket.h"

namespace {

TcpSocket WifiSocket;
std::string socketAddress;
std::uint32_t socketPort = 0;

} // namespace

void WIFI_Init() {
    WIFI_Close();
    socketAddress.clear();
    socketPort = 0;
}

std::uint8_t WIFI_Open(const std::string& address, std::uint32_t port) {
    // Stored before the attempt, so both are known even when it cannot start, and they stay after
    // WIFI_Close.
    socketAddress = address;
    socketPort = port;
    return WifiSocket.Connect(address, port) ? 0 : 1;
}

bool WIFI_IsOpen() {
    return WifiSocket.IsConnected();
}

bool WIFI_HasDropped() {
    return WifiSocket.HasDropped();
}

void WIFI_Close() {
    WifiSocket.Close();
}

std::int32_t WIFI_BytesAvailable() {
    return WifiSocket.BytesInQueue();
}

std::uint8_t WIFI_ReadByte() {
    return WifiSocket.ReadByte();
}

void WIFI_WriteString(std::string_view line) {
    WifiSocket.Send(line);
}

std::string WIFI_SocketAddress() {
    return socketAddress;
}

std::uint32_t WIFI_SocketPort() {
    return socketPort;
}
