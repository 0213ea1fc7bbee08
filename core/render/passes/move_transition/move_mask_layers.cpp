#include "render/passes/move_transition/move_mask_layers.h"

namespace tandra::render {
namespace {

void mark_group(SceneGroup& group, const MoveOpacityOverrides& opacity) {
    const uint64_t count = group.layout.layers.size();
    for (const ItemSpan& span : group.item_spans) {
        const auto found = opacity.find(span.item);
        if (found == opacity.end() || found->second != clip_mask_only) {
            continue;
        }
        for (uint64_t i = span.first; i < span.end && i < count; ++i) {
            group.layout.mask_only.insert(i);
        }
    }
}

}  // namespace

void mark_clip_mask_layers(SceneGroups& groups, const MoveOpacityOverrides& opacity) {
    mark_group(groups.top, opacity);
    for (SceneGroup& nested : groups.nested) {
        mark_group(nested, opacity);
    }
}

}  // namespace tandra::render
