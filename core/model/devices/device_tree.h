#pragma once
// The system's tree of device nodes, as far as device identities need it: finding a node by its
// Windows-form device instance id ("USB\VID_046D&PID_0825\0123ABCD"), walking to its parent, and
// reading the texts by which a physical device is recognised. Windows answers from its
// configuration manager; Linux from udev, which has no container ids; tests use a fake tree.
// Every failure is an Error whose text says why; callers keep what they had and report nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"

namespace tandra {

// The text of a failure for a value the system does not keep at all.
inline constexpr std::string_view not_available_text = "not available on this system";

// A node's handle: opaque text that stays valid for the tree's life (a sysfs path under udev).
using DeviceNode = std::string;

enum class DeviceProperty : uint8_t {
    friendly_name,
    bus_reported_description,
    model,
    manufacturer,
    hardware_ids,
};

namespace device_property_values {
struct Text {
    std::string text;  // up to its first NUL
};
struct TextList {
    std::vector<std::string> entries;
};
// A value of a type no device property here is read as.
struct Other {};
}  // namespace device_property_values

using DevicePropertyValue =
    std::variant<device_property_values::Text, device_property_values::TextList,
                 device_property_values::Other>;

class DeviceTree {
  public:
    virtual ~DeviceTree() = default;

    // The node whose device instance id equals `instance_id` (ASCII letters without case).
    virtual Result<DeviceNode> locate(std::string_view instance_id) const = 0;
    virtual Result<DeviceNode> parent(const DeviceNode& node) const = 0;
    // The node's device instance id, "USB\VID_...&PID_...\<instance>" for a USB node.
    virtual Result<std::string> device_id(const DeviceNode& node) const = 0;
    // Where the device is plugged in: a hub port text such as "Port_#0002.Hub_#0003".
    virtual Result<std::string> location_information(const DeviceNode& node) const = 0;
    // The braced 8-4-4-4-12 GUID shared by every function of one physical device.
    virtual Result<std::string> container_id(const DeviceNode& node) const = 0;
    virtual Result<DevicePropertyValue> property(const DeviceNode& node,
                                                 DeviceProperty which) const = 0;
};

// The tree of this machine (udev on Linux). Works with no devices at all: every look-up then
// fails with a reason.
std::unique_ptr<DeviceTree> system_device_tree();

}  // namespace tandra
