#pragma once
// The answers about video capture devices, as JSON values whose objects write their members in
// byte order. None of them fails: what cannot be listed, found or read gives an empty array.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "media/capture_mode.h"
#include "media/devices/capture_devices.h"

namespace tandra {

// What the device tree tells of the device beyond its name: "BRIO, USB 046d:085e, serial A1B2";
// empty when it tells nothing.
std::string capture_device_about(const CaptureDevice& device);

// {"about","id","identity","instance","kind","name"} per device, in list order; the id is the
// path the device is opened by.
json::Value capture_device_entries(const std::vector<CaptureDevice>& devices);

using DeviceModesFor = std::function<std::vector<CaptureMode>(const std::string& path)>;

// The modes of the device that `name` and the stored `path` point to (the path as a hint), one
// object each; [] when either text is absent in the way the interface says, or nothing fits.
json::Value capture_device_mode_entries(std::optional<std::string_view> name,
                                        std::optional<std::string_view> path,
                                        const std::vector<CaptureDevice>& devices,
                                        const DeviceModesFor& modes_for);

// The frame-rate choices for modes as the modes answer gave them and a chosen size ("1920x1080";
// anything that does not read chooses none). An absent or unreadable list counts as empty.
json::Value capture_rate_option_entries(std::optional<std::string_view> modes_json,
                                        std::optional<std::string_view> resolution);

}  // namespace tandra
