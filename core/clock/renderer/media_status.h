#pragma once
// The playback status of media sources for the front end's media controls.

#include <optional>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "json/value.h"

namespace tandra {

// For a source: its status record, or null when the registry is missing or does not know it.
// Without one: an object with one member per media source (id text -> status record), {} without
// a registry.
json::Value media_status(clock::ClockShared& shared, const std::optional<Uuid>& source);

}  // namespace tandra
