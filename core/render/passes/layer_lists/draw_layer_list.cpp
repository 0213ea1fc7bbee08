#include "render/passes/layer_lists/draw_layer_list.h"

#include <algorithm>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "render/passes/layer_lists/blur_box_picture.h"
#include "render/passes/layer_lists/clip_mask.h"
#include "render/passes/layer_lists/layer_draw_order.h"
#include "render/passes/layer_lists/shaped_layer_shadows.h"

namespace tandra::render {

namespace {

// `group` (premultiplied) over all of the target, on what is there.
RenderResult<void> draw_over_whole(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                                   const LayerListTarget& target, WGPUBindGroup group) {
    LaidOutScene whole;
    whole.width = std::max(target.width, 1u);
    whole.height = std::max(target.height, 1u);
    const double aspect = whole.aspect();
    PlacedLayer layer;
    layer.corners = {LayoutPoint{0, 0}, LayoutPoint{aspect, 0}, LayoutPoint{aspect, 1},
                     LayoutPoint{0, 1}};
    whole.layers = {layer};
    whole.never_opaque = {0};
    const LayerDrawEntry entry{0, 0, std::nullopt};
    const EntryPicture picture{group, 1};
    const LayerPictures none;
    return draw_layer_quads(drawer.passes.road, drawer.covers, encoder,
                            {target.texture->view.get(), target.width, target.height},
                            {whole, {&entry, 1}, {&picture, 1}, {}, none, false});
}

}  // namespace

RenderResult<uint64_t> draw_layer_list(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                                       const LayerListTarget& target, const PreparedLayerList& list,
                                       const LayerPictures& pictures, bool shadows) {
    if (target.texture == nullptr || !target.texture->view) {
        return render_failure(RenderError::Kind::Device, "no target to draw the layers into");
    }
    const BuiltinPipelines& pipelines = drawer.passes.road.pipelines;
    std::vector<PassOutput> masks;
    std::vector<WGPUBindGroup> mask_groups;
    for (size_t g = 0; g < list.clip_groups.size(); ++g) {
        masks.push_back(clip_mask(drawer, encoder, target.width, target.height, list, g, pictures));
        const WGPUBindGroup group = masks.back().bind_group();
        // Without a mask nothing of the group's clipped layers shows.
        mask_groups.push_back(group != nullptr ? group : pipelines.placeholder_group.get());
    }
    std::unordered_map<uint64_t, PassOutput> shadow_pictures;
    if (shadows) {
        for (uint64_t i = 0; i < list.scene.layers.size(); ++i) {
            if (auto shadow = shaped_layer_shadows(drawer, encoder, target.width, target.height,
                                                   list, i, pictures)) {
                shadow_pictures.emplace(i, std::move(*shadow));
            }
        }
    }

    const std::vector<LayerDrawEntry> steps = layer_draw_steps(list);
    std::vector<EntryPicture> step_pictures;
    for (const LayerDrawEntry& step : steps) {
        step_pictures.push_back(step.layer < list.pictures.size()
                                    ? list.pictures[step.layer]
                                    : EntryPicture{nullptr, alpha_nothing});
    }
    std::set<size_t> cuts;
    for (size_t cut : blur_box_cut_points(list, steps)) {
        cuts.insert(cut);
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].part != 2 && shadow_pictures.contains(steps[i].layer)) {
            cuts.insert(i);
        }
    }

    uint64_t drawn = 0;
    size_t from = 0;
    bool clear = true;
    auto draw_to = [&](size_t to) -> RenderResult<void> {
        if (to == from && !clear) {
            return {};
        }
        const std::span<const LayerDrawEntry> run(steps.data() + from, to - from);
        const std::span<const EntryPicture> run_pictures(step_pictures.data() + from, to - from);
        TRY(draw_layer_quads(drawer.passes.road, drawer.covers, encoder,
                             {target.texture->view.get(), target.width, target.height},
                             {list.scene, run, run_pictures, mask_groups, pictures, clear}));
        drawn += to - from;
        from = to;
        clear = false;
        return {};
    };
    std::vector<PassOutput> box_pictures;
    for (size_t cut : cuts) {
        TRY(draw_to(cut));
        const uint64_t layer = steps[cut].layer;
        if (auto shadow = shadow_pictures.find(layer); shadow != shadow_pictures.end()) {
            TRY(draw_over_whole(drawer, encoder, target, shadow->second.bind_group()));
        }
        if (const BlurBoxSettings* box = blur_box_step(list, steps[cut])) {
            if (auto picture = blur_box_picture(drawer, encoder, target, list.scene.layers[layer],
                                                *box, list.scene.aspect())) {
                step_pictures[cut] = {picture->bind_group(), 1};
                box_pictures.push_back(std::move(*picture));
            }
        }
    }
    TRY(draw_to(steps.size()));
    return drawn;
}

}  // namespace tandra::render
