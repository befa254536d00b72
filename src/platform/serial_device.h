// Serial ports by COM number. COM n is the device that the environment variable QUENVAR_COM<n> names, or else:
//
//     1-32  /dev/ttyUSB0-31     33-64  /dev/ttyACM0-31     65-96  /dev/rfcomm0-31     97-128  /dev/ttyS0-31
#pragma once

#include "platform/byte_stream.h"

#include <string>

// Empty for a number that names no device.
std::string PLT_ComDevicePath(std::uint16_t port);
// 0 ("no port") for a device that no number names.
std::uint16_t PLT_ComNumberOf(const std::string& devicePath);

// One port: raw 8N1, no flow control, DTR and RTS raised, opened for this program alone.
class com {
public:
    ~com() { ClosePort(); }

    bool OpenPort(std::uint16_t port, std::uint32_t rate);
    void ClosePort();
    bool IsOpen() const { return stream.IsOpen(); }
    // Unplugged, or its far end gone: a USB adapter pulled out, a Bluetooth link dropped, a closed pseudo-terminal.
    bool HasFailed() const { return stream.HasFailed(); }
    int BytesInQueue() const { return stream.BytesInQueue(); }
    std::uint8_t ReadByte() { return stream.ReadByte(); }
    bool WriteBytes(std::string_view bytes) { return stream.Write(bytes); }

private:
    ByteStream stream;
};
