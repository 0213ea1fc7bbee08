#pragma once
// Makes PipeWire the system that captures applications' sound for every audio engine started
// after this call.

#include <expected>
#include <memory>

#include "base/error.h"

namespace tandra::audio {

// Connects to the user's PipeWire daemon and fills the process-wide capture slot; fails with
// "couldn't connect to PipeWire: {reason}" and leaves the slot alone.
std::expected<void, Error> install_pipewire_application_capture();

// The same, held for as long as any returned hold lives: the first hold connects and fills the
// slot, and the last one released empties the slot again, so the connection and its thread end
// with the last engine that used them instead of living on for the rest of the process. A slot
// some other caller filled is left to that caller. Release a hold after the engines started
// under it have stopped.
std::expected<std::shared_ptr<void>, Error> hold_pipewire_application_capture();

}  // namespace tandra::audio
