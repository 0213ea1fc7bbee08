#pragma once
// The filters of a layer that run as passes on the card and those that stay inside the layer's
// own picture, and every Ambient match filter of the collection.

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "render/common/selections/snapshot_view.h"

namespace tandra::render {

inline constexpr std::string_view glow_filter_type = "tandra.filter.glow";
inline constexpr std::string_view shadow_filter_type = "tandra.filter.shadow";
inline constexpr std::string_view ambient_filter_type = "tandra.filter.ambient";

// Whether a filter type runs as a card pass (the filter kinds' own test).
using FilterKindHasPass = std::function<bool(std::string_view type_id)>;

// The enabled filters whose kind runs as a pass, in list order.
std::vector<const FilterView*> pass_filters(std::span<const FilterView> filters,
                                            const FilterKindHasPass& has_pass);

// In list order: every filter that is neither glow nor shadow, and a glow or shadow filter only
// when its "placement" is a text or enumeration value of exactly "inner".
std::vector<const FilterView*> inner_filters(std::span<const FilterView> filters);

struct AmbientFilterRef {
    Uuid owner;  // a source or a scene
    const FilterView* filter = nullptr;
};

// The enabled Ambient match filters: every source's in ascending id order, each source's in list
// order, then every scene's in the same manner.
std::vector<AmbientFilterRef> ambient_filters(const SnapshotView& snapshot);

}  // namespace tandra::render
