#pragma once
// Device references as sources store them, the default devices and the labels inputs go by.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/devices/device_host.h"
#include "audio/devices/device_identity.h"
#include "base/error.h"

namespace tandra::audio {

// One endpoint of a host's list. A capture endpoint whose id ends in ".monitor" is the monitor
// source of an output: it is listed as an input but identified as the output it mirrors.
AudioDevice listed_audio_device(std::string id, const DeviceDescription* description, bool capture,
                                const std::optional<std::string>& default_input_id);

// An exact id first; else the one input (or, unless `inputs_only`, output) whose lower-cased
// id contains the lower-cased reference or whose lower-cased name equals it. Several such
// devices are an error, not a guess.
std::expected<std::optional<std::string>, Error> resolve_audio_device_reference(
    const std::vector<AudioDevice>& devices, std::string_view reference, bool inputs_only);

// "the default input" for the empty text, the caller's name when it has one, else the part
// after the first ":".
std::string audio_input_label(const std::string& device,
                              const std::map<std::string, std::string>& names);

std::optional<std::string> default_input_device_id(DeviceHost& host);
std::optional<std::string> default_output_device_id(DeviceHost& host);

struct DesktopAudioOutput {
    std::string id;
    std::string label;
};
// The default output, or "no default output device".
std::expected<DesktopAudioOutput, Error> desktop_audio_output(DeviceHost& host);

}  // namespace tandra::audio
