#include "render/composition/scenes/draw_scene_picture.h"

#include <algorithm>
#include <chrono>

#include "render/card/shaders/bindings.h"
#include "render/card/textures/texture_maker.h"
#include "render/composition/scenes/layer_pack_transitions.h"
#include "render/composition/scenes/nested_sizes.h"
#include "render/composition/scenes/scene_filters.h"
#include "render/composition/scenes/scene_layer_list.h"
#include "render/passes/filter_passes/pass_target.h"
#include "render/passes/layer_lists/draw_layer_list.h"

namespace tandra::render {
namespace {

RenderResult<GpuPicture> target_texture(FrameRoad& road, std::string_view label, PixelSize size) {
    TextureSpec spec;
    spec.label = std::string(label);
    spec.width = size.width;
    spec.height = size.height;
    spec.format = WGPUTextureFormat_RGBA8UnormSrgb;
    spec.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding |
                 WGPUTextureUsage_CopySrc;
    if (GpuPicture made = make_texture_with_limits(road.device, road.health, road.limits, spec)) {
        return made;
    }
    road.drop_caches_requested = true;
    auto direct = make_texture_directly(road.device, spec);
    if (!direct) {
        return render_failure(RenderError::Kind::OutOfMemory, direct.error().message);
    }
    return std::move(*direct);
}

RenderResult<gpu::Owned<WGPUBindGroup>> picture_group(FrameRoad& road, const GpuPicture& picture) {
    auto bound = create_texture_group(road.device, road.pipelines.tex.get(), picture->view.get(),
                                      road.pipelines.linear.get());
    if (!bound) {
        return render_failure(RenderError::Kind::Device, bound.error().message);
    }
    ++road.bind_group_count;
    return std::move(*bound);
}

// The group's layers into `target`: in the order the group gives, else as its layer list (clip
// groups through their masks, shaped layers over their shadows, blur boxes over what is drawn
// under them).
RenderResult<void> draw_group(FrameRoad& road, CoverRecords& covers, WGPUCommandEncoder encoder,
                              SceneGroup& group, const GpuPicture& target,
                              const OverridePictures& overrides, DrawContext& context) {
    group.layout.width = target->spec.width;
    group.layout.height = target->spec.height;
    PreparedLayerList list = scene_layer_list(group, overrides, context);
    const LayerPictures whole_target = whole_target_pictures(overrides);
    if (!group.entries.empty()) {
        // No masks are made for a given order: an entry clipped to one shows nothing, as a
        // clipped layer without its mask does.
        std::vector<LayerDrawEntry> entries;
        std::vector<EntryPicture> pictures;
        for (const LayerDrawEntry& entry : group.entries) {
            if (entry.clip_mask) {
                continue;
            }
            entries.push_back(entry);
            pictures.push_back(entry.layer < list.pictures.size() ? list.pictures[entry.layer]
                                                                  : EntryPicture{});
        }
        TRY(draw_layer_quads(road, covers, encoder,
                             {target->view.get(), target->spec.width, target->spec.height},
                             {group.layout, entries, pictures, {}, whole_target, true}));
        context.layers_drawn += group.entries.size();
        return {};
    }
    PassRenderer passes{road};
    LayerListDrawer drawer{passes, covers};
    auto drawn =
        draw_layer_list(drawer, encoder, {target.get(), target->spec.width, target->spec.height},
                        list, whole_target, !list.shadows.empty());
    // A mask, shadow or backdrop the card refused: the frame's fault gate lets the caches go.
    road.gate.out_of_room = road.gate.out_of_room || passes.out_of_room;
    if (!drawn) {
        return std::unexpected(std::move(drawn).error());
    }
    context.layers_drawn += group.layout.layers.size();
    return {};
}

// `picture` drawn over all of a new "program" texture of `size`, filtered on the way.
RenderResult<GpuPicture> scaled_into_program(FrameRoad& road, CoverRecords& covers,
                                             WGPUCommandEncoder encoder, const GpuPicture& picture,
                                             PixelSize size) {
    GpuPicture program = TRY(target_texture(road, "program", size));
    gpu::Owned<WGPUBindGroup> group = TRY(picture_group(road, picture));
    LaidOutScene whole;
    whole.width = size.width;
    whole.height = size.height;
    PlacedLayer layer;
    const double aspect = whole.aspect();
    layer.corners = {LayoutPoint{0, 0}, LayoutPoint{aspect, 0}, LayoutPoint{aspect, 1},
                     LayoutPoint{0, 1}};
    whole.layers.push_back(layer);
    const LayerDrawEntry entry{0, 0, {}};
    const EntryPicture premultiplied{group.get(), 1};
    const std::unordered_map<uint64_t, WGPUBindGroup> none;
    TRY(draw_layer_quads(road, covers, encoder, {program->view.get(), size.width, size.height},
                         {whole, {&entry, 1}, {&premultiplied, 1}, {}, none, true}));
    return program;
}

struct SceneDraw {
    FrameRoad& road;
    CoverRecords& covers;
    WGPUCommandEncoder encoder;
    DrawContext& context;
    const SceneDrawOptions& options;
    SceneServices& services;

    // One scene: lit, or whole with its item pictures, layer transitions and own filters.
    RenderResult<GpuPicture> draw(SceneGroup& group, PixelSize size, double scale,
                                  std::string_view label, bool plain) {
        if (!plain) {
            if (auto filter = lighting_filter(group.filters)) {
                auto lit =
                    TRY(services.draw_lit_scene(encoder, group, *filter, size, scale, context));
                if (lit) {
                    return *lit;
                }
            }
        }
        GpuPicture picture = TRY(target_texture(road, label, size));
        OverridePictures overrides =
            collect_override_pictures(encoder, group, options, services, context);
        if (PackTransitions* packs = services.pack_transitions()) {
            TRY(draw_layer_pack_transitions(road, encoder, group, context, overrides, size.height,
                                            *packs));
        }
        TRY(draw_group(road, covers, encoder, group, picture, overrides, context));
        if (!plain && has_pass_filters(group.filters)) {
            if (auto filtered = services.filter_scene_picture(encoder, group, picture, scale)) {
                return *filtered;
            }
        }
        return picture;
    }
};

}  // namespace

std::unordered_set<Uuid, UuidHash> collect_shown_nested_scenes(const SceneGroups& groups) {
    std::unordered_set<Uuid, UuidHash> shown;
    auto walk = [&](const SceneGroup& group) {
        for (const PlacedLayer& layer : group.layout.layers) {
            if (layer.nested_scene) {
                shown.insert(*layer.nested_scene);
            }
        }
    };
    walk(groups.top);
    for (const SceneGroup& group : groups.nested) {
        walk(group);
    }
    return shown;
}

OverridePictures collect_override_pictures(WGPUCommandEncoder encoder, const SceneGroup& group,
                                           const SceneDrawOptions& options, SceneServices& services,
                                           DrawContext& context) {
    OverridePictures overrides;
    if (options.mode == SceneDrawMode::Thumbnail) {
        return overrides;
    }
    const uint64_t layer_count = group.layout.layers.size();
    for (const ItemSpan& span : group.item_spans) {
        context.seen_items.insert(span.item);
        if (options.layer_state == nullptr) {
            continue;
        }
        const LayerStateKey key{options.canvas, span.item};
        auto record = options.layer_state->find(key);
        if (record == options.layer_state->end()) {
            if (options.mode != SceneDrawMode::Program) {
                continue;
            }
            bool starting = false;
            for (uint64_t i = span.first; i < std::min(span.end, layer_count); ++i) {
                const PlacedLayer& layer = group.layout.layers[i];
                starting = starting || (layer.nested_scene &&
                                        services.shows_starting_live_source(*layer.nested_scene));
            }
            if (starting) {
                continue;  // made once the live source shows something
            }
            record = options.layer_state
                         ->emplace(key, ItemLayerRecord{span.place, span.filter_settings, {}})
                         .first;
        }
        for (uint64_t i = span.first; i < std::min(span.end, layer_count); ++i) {
            if (auto picture = services.item_picture(encoder, record->second, group, span, i)) {
                overrides[i] = std::move(*picture);
            }
        }
    }
    return overrides;
}

RenderResult<GpuPicture> draw_scene_picture(FrameRoad& road, CoverRecords& covers,
                                            WGPUCommandEncoder encoder, SceneGroups groups,
                                            uint32_t width, uint32_t height, DrawContext& context,
                                            const SceneDrawOptions& options) {
    SceneServices stand_ins;
    SceneDraw scene_draw{road,    covers,  encoder,
                         context, options, options.services ? *options.services : stand_ins};
    const auto shown = collect_shown_nested_scenes(groups);
    const std::vector<PixelSize> sizes =
        nested_scene_sizes(groups, width, height, road.device.limits().maxTextureDimension2D);
    for (size_t i = 0; i < groups.nested.size(); ++i) {
        SceneGroup& group = groups.nested[i];
        if (context.nested.contains(group.scene) &&
            !(shown.contains(group.scene) && !context.lit.contains(group.scene))) {
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const double natural_px = group.natural_height * std::max(height, 1u);
        const double scale = sizes[i].height / std::max(natural_px, 1.0);
        GpuPicture picture = TRY(scene_draw.draw(group, sizes[i], scale, "nested scene", false));
        gpu::Owned<WGPUBindGroup> bound = TRY(picture_group(road, picture));
        context.nested[group.scene] = {std::move(picture), std::move(bound)};
        ++context.nested_drawn;
        scene_draw.services.add_draw_time(group.scene, std::chrono::duration<double, std::milli>(
                                                           std::chrono::steady_clock::now() - start)
                                                           .count());
    }
    for (const auto& [key, count] : groups.counts) {
        context.counts[key] += count;
    }
    context.lighting = context.lighting || groups.plain;
    const PixelSize size{std::max(width, 1u), std::max(height, 1u)};
    const auto start = std::chrono::steady_clock::now();
    GpuPicture top = TRY(scene_draw.draw(groups.top, size, 1.0, "program", groups.plain));
    scene_draw.services.add_draw_time(
        groups.top.scene,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (top->spec.width != size.width || top->spec.height != size.height) {
        return scaled_into_program(road, covers, encoder, top, size);
    }
    return top;
}

}  // namespace tandra::render
