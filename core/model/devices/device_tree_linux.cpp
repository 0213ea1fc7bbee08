// The device tree over udev. Linux has no device instance ids, so each USB node is given the id
// Windows would give it: "USB\VID_vvvv&PID_pppp\<serial>" for a device ("&MI_nn" added for one
// interface of a composite device), with a port-made text holding "&" in place of a serial the
// device does not report. Linux keeps no container ids; that look-up answers
// not_available_text.

#include <libudev.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "base/ascii.h"
#include "model/devices/device_tree.h"

namespace tandra {
namespace {

struct UdevFree {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
using Udev = std::unique_ptr<udev, UdevFree>;
using UdevDevice = std::unique_ptr<udev_device, UdevFree>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevFree>;

std::string text_or_empty(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string attribute(udev_device* d, const char* name) {
    return text_or_empty(udev_device_get_sysattr_value(d, name));
}

std::string property_value(udev_device* d, const char* name) {
    return text_or_empty(udev_device_get_property_value(d, name));
}

std::string devtype(udev_device* d) {
    return text_or_empty(udev_device_get_devtype(d));
}

// The USB device a node belongs to: itself, or the device above an interface.
udev_device* usb_device_of(udev_device* d) {
    if (devtype(d) == "usb_device") {
        return d;
    }
    return udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device");
}

std::optional<std::string> windows_device_id(udev_device* d) {
    const char* subsystem = udev_device_get_subsystem(d);
    if (subsystem == nullptr || std::string_view(subsystem) != "usb") {
        return std::nullopt;
    }
    udev_device* device = usb_device_of(d);
    if (device == nullptr) {
        return std::nullopt;
    }
    const std::string vendor = attribute(device, "idVendor");
    const std::string product = attribute(device, "idProduct");
    if (vendor.empty() || product.empty()) {
        return std::nullopt;
    }
    std::string id = "USB\\VID_" + upper(vendor) + "&PID_" + upper(product);
    const std::string port = text_or_empty(udev_device_get_sysname(device));
    if (devtype(d) == "usb_interface") {
        const std::string number = attribute(d, "bInterfaceNumber");
        id += "&MI_" + upper(number) + "\\" + port + "&" + number;
        return id;
    }
    const std::string serial = attribute(device, "serial");
    id += "\\" + (!serial.empty() && serial.find('&') == std::string::npos ? serial : port + "&0");
    return id;
}

class UdevDeviceTree final : public DeviceTree {
  public:
    Result<DeviceNode> locate(std::string_view instance_id) const override {
        Udev u(udev_new());
        if (!u) {
            return fail(std::string(not_available_text));
        }
        UdevEnumerate e(udev_enumerate_new(u.get()));
        if (!e || udev_enumerate_add_match_subsystem(e.get(), "usb") < 0 ||
            udev_enumerate_scan_devices(e.get()) < 0) {
            return fail(std::string(not_available_text));
        }
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get())) {
            const char* path = udev_list_entry_get_name(entry);
            UdevDevice d(udev_device_new_from_syspath(u.get(), path));
            if (!d) {
                continue;
            }
            std::optional<std::string> id = windows_device_id(d.get());
            if (id && equal_ignoring_ascii_case(*id, instance_id)) {
                return DeviceNode(path);
            }
        }
        return fail("no device node has this id");
    }

    Result<DeviceNode> parent(const DeviceNode& node) const override {
        return with_device(node, [](udev_device* d) -> Result<DeviceNode> {
            udev_device* up = udev_device_get_parent(d);
            if (up == nullptr) {
                return fail("the device node has no parent");
            }
            return DeviceNode(udev_device_get_syspath(up));
        });
    }

    Result<std::string> device_id(const DeviceNode& node) const override {
        return with_device(node, [](udev_device* d) -> Result<std::string> {
            if (std::optional<std::string> id = windows_device_id(d)) {
                return std::move(*id);
            }
            return fail(std::string(not_available_text));
        });
    }

    Result<std::string> location_information(const DeviceNode& node) const override {
        return with_device(node, [](udev_device* d) -> Result<std::string> {
            // The port is the last number of the sysfs name ("1-2.3"); the hub is the device
            // number of the hub above, as Windows numbers its hubs.
            const std::string name = text_or_empty(udev_device_get_sysname(d));
            const size_t cut = name.find_last_of("-.");
            udev_device* hub = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device");
            if (devtype(d) != "usb_device" || cut == std::string::npos || hub == nullptr) {
                return fail(std::string(not_available_text));
            }
            const std::string hub_number = attribute(hub, "devnum");
            const int port = std::atoi(name.c_str() + cut + 1);
            char text[64];
            std::snprintf(text, sizeof text, "Port_#%04d.Hub_#%04d", port,
                          std::atoi(hub_number.c_str()));
            return std::string(text);
        });
    }

    Result<std::string> container_id(const DeviceNode&) const override {
        return fail(std::string(not_available_text));
    }

    Result<DevicePropertyValue> property(const DeviceNode& node,
                                         DeviceProperty which) const override {
        return with_device(node, [which](udev_device* d) -> Result<DevicePropertyValue> {
            using namespace device_property_values;
            udev_device* device = usb_device_of(d);
            if (device == nullptr) {
                return fail(std::string(not_available_text));
            }
            std::string text;
            switch (which) {
                case DeviceProperty::friendly_name:
                    text = property_value(device, "ID_MODEL_FROM_DATABASE");
                    break;
                case DeviceProperty::bus_reported_description:
                    text = attribute(device, "product");
                    break;
                case DeviceProperty::model:
                    text = property_value(device, "ID_MODEL");
                    break;
                case DeviceProperty::manufacturer:
                    text = attribute(device, "manufacturer");
                    break;
                case DeviceProperty::hardware_ids: {
                    const std::string base = "USB\\VID_" + upper(attribute(device, "idVendor")) +
                                             "&PID_" + upper(attribute(device, "idProduct"));
                    return DevicePropertyValue{
                        TextList{{base + "&REV_" + upper(attribute(device, "bcdDevice")), base}}};
                }
            }
            if (text.empty()) {
                return fail(std::string(not_available_text));
            }
            return DevicePropertyValue{Text{std::move(text)}};
        });
    }

  private:
    template <typename Read>
    static auto with_device(const DeviceNode& node, Read read) -> decltype(read(nullptr)) {
        Udev u(udev_new());
        if (!u) {
            return fail(std::string(not_available_text));
        }
        UdevDevice d(udev_device_new_from_syspath(u.get(), node.c_str()));
        if (!d) {
            return fail("the device node is gone");
        }
        return read(d.get());
    }
};

}  // namespace

std::unique_ptr<DeviceTree> system_device_tree() {
    return std::make_unique<UdevDeviceTree>();
}

}  // namespace tandra
