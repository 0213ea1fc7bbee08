#include "render/composition/scenes/layer_pack_transitions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {
namespace {

std::unexpected<RenderError> device_failure(const Error& error) {
    return render_failure(RenderError::Kind::Device, error.message);
}

uint32_t side(double length_px, uint32_t limit) {
    const double rounded = std::round(length_px);
    if (!(rounded >= 1)) {
        return 1;
    }
    return rounded >= limit ? limit : static_cast<uint32_t>(rounded);
}

// The current picture of layer `i`: its override, else its own; none when nothing is drawn.
std::optional<std::pair<WGPUBindGroup, uint32_t>> input_picture(const SceneGroup& group,
                                                                const DrawContext& context,
                                                                const OverridePictures& overrides,
                                                                uint64_t i) {
    if (auto o = overrides.find(i); o != overrides.end() && o->second.group) {
        return std::pair(o->second.group->get(), 1u);
    }
    const PlacedLayer& layer = group.layout.layers[i];
    if (layer.nested_scene) {
        const auto drawn = context.nested.find(*layer.nested_scene);
        if (drawn == context.nested.end()) {
            return std::nullopt;
        }
        return std::pair(drawn->second.group.get(), 1u);
    }
    if (i >= group.pictures.size() || group.pictures[i].group == nullptr ||
        group.pictures[i].alpha_mode == alpha_nothing) {
        return std::nullopt;
    }
    return std::pair(group.pictures[i].group, group.pictures[i].alpha_mode);
}

RenderResult<ItemLayerPicture> draw_pass(FrameRoad& road, WGPUCommandEncoder encoder,
                                         const PackTransition& pack, WGPUBindGroup input,
                                         std::span<const uint8_t> block, PixelSize size) {
    auto buffer = gpu::create_buffer(road.device, "transition shader params", block.size(),
                                     WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    if (!buffer) {
        return device_failure(buffer.error());
    }
    if (auto written = gpu::write_buffer(road.device, buffer->get(), 0, block); !written) {
        return device_failure(written.error());
    }
    auto params =
        create_buffer_group(road.device, road.pipelines.filter_params.get(), buffer->get());
    if (!params) {
        return device_failure(params.error());
    }
    TextureSpec spec;
    spec.label = "transition shader";
    spec.width = size.width;
    spec.height = size.height;
    spec.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                 WGPUTextureUsage_RenderAttachment;
    GpuPicture target = make_texture_with_limits(road.device, road.health, road.limits, spec);
    if (!target) {
        road.drop_caches_requested = true;
        return render_failure(RenderError::Kind::OutOfMemory,
                              "the graphics card has no room for a layer transition picture");
    }
    // The studio's shader layout: the outgoing picture, the block, the incoming picture.
    const std::array<WGPUBindGroup, 3> groups{input, params->get(), input};
    if (auto encoded =
            encode_full_screen_pass(road.device, encoder, pack.pipeline, groups, target->view.get(),
                                    WGPUColor{0, 0, 0, 0}, "transition shader");
        !encoded) {
        return device_failure(encoded.error());
    }
    auto bound = create_texture_group(road.device, road.pipelines.tex.get(), target->view.get(),
                                      road.pipelines.linear.get());
    if (!bound) {
        return device_failure(bound.error());
    }
    ++road.bind_group_count;
    return ItemLayerPicture{"", std::move(target),
                            std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(*bound)),
                            false};
}

}  // namespace

PixelSize layer_transition_size(const PlacedLayer& layer, uint32_t height_px,
                                uint32_t device_side) {
    const uint32_t limit = std::max(std::min(device_side, 4096u), 1u);
    auto distance = [](const LayoutPoint& a, const LayoutPoint& b) {
        return std::hypot(b[0] - a[0], b[1] - a[1]);
    };
    const auto& c = layer.corners;
    return {side(distance(c[0], c[1]) * height_px, limit),
            side(distance(c[0], c[3]) * height_px, limit)};
}

std::vector<uint8_t> shader_pass_block(const ShaderPassValues& values,
                                       std::span<const std::array<float, 4>> params) {
    const PixelSize size = values.size;
    std::vector<float> floats{static_cast<float>(size.width),
                              static_cast<float>(size.height),
                              1.0f / static_cast<float>(std::max(size.width, 1u)),
                              1.0f / static_cast<float>(std::max(size.height, 1u)),
                              values.time_s,
                              static_cast<float>(values.progress),
                              static_cast<float>(values.input_alpha),
                              values.side_mode,
                              values.rect[0],
                              values.rect[1],
                              values.rect[2],
                              values.rect[3]};
    if (params.empty()) {
        floats.insert(floats.end(), 4, 0.0f);
    }
    for (const auto& p : params) {
        floats.insert(floats.end(), p.begin(), p.end());
    }
    std::vector<uint8_t> bytes(floats.size() * sizeof(float));
    std::memcpy(bytes.data(), floats.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t> layer_transition_block(PixelSize size, double progress, uint32_t input_alpha,
                                            bool opaque_second, const std::array<float, 4>& rect,
                                            std::span<const std::array<float, 4>> params) {
    return shader_pass_block({size, 0, progress, input_alpha, opaque_second ? 2.0f : 1.0f, rect},
                             params);
}

RenderResult<void> draw_layer_pack_transitions(FrameRoad& road, WGPUCommandEncoder encoder,
                                               const SceneGroup& group, const DrawContext& context,
                                               OverridePictures& overrides, uint32_t height_px,
                                               PackTransitions& packs) {
    const uint32_t device_side = road.device.limits().maxTextureDimension2D;
    for (const LayerTransitionRun& run : group.layer_transitions) {
        std::optional<PackTransition> pack = packs.find(run.pack);
        if (!pack) {
            pack = packs.find("fade");
        }
        if (!pack) {
            continue;
        }
        for (uint64_t i = run.first; i < run.end && i < group.layout.layers.size(); ++i) {
            const auto input = input_picture(group, context, overrides, i);
            if (!input) {
                continue;
            }
            const uint64_t k = i - run.first;
            const std::array<float, 4> rect =
                k < run.rects.size() ? run.rects[k] : std::array<float, 4>{0, 0, 1, 1};
            const PixelSize size =
                layer_transition_size(group.layout.layers[i], height_px, device_side);
            const std::vector<uint8_t> block = layer_transition_block(
                size, run.progress, input->second, run.opaque_second, rect, pack->params);
            overrides[i] = TRY(draw_pass(road, encoder, *pack, input->first, block, size));
        }
    }
    return {};
}

}  // namespace tandra::render
