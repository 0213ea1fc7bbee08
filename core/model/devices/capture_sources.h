#pragma once
// The capture sources of a collection, in the order in which the search for sources that capture
// the same thing as a given capture, and the "duplicate_captures" report, walk them.

#include <vector>

#include "base/uuid.h"
#include "model/devices/capture_settings.h"
#include "model/state/model_state.h"

namespace tandra {

struct CaptureSource {
    Uuid id;
    CaptureIdentity identity;
    friend bool operator==(const CaptureSource&, const CaptureSource&) = default;
};

// Every source without an owner whose capture identity names something it captures, in id order,
// then stably by name in case-folded order and by id.
std::vector<CaptureSource> capture_sources(const ModelState& state);

}  // namespace tandra
