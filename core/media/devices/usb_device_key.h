#pragma once
// The key every function of one USB device shares on Linux, so a camera's picture and its
// microphone are known as one device: the device's bus path in udev's form
// ("pci-0000:00:14.0-usb-0:2:1.0" for interface 1.0 of the device in port 2) without the
// interface, "pci-0000:00:14.0-usb-0:2". The sound server reports it for a card as
// "device.bus-path"; a video node has it in its udev record, else from its place in sysfs.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// The device's key in a bus path; none for a path that is not a USB device's or an interface's.
std::optional<std::string> usb_device_key(std::string_view bus_path);

// The key of the USB device a video node (its folder under sys/class/video4linux) belongs to:
// from the node's udev record under `root` ("run/udev/data/c<major>:<minor>", "E:ID_PATH=..."),
// else made from the device's place in sysfs (the port path of the USB device under the nearest
// PCI device); none for a node that is not on USB.
std::optional<std::string> video_node_usb_key(const std::filesystem::path& root,
                                              const std::filesystem::path& node);

}  // namespace tandra
