// Finds the COM ports of the USB serial chips that adapters are built with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

enum class UsbChip : std::uint8_t { None = 0, Ftdi = 1, SiliconLabs = 2, Prolific = 3 };

using PortList = std::vector<std::uint16_t>;
inline constexpr std::size_t USB_MaxPorts = 50;

// The ports to try, in order. Writes what it finds to the connection log and the session log.
PortList USB_AutoDetect(std::uint16_t preferredPort);
// The preferred port if it is there, then FTDI, Silicon Labs and Prolific, each from its last port to its first.
PortList USB_OrderCandidates(const std::array<PortList, 3>& families, std::uint16_t preferredPort);
// Logs nothing.
UsbChip USB_ChipOfComPort(std::uint16_t port);
