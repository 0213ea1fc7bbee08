#pragma once
// The Video4Linux capture devices as listed now, from the kernel's device tree under a root
// folder ("/" on a running system; a test's own tree otherwise). Nothing is kept between calls.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {

// What the device tree tells about one device; each fact maps onto the device identity of the
// same name (class "video", backend "v4l2", id = path, name = name).
struct CaptureDeviceFacts {
    std::optional<uint16_t> vendor_id;
    std::optional<uint16_t> product_id;
    std::optional<std::string> serial;
    std::optional<std::string> model;  // the USB product text
    std::string location;              // the device's place under /sys/devices
    std::string bus;                   // "usb", "pci", "virtual" or empty
    // What every function of the same USB device shares (usb_device_key.h); the identity's
    // container, so the camera's microphone is found as its own.
    std::optional<std::string> usb_key;
};

struct CaptureDevice {
    std::string path;  // "/dev/video0": what is opened and the key of the device's slot
    std::string name;  // the driver's name for the device; the path when it gives none
    CaptureDeviceFacts facts;
};

// One entry per video4linux node that is a device's first (index 0: the other nodes of a camera
// carry metadata), in the order of their node numbers.
std::vector<CaptureDevice> list_capture_devices(const std::filesystem::path& root = "/");

struct CaptureDeviceKind {
    std::string label;                 // "NDI", "USB", "PCIe", "virtual camera" or empty
    std::optional<uint32_t> instance;  // the loopback device's number, for virtual cameras
};

CaptureDeviceKind capture_device_kind(const CaptureDevice& device);

// Whether a device name or path names a virtual camera.
bool is_virtual_camera(std::string_view text);

// The path of the present device a stored device text (a path or a name) and an optional path
// hint point to; none when nothing, or more than one device by name alone, fits.
std::optional<std::string> resolve_device_path(std::string_view text,
                                               std::optional<std::string_view> hint,
                                               const std::vector<CaptureDevice>& devices);

}  // namespace tandra
