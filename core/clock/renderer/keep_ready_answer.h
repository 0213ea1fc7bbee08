#pragma once
// How much memory keeping the collection's sources ready would take, as the preview's switch
// shows it: the estimate over the collection the frame feed holds, with the picture sizes the
// clock recorded standing in for the sizes the settings give.

#include <cstdint>
#include <optional>

#include "clock/clock_shared.h"
#include "json/value.h"

namespace tandra {

// {"bytes", "extra_bytes", "measured", "sources"}; none when no frame feed is attached or its
// snapshot at `unix_ms` carries no collection.
std::optional<json::Value> keep_ready_answer(clock::ClockShared& shared, int64_t unix_ms);

}  // namespace tandra
