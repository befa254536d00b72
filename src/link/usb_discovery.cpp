/*
 * Turns the USB serial devices of the machine into an ordered list of COM port numbers to try.
 * Scan picks the ports of one chip family by vendor and product, and USB_OrderCandidates merges
 * the three lists without touching hardware. The order of the family table runs through all of it:
 * index i of the port lists belongs to row i of the table.
 */
#include "link/usb_discovery.h"

#include "core/dialogs.h"
#include "core/session_log.h"
#include "core/translation.h"
#include "link/connection_log.h"
#include "platform/serial_device.h"
#include "platform/usb_devices.h"

#include <algorithm>

namespace {

struct Family {
    UsbChip chip;
    const char* name;
    std::uint16_t vendor;
    std::uint16_t product;

    bool Holds(const UsbSerialDevice& device) const { return device.vendor == vendor && device.product == product; }
};

constexpr std::array<Family, 3> Families{{
    {UsbChip::Ftdi, "FTDI", 0x0403, 0x6001},
    {UsbChip::SiliconLabs, "Silicon Labs", 0x10C4, 0xEA60},
    {UsbChip::Prolific, "Prolific", 0x067B, 0x2303},
}};

PortList Scan(const Family& family, const std::vector<UsbSerialDevice>& devices) {
    PortList ports;
    for (const UsbSerialDevice& device : devices) {
        if (!family.Holds(device))
            continue;
        const std::uint16_t port = PLT_ComNumberOf(device.devicePath);
        if (family.chip == UsbChip::Ftdi)
            LOG_Record("BL", {device.systemPath, "DRIVER", device.driver});
        LOG_Record("GK", {device.systemPath, "DEVNAME", device.devicePath, "COM" + std::to_string(port)});
        // A device without a COM number, reported as 0, is still in the log but is no candidate.
        if (port != 0)
            ports.push_back(port);
    }
    if (ports.size() > USB_MaxPorts) {
        ports.resize(USB_MaxPorts);
        DLG_ShowOverflow(std::string("Error #0001, ") + family.name +
                         " COMPORT number too big! \r\nPlease contact support team!");
    }
    return ports;
}

} // namespace

PortList USB_AutoDetect(std::uint16_t preferredPort) {
    const std::vector<UsbSerialDevice> devices = PLT_UsbSerialDevices();
    std::array<PortList, 3> ports;
    for (std::size_t i = 0; i < Families.size(); ++i)
        ports[i] = Scan(Families[i], devices);
    for (std::size_t i = 0; i < Families.size(); ++i) {
        if (!ports[i].empty())
            CNX_LogLine(TR_GetTextArg(493, Families[i].name)); // "A USB driver in the XXX family is installed."
    }

    const PortList candidates = USB_OrderCandidates(ports, preferredPort);
    if (candidates.empty())
        CNX_LogError(TR_GetText(494)); // "Error: USB driver not found"
    return candidates;
}

PortList USB_OrderCandidates(const std::array<PortList, 3>& families, std::uint16_t preferredPort) {
    PortList candidates;
    // Walking each list backwards puts its last port first: FTDI 3 and 5 with Silicon Labs 7 give
    // 5, 3, 7, and a preferred port 7 then makes it 7, 5, 3.
    for (const PortList& ports : families)
        candidates.insert(candidates.end(), ports.rbegin(), ports.rend());
    std::ranges::stable_partition(candidates, [&](std::uint16_t port) { return port == preferredPort; });
    // Three full lists hold 150 ports. The cut comes after the partition, so the preferred port
    // survives it.
    candidates.resize(std::min(candidates.size(), USB_MaxPorts));
    return candidates;
}

UsbChip USB_ChipOfComPort(std::uint16_t port) {
    for (const UsbSerialDevice& device : PLT_UsbSerialDevices()) {
        for (const Family& family : Families) {
            if (family.Holds(device) && device.devicePath == PLT_ComDevicePath(port))
                return family.chip;
        }
    }
    // None also stands for a port that is not there.
    return UsbChip::None;
}
