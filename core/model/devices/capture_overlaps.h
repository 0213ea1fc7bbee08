#pragma once
// Sources that capture the same display, window, game, camera device or microphone, found in
// the order of capture_sources (the capture target list): name case-folded, then id.

#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/devices/capture_settings.h"
#include "model/state/model_state.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// "display", "window", "game" (any full-screen game), "device" (a camera) or "microphone".
std::string_view capture_kind_word(const CaptureIdentity& identity);

// The sources whose target is what a source of this type with these settings would capture;
// empty when they capture nothing.
std::vector<Uuid> sources_capturing(const ModelState& state, std::string_view type_id,
                                    const PropertyBag& settings);

struct CaptureOverlap {
    Uuid source;
    std::string_view kind;       // capture_kind_word of its target
    std::vector<Uuid> same;       // every source with the same target, itself included
    std::vector<Uuid> same_type;  // those of `same` of the source's own type
    friend bool operator==(const CaptureOverlap&, const CaptureOverlap&) = default;
};

// One row per entry of capture_sources, in its order.
std::vector<CaptureOverlap> capture_overlaps(const ModelState& state);

}  // namespace tandra
