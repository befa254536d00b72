#include "link/serial_port.h"

#include "platform/serial_device.h"

namespace {

com current;

} // namespace

std::uint8_t COM_Open(std::uint16_t port, std::uint32_t rate) {
    return current.OpenPort(port, rate) ? 0 : 1;
}

void COM_Close() {
    current.ClosePort();
}

bool COM_IsOpen() {
    return current.IsOpen();
}

bool COM_HasFailed() {
    return current.HasFailed();
}

std::int32_t COM_BytesAvailable() {
    return current.BytesInQueue();
}

std::uint8_t COM_ReadByte() {
    return current.ReadByte();
}

void COM_WriteString(std::string_view text) {
    current.WriteBytes(text);
}

std::string COM_PortText(std::uint16_t port) {
    const std::string path = PLT_ComDevicePath(port);
    return std::to_string(port) + (path.empty() ? "" : " (" + path + ")");
}
