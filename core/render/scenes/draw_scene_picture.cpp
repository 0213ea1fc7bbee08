#include "render/scenes/draw_scene_picture.h"

#include <algorithm>

#include "render/scenes/nested_sizes.h"
#include "render/shaders/bindings.h"
#include "render/textures/texture_maker.h"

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

// The group's layers into `target`, nested-scene layers showing the pictures drawn before.
RenderResult<void> draw_group(FrameRoad& road, CoverRecords& covers, WGPUCommandEncoder encoder,
                              SceneGroup& group, const GpuPicture& target, DrawContext& context) {
    group.layout.width = target->spec.width;
    group.layout.height = target->spec.height;
    std::vector<LayerDrawEntry> entries = group.entries;
    if (entries.empty()) {
        for (uint64_t i = 0; i < group.layout.layers.size(); ++i) {
            entries.push_back({i, 0, {}});
        }
    }
    std::vector<EntryPicture> pictures;
    for (const LayerDrawEntry& entry : entries) {
        const PlacedLayer& layer = group.layout.layers.at(entry.layer);
        EntryPicture picture =
            entry.layer < group.pictures.size() ? group.pictures[entry.layer] : EntryPicture{};
        if (layer.nested_scene) {
            const auto drawn = context.nested.find(*layer.nested_scene);
            picture = drawn != context.nested.end() ? EntryPicture{drawn->second.group.get(), 1}
                                                    : EntryPicture{};
        }
        pictures.push_back(picture);
    }
    const std::unordered_map<uint64_t, WGPUBindGroup> no_overrides;
    TRY(draw_layer_quads(road, covers, encoder,
                         {target->view.get(), target->spec.width, target->spec.height},
                         {group.layout, entries, pictures, {}, no_overrides, true}));
    context.layers_drawn += entries.size();
    return {};
}

}  // namespace

RenderResult<GpuPicture> draw_scene_picture(FrameRoad& road, CoverRecords& covers,
                                            WGPUCommandEncoder encoder, SceneGroups groups,
                                            uint32_t width, uint32_t height, DrawContext& context) {
    const std::vector<PixelSize> sizes = nested_scene_sizes(
        groups, width, height, road.device.limits().maxTextureDimension2D);
    for (size_t i = 0; i < groups.nested.size(); ++i) {
        SceneGroup& group = groups.nested[i];
        if (context.nested.contains(group.scene)) {
            continue;
        }
        GpuPicture picture = TRY(target_texture(road, "nested scene", sizes[i]));
        TRY(draw_group(road, covers, encoder, group, picture, context));
        auto bound = create_texture_group(road.device, road.pipelines.tex.get(),
                                          picture->view.get(), road.pipelines.linear.get());
        if (!bound) {
            return render_failure(RenderError::Kind::Device, bound.error().message);
        }
        ++road.bind_group_count;
        context.nested[group.scene] = {std::move(picture), std::move(*bound)};
        ++context.nested_drawn;
    }
    GpuPicture program = TRY(target_texture(road, "program", {std::max(width, 1u), std::max(height, 1u)}));
    TRY(draw_group(road, covers, encoder, groups.top, program, context));
    return program;
}

}  // namespace tandra::render
