#pragma once
// What PipeWire says about a node and the device it belongs to, in the terms the engine's
// device identity reads: the description's name, USB flag and "key=value" property texts.

#include <map>
#include <string>

#include "audio/devices/device_host.h"
#include "audio/devices/device_identity.h"

namespace tandra::audio {

using PipewireProperties = std::map<std::string, std::string, std::less<>>;

// The host word of every id text this layer makes: "pipewire:{node.name}".
inline constexpr std::string_view pipewire_host_word = "pipewire";

// `device` is the node's device's properties, or none for a node without a device (a virtual
// sink, an application's stream).
DeviceDescription describe_pipewire_node(const PipewireProperties& node,
                                         const PipewireProperties* device);

// The rate and channels the node declares ("audio.rate", "audio.channels", else the length of
// "audio.position"); 48000 Hz stereo where it declares none, since PipeWire converts to what a
// stream asks. Unchecked: `check_device_format` decides whether they are usable.
ReportedFormat pipewire_node_format(const PipewireProperties& node);

// The name in a "default.audio.sink" or "default.audio.source" metadata value,
// {"name":"alsa_output.pci-0000_00_1f.3.analog-stereo"}; empty when it has none.
std::string pipewire_default_name(std::string_view value);

}  // namespace tandra::audio
