#include "render/passes/layer_lists/layer_list_slice.h"

#include <algorithm>

namespace tandra::render {
namespace {

struct Run {
    uint64_t first = 0;
    uint64_t end = 0;
    bool holds(uint64_t i) const { return i >= first && i < end; }
    // A range's ends: a start inside the run, an end within it.
    bool spans(uint64_t start, uint64_t stop) const {
        return start >= first && stop <= end && start <= stop;
    }
};

template <typename Map>
Map rebased_map(const Map& map, Run run) {
    Map out;
    for (const auto& [index, value] : map) {
        if (run.holds(index)) {
            out.emplace(index - run.first, value);
        }
    }
    return out;
}

template <typename Set>
Set rebased_set(const Set& set, Run run) {
    Set out;
    for (uint64_t index : set) {
        if (run.holds(index)) {
            out.insert(index - run.first);
        }
    }
    return out;
}

}  // namespace

PreparedLayerList slice_draw_plan(const PreparedLayerList& list, uint64_t first, uint64_t end) {
    const uint64_t count = list.scene.layers.size();
    end = std::min(end, count);
    first = std::min(first, end);
    const Run run{first, end};

    PreparedLayerList slice;
    slice.reference_height = list.reference_height;
    slice.scene.width = list.scene.width;
    slice.scene.height = list.scene.height;
    slice.scene.layers.assign(list.scene.layers.begin() + static_cast<ptrdiff_t>(first),
                              list.scene.layers.begin() + static_cast<ptrdiff_t>(end));
    slice.scene.crop_overrides = rebased_map(list.scene.crop_overrides, run);
    slice.scene.never_opaque = rebased_set(list.scene.never_opaque, run);
    slice.scene.mask_only = rebased_set(list.scene.mask_only, run);
    // A list with fewer pictures than layers keeps what it has of the run.
    const uint64_t pictures = list.pictures.size();
    slice.pictures.assign(list.pictures.begin() + static_cast<ptrdiff_t>(std::min(first, pictures)),
                          list.pictures.begin() + static_cast<ptrdiff_t>(std::min(end, pictures)));
    for (const LayerClipGroup& group : list.clip_groups) {
        if (!run.spans(group.base_start, group.base_end) ||
            !run.spans(group.clipped_start, group.clipped_end)) {
            continue;
        }
        LayerClipGroup moved = group;
        moved.base_start -= first;
        moved.base_end -= first;
        moved.clipped_start -= first;
        moved.clipped_end -= first;
        slice.clip_groups.push_back(moved);
    }
    slice.blur_boxes = rebased_map(list.blur_boxes, run);
    slice.shadows = rebased_map(list.shadows, run);
    return slice;
}

}  // namespace tandra::render
