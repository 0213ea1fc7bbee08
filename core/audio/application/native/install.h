#pragma once
// Makes PipeWire the system that captures applications' sound for every audio engine started
// after this call.

#include <expected>

#include "base/error.h"

namespace tandra::audio {

// Connects to the user's PipeWire daemon and fills the process-wide capture slot; fails with
// "couldn't connect to PipeWire: {reason}" and leaves the slot alone.
std::expected<void, Error> install_pipewire_application_capture();

}  // namespace tandra::audio
