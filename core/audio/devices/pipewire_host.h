#pragma once
// The device host over PipeWire: endpoints from the registry (sinks, their monitors, sources),
// default devices from the "default" metadata, hot-plug from the registry's add and remove
// events, and capture and playback streams whose real-time callbacks write and read the
// engine's sample rings. Id texts are "pipewire:{node.name}"; a sink's monitor is
// "pipewire:{node.name}.monitor".

#include <expected>
#include <memory>

#include "audio/devices/device_host.h"
#include "base/error.h"

namespace tandra::audio {

// Connects to the user's PipeWire daemon (found the usual way: PIPEWIRE_RUNTIME_DIR,
// XDG_RUNTIME_DIR) and reads its registry once before returning, so the first listing is
// complete. Fails with "couldn't connect to PipeWire: {reason}".
std::expected<std::shared_ptr<DeviceHost>, Error> make_pipewire_host();

}  // namespace tandra::audio
