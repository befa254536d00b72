/*
 * Lists the tty devices that udev knows and keeps those with a USB device among their ancestors,
 * unless an override is set, which is then returned instead.
 */
#include "platform/usb_devices.h"

#include "core/hex_utils.h"

#include <libudev.h>
#include <memory>

namespace {

// An empty list is still an override and means no devices; only nullopt lets udev answer.
std::optional<std::vector<UsbSerialDevice>> overridden;

template <class Object>
auto Owned(Object* object, Object* (*release)(Object*)) {
    // unique_ptr skips its deleter for a null pointer, so the result of a failed udev call can be
    // wrapped as well.
    return std::unique_ptr<Object, decltype(release)>(object, release);
}

std::string Text(const char* text) {
    // udev returns null for a missing attribute, node or driver, and a std::string must not be
    // built from null.
    return text ? text : "";
}

std::uint16_t IdOf(udev_device* usb, const char* attribute) {
    return static_cast<std::uint16_t>(HEX_ToU32(Text(udev_device_get_sysattr_value(usb, attribute)), 4));
}

} // namespace

std::vector<UsbSerialDevice> PLT_UsbSerialDevices() {
    if (overridden)
        return *overridden;

    const auto context = Owned(udev_new(), udev_unref);
    const auto search = Owned(context ? udev_enumerate_new(context.get()) : nullptr, udev_enumerate_unref);
    if (!search || udev_enumerate_add_match_subsystem(search.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(search.get()) < 0)
        return {};

    std::vector<UsbSerialDevice> devices;
    for (auto* entry = udev_enumerate_get_list_entry(search.get()); entry; entry = udev_list_entry_get_next(entry)) {
        const char* systemPath = udev_list_entry_get_name(entry);
        const auto tty = Owned(udev_device_new_from_syspath(context.get(), systemPath), udev_device_unref);
        // Parents belong to their child and are not released.
        udev_device* usb =
            tty ? udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device") : nullptr;
        if (usb) {
            // The ids come from the USB device further up the tree, the driver from the tty's
            // direct parent. The strings are copied here, before tty releases the device that owns
            // them.
            devices.push_back({IdOf(usb, "idVendor"), IdOf(usb, "idProduct"), Text(udev_device_get_devnode(tty.get())),
                               systemPath, Text(udev_device_get_driver(udev_device_get_parent(tty.get())))});
        }
    }
    return devices;
}

void PLT_OverrideUsbSerialDevices(std::optional<std::vector<UsbSerialDevice>> devices) {
    overridden = std::move(devices);
}
