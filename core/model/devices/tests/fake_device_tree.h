#pragma once
// A device tree held in memory: nodes by handle, each with a device instance id, a parent and
// whatever values a test gives it. A value not given fails to read, as a missing property does.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/devices/device_tree.h"

namespace tandra::testing {

struct FakeDeviceNode {
    std::optional<std::string> device_id;  // none: the id does not read
    std::optional<DeviceNode> parent;
    std::optional<std::string> location;
    std::optional<std::string> container;
    std::map<DeviceProperty, DevicePropertyValue> properties;
};

class FakeDeviceTree final : public DeviceTree {
  public:
    std::map<DeviceNode, FakeDeviceNode> nodes;

    FakeDeviceNode& add(const DeviceNode& handle, std::optional<std::string> device_id,
                        std::optional<DeviceNode> parent = std::nullopt) {
        FakeDeviceNode& node = nodes[handle];
        node.device_id = std::move(device_id);
        node.parent = std::move(parent);
        return node;
    }

    Result<DeviceNode> locate(std::string_view instance_id) const override {
        for (const auto& [handle, node] : nodes) {
            if (node.device_id && upper(*node.device_id) == upper(std::string(instance_id))) {
                return handle;
            }
        }
        return fail("no device node has this id");
    }
    Result<DeviceNode> parent(const DeviceNode& handle) const override {
        return value_of(handle, &FakeDeviceNode::parent);
    }
    Result<std::string> device_id(const DeviceNode& handle) const override {
        return value_of(handle, &FakeDeviceNode::device_id);
    }
    Result<std::string> location_information(const DeviceNode& handle) const override {
        return value_of(handle, &FakeDeviceNode::location);
    }
    Result<std::string> container_id(const DeviceNode& handle) const override {
        return value_of(handle, &FakeDeviceNode::container);
    }
    Result<DevicePropertyValue> property(const DeviceNode& handle,
                                         DeviceProperty which) const override {
        auto node = nodes.find(handle);
        if (node == nodes.end()) {
            return fail("no such node");
        }
        auto value = node->second.properties.find(which);
        if (value == node->second.properties.end()) {
            return fail(std::string(not_available_text));
        }
        return value->second;
    }

  private:
    static std::string upper(std::string text) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return text;
    }

    template <typename T>
    Result<T> value_of(const DeviceNode& handle, std::optional<T> FakeDeviceNode::*member) const {
        auto node = nodes.find(handle);
        if (node == nodes.end() || !(node->second.*member)) {
            return fail(std::string(not_available_text));
        }
        return *(node->second.*member);
    }
};

}  // namespace tandra::testing
