// The serial devices that hang on the USB bus, from udev.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct UsbSerialDevice {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string devicePath; // "/dev/ttyUSB0"
    std::string systemPath; // its place under /sys
    std::string driver;     // "ftdi_sio"
};

std::vector<UsbSerialDevice> PLT_UsbSerialDevices();
// Lets tests plug devices in; nothing gives the question back to udev.
void PLT_OverrideUsbSerialDevices(std::optional<std::vector<UsbSerialDevice>> devices);
