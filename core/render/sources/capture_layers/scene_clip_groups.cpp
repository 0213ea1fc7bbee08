#include "render/sources/capture_layers/scene_clip_groups.h"

#include <algorithm>
#include <map>
#include <optional>
#include <variant>

namespace tandra::render {
namespace {

struct LayerRange {
    uint64_t first = 0;
    uint64_t end = 0;
};

// The laid-out layers each item produced.
std::map<Uuid, LayerRange> item_layers(const SceneGroup& group) {
    std::map<Uuid, LayerRange> ranges;
    const uint64_t count = group.layout.layers.size();
    for (const ItemSpan& span : group.item_spans) {
        const uint64_t end = std::min(span.end, count);
        if (span.first >= end) {
            continue;
        }
        const auto [at, added] = ranges.try_emplace(span.item, LayerRange{span.first, end});
        if (!added) {
            at->second.first = std::min(at->second.first, span.first);
            at->second.end = std::max(at->second.end, end);
        }
    }
    return ranges;
}

// The layout of the scene whose items the group's layers came from.
const SceneLayout* layout_of(const SceneGroup& group, const ModelState& model,
                             const std::map<Uuid, LayerRange>& ranges) {
    const Shared<Scene>* scene = model.scenes.find(group.scene);
    if (scene == nullptr || *scene == nullptr || ranges.empty()) {
        return nullptr;
    }
    for (const auto& [canvas, layout] : (*scene)->layouts) {
        if (std::ranges::any_of(layout.items,
                                [&](const Item& item) { return ranges.contains(item.id); })) {
            return &layout;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<LayerClipGroup> scene_clip_groups(const SceneGroup& group, const ModelState& model) {
    const std::map<Uuid, LayerRange> ranges = item_layers(group);
    const SceneLayout* layout = layout_of(group, model, ranges);
    std::vector<LayerClipGroup> groups;
    if (layout == nullptr) {
        return groups;
    }
    std::optional<LayerClipGroup> open;
    bool clipped_any = false;
    const auto close = [&] {
        if (open && clipped_any) {
            if (open->base_start == open->base_end) {
                open->base_start = open->base_end = open->clipped_start;
            }
            groups.push_back(*open);
        }
        open.reset();
        clipped_any = false;
    };
    // As the layout decides: dividers are passed over, and a layer clips only once some layer
    // below it does not.
    for (const Item& item : layout->items) {
        if (std::holds_alternative<item_contents::Divider>(item.content)) {
            continue;
        }
        const auto found = ranges.find(item.id);
        if (item.clip.to_below && open) {
            if (found != ranges.end()) {
                if (!clipped_any) {
                    open->clipped_start = found->second.first;
                }
                open->clipped_end = found->second.end;
                clipped_any = true;
            }
            continue;
        }
        close();
        open = LayerClipGroup{};
        if (found != ranges.end()) {
            open->base_start = found->second.first;
            open->base_end = found->second.end;
        }
    }
    close();
    return groups;
}

}  // namespace tandra::render
