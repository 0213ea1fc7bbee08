#include "render/composition/layout_groups/canvas_layout_groups.h"

namespace tandra::render {
namespace {

SceneGroup group_of(const SceneLayoutResult& laid, const PictureFinder& find) {
    SceneGroup group;
    group.scene = laid.scene;
    group.layout.width = laid.laid_out.width;
    group.layout.height = laid.laid_out.height;
    group.natural_width = laid.picture_size[0];
    group.natural_height = laid.picture_size[1];
    for (size_t i = 0; i < laid.laid_out.layers.size(); ++i) {
        const QuadContent& content = laid.contents[i];
        FoundPicture found;
        if (!std::holds_alternative<quad_contents::Scene>(content)) {
            std::optional<FoundPicture> picture = find ? find(content) : std::nullopt;
            if (!picture) continue;
            found = std::move(*picture);
        }
        const uint64_t index = group.layout.layers.size();
        group.layout.layers.push_back(laid.laid_out.layers[i]);
        group.pictures.push_back(found.picture);
        group.layer_sources.push_back(found.source);
        group.item_spans.push_back(ItemSpan{laid.items[i], index, index + 1, {}, ""});
    }
    return group;
}

}  // namespace

CanvasLayout canvas_layout_groups(const CanvasFramePlan& plan, const PictureFinder& find) {
    CanvasLayout layout;
    SceneGroups groups;
    groups.top = group_of(plan.shown, find);
    for (const SceneLayoutResult& pass : plan.passes) groups.nested.push_back(group_of(pass, find));
    // Drawn whole: the scene's own filter list is not carried into the groups yet.
    groups.plain = true;
    layout.scenes.emplace(plan.shown.scene, std::move(groups));
    return layout;
}

}  // namespace tandra::render
