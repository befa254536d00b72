#include "platform/usb_devices.h"

#include <libudev.h>
#include <memory>

namespace {

std::optional<std::vector<UsbSerialDevice>> overridden;

template <class Object>
auto Owned(Object* object, Object* (*release)(Object*)) {
    return std::unique_ptr<Object, decltype(release)>(object, release);
}

std::string Text(const char* text) {
    return text ? text : "";
}

// udev gives an id as four hexadecimal digits, "0403"; a missing or foreign character counts as 0.
std::uint16_t IdOf(udev_device* usb, const char* attribute) {
    const std::string digits = Text(udev_device_get_sysattr_value(usb, attribute));
    std::uint16_t id = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = i < digits.size() ? digits[i] : '0';
        const int value = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : 0;
        id = static_cast<std::uint16_t>(id * 16 + value);
    }
    return id;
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
            devices.push_back({IdOf(usb, "idVendor"), IdOf(usb, "idProduct"), Text(udev_device_get_devnode(tty.get())),
                               systemPath, Text(udev_device_get_driver(udev_device_get_parent(tty.get())))});
        }
    }
    return devices;
}

void PLT_OverrideUsbSerialDevices(std::optional<std::vector<UsbSerialDevice>> devices) {
    overridden = std::move(devices);
}
