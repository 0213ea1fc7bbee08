#include "render/passes/transitions/draw_transition.h"

#include <array>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/textures/texture_maker.h"
#include "render/passes/transitions/transition_mix_block.h"

namespace tandra::render {
namespace {

std::unexpected<RenderError> device_failure(const Error& error) {
    return render_failure(RenderError::Kind::Device, error.message);
}

struct PassResources {
    std::vector<gpu::Owned<WGPUBindGroup>> groups;
    std::vector<gpu::Owned<WGPUBuffer>> buffers;
};

RenderResult<WGPUBindGroup> bind_picture(FrameRoad& road, PassResources& kept,
                                         const GpuPicture& picture) {
    auto group = create_texture_group(road.device, road.pipelines.tex.get(), picture->view.get(),
                                      road.pipelines.linear.get());
    if (!group) {
        return device_failure(group.error());
    }
    ++road.bind_group_count;
    kept.groups.push_back(std::move(*group));
    return kept.groups.back().get();
}

RenderResult<WGPUBindGroup> bind_bytes(FrameRoad& road, PassResources& kept, std::string_view label,
                                       std::span<const uint8_t> bytes) {
    auto buffer = gpu::create_buffer(road.device, label, bytes.size(),
                                     WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    if (!buffer) {
        return device_failure(buffer.error());
    }
    if (auto written = gpu::write_buffer(road.device, buffer->get(), 0, bytes); !written) {
        return device_failure(written.error());
    }
    auto group =
        create_buffer_group(road.device, road.pipelines.filter_params.get(), buffer->get());
    if (!group) {
        return device_failure(group.error());
    }
    kept.buffers.push_back(std::move(*buffer));
    kept.groups.push_back(std::move(*group));
    return kept.groups.back().get();
}

RenderResult<WGPUBindGroup> bind_block(FrameRoad& road, PassResources& kept,
                                       const TransitionMix& mix) {
    return bind_bytes(road, kept, "transition params",
                      {reinterpret_cast<const uint8_t*>(&mix), sizeof(mix)});
}

// A new "transition" picture to draw a pass into; out of memory asks for the caches to go.
RenderResult<GpuPicture> transition_target(FrameRoad& road, uint32_t width, uint32_t height) {
    TextureSpec spec;
    spec.label = "transition";
    spec.width = std::max(width, 1u);
    spec.height = std::max(height, 1u);
    spec.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                 WGPUTextureUsage_RenderAttachment;
    GpuPicture target = make_texture_with_limits(road.device, road.health, road.limits, spec);
    if (!target) {
        road.drop_caches_requested = true;
        return render_failure(RenderError::Kind::OutOfMemory,
                              "the graphics card has no room for the transition picture");
    }
    return target;
}

// Two pictures (and an extra one) combined by `pipeline` into a new "transition" picture in the
// render pass `label`, the block made by `block` bound last.
template <typename Block>
RenderResult<GpuPicture> combine(TransitionDraw& draw, WGPURenderPipeline pipeline,
                                 std::string_view label, const GpuPicture& first,
                                 const GpuPicture& second, const std::optional<GpuPicture>& extra,
                                 Block block, uint32_t width, uint32_t height) {
    FrameRoad& road = draw.road;
    GpuPicture target = TRY(transition_target(road, width, height));
    PassResources kept;
    const std::array<WGPUBindGroup, 4> groups{
        TRY(bind_picture(road, kept, first)), TRY(bind_picture(road, kept, second)),
        extra ? TRY(bind_picture(road, kept, *extra)) : road.pipelines.placeholder_group.get(),
        TRY(block(kept))};
    if (auto encoded = encode_full_screen_pass(road.device, draw.encoder, pipeline, groups,
                                               target->view.get(), WGPUColor{0, 0, 0, 0}, label);
        !encoded) {
        return device_failure(encoded.error());
    }
    return target;
}

// A user or pack shader's effect pass: the first picture, the block "effect params" and the
// second picture in the studio's shader layout, into a new "transition" picture.
RenderResult<GpuPicture> draw_shader_transition(TransitionDraw& draw, WGPURenderPipeline pipeline,
                                                const GpuPicture& first, const GpuPicture& second,
                                                std::span<const uint8_t> block, uint32_t width,
                                                uint32_t height) {
    FrameRoad& road = draw.road;
    GpuPicture target = TRY(transition_target(road, width, height));
    PassResources kept;
    const std::array<WGPUBindGroup, 3> groups{TRY(bind_picture(road, kept, first)),
                                              TRY(bind_bytes(road, kept, "effect params", block)),
                                              TRY(bind_picture(road, kept, second))};
    if (auto encoded =
            encode_full_screen_pass(road.device, draw.encoder, pipeline, groups, target->view.get(),
                                    WGPUColor{0, 0, 0, 0}, "transition effect");
        !encoded) {
        return device_failure(encoded.error());
    }
    return target;
}

// The stinger's frame over `picture`, in place; a "mask" matte shows no video.
RenderResult<void> lay_stinger_over(TransitionDraw& draw, const GpuPicture& picture,
                                    const GpuPicture& frame, const StingerPlayback& stinger) {
    TransitionMix over;
    if (stinger.matte && stinger.matte->layout == MatteKind::SideBySide) {
        over.rect = {0, 0, 0.5f, 1};
    } else if (stinger.matte && stinger.matte->layout == MatteKind::Stacked) {
        over.rect = {0, 0, 1, 0.5f};
    }
    PassResources kept;
    const WGPUBindGroup placeholder = draw.road.pipelines.placeholder_group.get();
    const std::array<WGPUBindGroup, 4> groups{placeholder, placeholder,
                                              TRY(bind_picture(draw.road, kept, frame)),
                                              TRY(bind_block(draw.road, kept, over))};
    if (auto encoded = encode_full_screen_pass(draw.road.device, draw.encoder,
                                               draw.road.pipelines.fs_over.get(), groups,
                                               picture->view.get(), std::nullopt);
        !encoded) {
        return device_failure(encoded.error());
    }
    return {};
}

RenderResult<GpuPicture> draw_scene(TransitionDraw& draw, const Uuid& scene, uint32_t width,
                                    uint32_t height) {
    std::optional<SceneGroups> groups = draw.scene_groups(scene);
    SceneDrawOptions options = draw.scene_options;
    options.mode = SceneDrawMode::Program;
    return draw_scene_picture(draw.road, draw.covers, draw.encoder,
                              groups ? std::move(*groups) : SceneGroups{}, width, height,
                              draw.context, options);
}

}  // namespace

EffectPass builtin_effect_pass(const TransitionEffect& effect) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&effect);
    return {nullptr, std::vector<uint8_t>(bytes, bytes + sizeof(effect))};
}

RenderResult<GpuPicture> draw_transition(TransitionDraw& draw, const RunningTransition& transition,
                                         uint32_t width, uint32_t height) {
    TransitionServices stand_ins;
    TransitionServices& services = draw.services ? *draw.services : stand_ins;
    const Uuid* from_scene = std::get_if<Uuid>(&transition.from);
    if (from_scene != nullptr) {
        if (auto plan = services.planned_scene(transition, *from_scene, draw.now_ms)) {
            SceneDrawOptions options = draw.scene_options;
            options.mode = SceneDrawMode::Program;
            return draw_scene_picture(draw.road, draw.covers, draw.encoder, std::move(*plan), width,
                                      height, draw.context, options);
        }
    }
    const NeededPictures needed = needed_pictures(transition, draw.now_ms);
    std::optional<GpuPicture> from;
    if (needed.from) {
        if (from_scene == nullptr) {
            from = TRY(draw_transition(
                draw, *std::get<std::shared_ptr<const RunningTransition>>(transition.from), width,
                height));
        } else {
            const bool gone = draw.scene_exists && !draw.scene_exists(*from_scene);
            from = TRY(draw_scene(draw, gone ? transition.to : *from_scene, width, height));
        }
    }
    std::optional<GpuPicture> to;
    if (needed.to) {
        to = TRY(draw_scene(draw, transition.to, width, height));
    }
    const StingerPlayback& stinger = transition.stinger;
    std::optional<GpuPicture> video;
    if (stinger.state != StingerState::None) {
        video = services.stinger_frame(stinger.path);
    }

    GpuPicture picture;
    if (from && to) {
        const double aspect = double(width) / std::max(height, 1u);
        MixBlock block = transition_mix_block(transition, draw.now_ms, aspect);
        std::optional<GpuPicture> extra;
        if (stinger.matte) {
            extra = stinger.matte->layout == MatteKind::File
                        ? services.stinger_frame(stinger.matte->file)
                        : video;
            if (!extra) {
                cut_at_switch(block, transition, draw.now_ms);
            }
        } else if (transition.kind.name == "luma_wipe" && !transition.kind.wipe_image.empty()) {
            extra = services.decoded_picture(transition.kind.wipe_image);
            if (!extra) {
                block.mix.b[3] = 1;  // the first built-in pattern until the picture is read
            }
        }
        const GpuPicture& first = block.swapped ? *to : *from;
        const GpuPicture& second = block.swapped ? *from : *to;
        FrameRoad& road = draw.road;
        if (auto effect =
                services.effect_pass(transition, block.mix.a[1], width, height, draw.now_ms)) {
            if (effect->shader_layout && effect->pipeline) {
                picture = TRY(draw_shader_transition(draw, effect->pipeline, first, second,
                                                     effect->block, width, height));
            } else {
                const WGPURenderPipeline pipeline =
                    effect->pipeline ? effect->pipeline : road.pipelines.effects.get();
                picture = TRY(combine(
                    draw, pipeline, "transition effect", first, second, std::nullopt,
                    [&](PassResources& kept) {
                        return bind_bytes(road, kept, "effect params", effect->block);
                    },
                    width, height));
            }
        } else {
            picture = TRY(combine(
                draw, road.pipelines.fs_mix.get(), "transition mix", first, second, extra,
                [&](PassResources& kept) { return bind_block(road, kept, block.mix); }, width,
                height));
        }
    } else {
        picture = from ? *from : *to;
    }
    if (video && !(stinger.matte && stinger.matte->layout == MatteKind::Mask)) {
        TRY(lay_stinger_over(draw, picture, *video, stinger));
    }
    return picture;
}

}  // namespace tandra::render
