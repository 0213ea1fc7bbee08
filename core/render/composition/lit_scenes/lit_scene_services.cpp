#include "render/composition/lit_scenes/lit_scene_services.h"

#include <algorithm>
#include <unordered_set>

#include "render/composition/lit_scenes/ambient_lit_scene.h"
#include "render/composition/scenes/layer_pack_transitions.h"
#include "render/composition/scenes/scene_layer_list.h"
#include "render/passes/layer_crops/crop_filter_steps.h"
#include "render/passes/layer_lists/draw_layer_list.h"
#include "render/passes/layer_lists/layer_list_slice.h"

namespace tandra::render {

std::vector<bool> group_light_layers(const SceneGroup& group,
                                     const std::function<bool(const Uuid&)>& is_light_item) {
    std::vector<bool> light(group.layout.layers.size(), false);
    for (const ItemSpan& span : group.item_spans) {
        if (!is_light_item || !is_light_item(span.item)) {
            continue;
        }
        for (uint64_t i = span.first; i < span.end && i < light.size(); ++i) {
            light[i] = true;
        }
    }
    return light;
}

std::vector<TiedLayers> group_tied_layers(const SceneGroup& group) {
    std::vector<TiedLayers> tied;
    for (const ItemSpan& span : group.item_spans) {
        if (span.end > span.first + 1) {
            tied.push_back({span.first, span.end});
        }
    }
    for (const LayerTransitionRun& run : group.layer_transitions) {
        if (run.end > run.first + 1) {
            tied.push_back({run.first, run.end});
        }
    }
    return tied;
}

LitSceneFacts lit_scene_facts(const ModelState& snapshot) {
    LitSceneFacts facts;
    for (const auto& [id, scene] : snapshot.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                const auto* shown = std::get_if<item_contents::Source>(&item.content);
                const Shared<Source>* source =
                    shown ? snapshot.sources.find(shown->source) : nullptr;
                if (source && *source && (*source)->type_id == "tandra.aurora") {
                    facts.light.insert(item.id);
                }
            }
        }
    }
    for (const auto& [id, scene] : snapshot.scenes) {
        if (scene && std::ranges::any_of(scene->filters, [](const Filter& f) {
                return f.enabled && f.type_id == "tandra.filter.ambient";
            })) {
            facts.scene_filters.emplace(id, scene->filters);
        }
    }
    return facts;
}

LitScenes::LitScenes(PassRenderer& passes, LitSceneHooks hooks, SceneServices* rest,
                     SceneServices* front)
    : passes_(passes), hooks_(std::move(hooks)), rest_(rest ? rest : &stand_ins_), front_(front) {}

RenderResult<PassOutput> LitScenes::target(const std::string& label, uint32_t width,
                                           uint32_t height) {
    GpuPicture picture = make_pass_target(passes_, width, height, label);
    if (!picture || !picture->view) {
        return render_failure(RenderError::Kind::Device, "no target for \"" + label + "\"");
    }
    gpu::Owned<WGPUBindGroup> group = texture_bind_group(passes_, picture.get());
    if (!group) {
        return render_failure(RenderError::Kind::Device, "no bind group for \"" + label + "\"");
    }
    ++passes_.road.bind_group_count;
    return PassOutput{picture->spec.width, picture->spec.height,
                      std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group)),
                      std::move(picture)};
}

OverridePictures LitScenes::item_pictures(WGPUCommandEncoder encoder, const SceneGroup& group) {
    OverridePictures items;
    if (front_ == nullptr) {
        return items;
    }
    for (const ItemSpan& span : group.item_spans) {
        ItemLayerRecord& record =
            records_
                .try_emplace(LayerStateKey{group.scene, span.item},
                             ItemLayerRecord{span.place, span.filter_settings, {}})
                .first->second;
        for (uint64_t i = span.first; i < span.end && i < group.layout.layers.size(); ++i) {
            if (auto picture = front_->item_picture(encoder, record, group, span, i)) {
                items[i] = std::move(*picture);
            }
        }
    }
    // Items the scene no longer shows let go of their pictures.
    std::unordered_set<Uuid, UuidHash> shown;
    for (const ItemSpan& span : group.item_spans) {
        shown.insert(span.item);
    }
    std::erase_if(records_, [&](const auto& entry) {
        return entry.first.canvas == group.scene && !shown.contains(entry.first.item);
    });
    return items;
}

RenderResult<PassOutput> LitScenes::draw_run(WGPUCommandEncoder encoder, const SceneGroup& group,
                                             const LitRun& run, const OverridePictures& items,
                                             PixelSize size, DrawContext& context) {
    PassOutput out = TRY(target("scene layers", size.width, size.height));
    PreparedLayerList list = scene_layer_list(group, items, context);
    list.scene.width = out.width;
    list.scene.height = out.height;
    const LayerPictures whole = whole_target_pictures(items);
    if (!group.entries.empty()) {
        // A given order draws no masks: an entry clipped to one shows nothing, as when the scene
        // is drawn whole.
        LaidOutScene layout = group.layout;
        layout.width = out.width;
        layout.height = out.height;
        std::vector<LayerDrawEntry> entries;
        std::vector<EntryPicture> pictures;
        for (const LayerDrawEntry& entry : group.entries) {
            if (entry.layer >= run.start && entry.layer < run.end && !entry.clip_mask) {
                entries.push_back(entry);
                pictures.push_back(entry.layer < list.pictures.size() ? list.pictures[entry.layer]
                                                                      : EntryPicture{});
            }
        }
        TRY(draw_layer_quads(passes_.road, covers_, encoder,
                             {out.texture->view.get(), out.width, out.height},
                             {layout, entries, pictures, {}, whole, true}));
        context.layers_drawn += entries.size();
        return out;
    }
    // The run is drawn as a layer list of its own: its clip groups through their masks, its blur
    // boxes over what the run drew under them, its shaped layers over their shadows.
    const PreparedLayerList slice = slice_draw_plan(list, run.start, run.end);
    LayerPictures whole_in_run;
    for (const auto& [index, picture] : whole) {
        if (index >= run.start && index < run.end) {
            whole_in_run.emplace(index - run.start, picture);
        }
    }
    LayerListDrawer drawer{passes_, covers_};
    auto drawn = draw_layer_list(drawer, encoder, {out.texture.get(), out.width, out.height}, slice,
                                 whole_in_run, !slice.shadows.empty());
    if (!drawn) {
        return std::unexpected(std::move(drawn).error());
    }
    context.layers_drawn += slice.scene.layers.size();
    return out;
}

RenderResult<PassOutput> LitScenes::stack(WGPUCommandEncoder encoder,
                                          std::span<const PassOutput> pieces) {
    const uint32_t width = std::max(pieces.front().width, 1u);
    const uint32_t height = std::max(pieces.front().height, 1u);
    PassOutput out = TRY(target("scene lit", width, height));
    LaidOutScene layout;
    layout.width = out.width;
    layout.height = out.height;
    const double aspect = layout.aspect();
    std::vector<LayerDrawEntry> entries;
    std::vector<EntryPicture> pictures;
    for (uint64_t k = 0; k < pieces.size(); ++k) {
        PlacedLayer layer;
        layer.corners = {LayoutPoint{0, 0}, LayoutPoint{aspect, 0}, LayoutPoint{aspect, 1},
                         LayoutPoint{0, 1}};
        // Each piece lets what is under it show through.
        layer.plain_picture = false;
        layout.never_opaque.insert(k);
        layout.layers.push_back(layer);
        entries.push_back({k, 0, {}});
        pictures.push_back(EntryPicture{pieces[k].bind_group(), 1});
    }
    const std::unordered_map<uint64_t, WGPUBindGroup> none;
    TRY(draw_layer_quads(passes_.road, covers_, encoder,
                         {out.texture->view.get(), out.width, out.height},
                         {layout, entries, pictures, {}, none, true}));
    return out;
}

RenderResult<std::optional<GpuPicture>> LitScenes::draw_lit_scene(WGPUCommandEncoder encoder,
                                                                  const SceneGroup& group,
                                                                  size_t /*filter*/, PixelSize size,
                                                                  double /*scale*/,
                                                                  DrawContext& context) {
    const auto found = facts_.scene_filters.find(group.scene);
    if (found == facts_.scene_filters.end()) {
        return std::optional<GpuPicture>{};
    }
    const std::vector<Filter>& filters = found->second;
    const std::vector<bool> light =
        group_light_layers(group, [&](const Uuid& item) { return facts_.light.contains(item); });
    const std::vector<TiedLayers> tied = group_tied_layers(group);
    const PixelSize drawn{std::max(size.width, 1u), std::max(size.height, 1u)};
    // Not lit: the scene drawing draws it whole, and nothing here is made for it.
    if (!ambient_split(filters, hooks_.has_pass) || lit_scene_runs(light, tied).empty()) {
        return std::optional<GpuPicture>{};
    }
    OverridePictures items = item_pictures(encoder, group);
    if (PackTransitions* packs = rest_->pack_transitions()) {
        TRY(draw_layer_pack_transitions(passes_.road, encoder, group, context, items, drawn.height,
                                        *packs));
    }
    LitSceneSteps steps;
    steps.draw_run = [&](const LitRun& run) {
        return draw_run(encoder, group, run, items, drawn, context);
    };
    if (hooks_.filter) {
        steps.filter = [&](const PassOutput& picture, std::span<const Filter> chain, uint64_t key) {
            return hooks_.filter(encoder, picture, chain, key);
        };
    }
    steps.stack = [&](std::span<const PassOutput> pieces) { return stack(encoder, pieces); };
    steps.crops = crop_filter_steps;
    steps.has_pass = hooks_.has_pass;
    const LitSceneRequest request{group.scene, filters, light, tied, drawn.width, drawn.height};
    auto lit = ambient_lit_scene(passes_, encoder, request, steps);
    if (!lit) {
        return std::unexpected(std::move(lit.error()));
    }
    if (!*lit) {
        return std::optional<GpuPicture>{};
    }
    context.lit[group.scene] = (*lit)->texture;
    return std::optional<GpuPicture>((*lit)->texture);
}

std::optional<GpuPicture> LitScenes::filter_scene_picture(WGPUCommandEncoder encoder,
                                                          const SceneGroup& group,
                                                          const GpuPicture& picture, double scale) {
    return rest_->filter_scene_picture(encoder, group, picture, scale);
}

std::optional<ItemLayerPicture> LitScenes::item_picture(WGPUCommandEncoder encoder,
                                                        ItemLayerRecord& record,
                                                        const SceneGroup& group,
                                                        const ItemSpan& span, uint64_t layer) {
    return rest_->item_picture(encoder, record, group, span, layer);
}

PackTransitions* LitScenes::pack_transitions() {
    return rest_->pack_transitions();
}

bool LitScenes::shows_starting_live_source(const Uuid& nested_scene) {
    return rest_->shows_starting_live_source(nested_scene);
}

void LitScenes::add_draw_time(const Uuid& scene, double ms) {
    rest_->add_draw_time(scene, ms);
}

}  // namespace tandra::render
