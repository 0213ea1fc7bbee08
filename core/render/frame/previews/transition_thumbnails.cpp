#include "render/frame/previews/transition_thumbnails.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/saturating_to_int.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/transition_mix_program.h"
#include "render/frame/previews/preview_frames.h"
#include "render/frame/previews/preview_picture.h"
#include "render/frame/previews/thumbnail_pictures.h"
#include "render/frame/previews/thumbnail_request.h"
#include "render/frame/previews/thumbnail_schedule.h"

namespace tandra::render::previews {
namespace {

// The uniforms of one "fs_mix" or "fs_over" pass, kept until the frames are rendered.
struct MixUniforms {
    std::vector<gpu::Owned<WGPUBuffer>> buffers;
    std::vector<gpu::Owned<WGPUBindGroup>> groups;

    Result<WGPUBindGroup> make(gpu::Device& device, const BuiltinPipelines& pipelines,
                               const TransitionMix& mix) {
        auto buffer = TRY(gpu::create_buffer(device, "thumbnail mix", sizeof(TransitionMix),
                                             WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
        TRY(gpu::write_buffer(device, buffer.get(), 0,
                              {reinterpret_cast<const uint8_t*>(&mix), sizeof(mix)}));
        auto group = TRY(create_buffer_group(device, pipelines.filter_params.get(), buffer.get()));
        buffers.push_back(std::move(buffer));
        groups.push_back(std::move(group));
        return groups.back().get();
    }
};

TransitionMix cut_at(bool second) {
    TransitionMix mix;
    mix.a = {static_cast<float>(MixKind::Cut), second ? 1.0f : 0.0f, 0, 0};
    return mix;
}

}  // namespace

Result<std::vector<std::vector<uint8_t>>> render_transition_thumbnails(
    gpu::Device& device, const BuiltinPipelines& pipelines, ThumbnailTransition& transition,
    uint32_t width, uint32_t height, uint32_t frames,
    const std::optional<ThumbnailStinger>& stinger) {
    const ThumbnailRequest size = clamp_thumbnail_request(width, height, frames);
    WGPUBindGroupLayout tex = pipelines.tex.get();
    WGPUSampler linear = pipelines.linear.get();
    const PreviewPicture a = TRY(upload_preview_picture(
        device, "thumbnail A", thumbnail_picture_a(size.width, size.height), size.width,
        size.height, tex, linear));
    const PreviewPicture b = TRY(upload_preview_picture(
        device, "thumbnail B", thumbnail_picture_b(size.width, size.height), size.width,
        size.height, tex, linear));

    const ThumbnailKind kind = transition.kind();
    const bool stinger_frames = kind == ThumbnailKind::stinger && stinger && !stinger->frames.empty();
    uint64_t duration = std::max<uint64_t>(transition.duration_ms(), 1);
    if (kind == ThumbnailKind::stinger) {
        duration = stinger_frames
                       ? std::max<uint64_t>(saturating_to_int<uint64_t>(stinger->length_ms, 1000), 1)
                       : 1000;
    }
    MixUniforms uniforms;
    std::vector<PreviewPicture> overlays;
    return render_preview_frames(
        device, "thumbnails", size.width, size.height, size.frames,
        [&](WGPUCommandEncoder encoder, WGPUTextureView target, size_t i) -> Result<void> {
            const double p = thumbnail_progress(static_cast<uint32_t>(i), size.frames);
            const uint64_t t = thumbnail_time_ms(p, duration);
            const bool a_out = transition.state_at(t).a_outgoing;
            WGPUBindGroup outgoing = a_out ? a.group.get() : b.group.get();
            WGPUBindGroup incoming = a_out ? b.group.get() : a.group.get();
            if (kind == ThumbnailKind::move || kind == ThumbnailKind::other) {
                return transition.encode_frame(encoder, target, outgoing, incoming, t);
            }
            const bool second = kind == ThumbnailKind::cut
                                    ? cut_shows_b(p)
                                    : static_cast<double>(t) >= transition.stinger_cut_ms();
            WGPUBindGroup placeholder = pipelines.placeholder_group.get();
            const WGPUBindGroup mix = TRY(uniforms.make(device, pipelines, cut_at(second)));
            const std::array<WGPUBindGroup, 4> base{outgoing, incoming, placeholder, mix};
            TRY(encode_full_screen_pass(device, encoder, pipelines.fs_mix.get(), base, target));
            if (kind == ThumbnailKind::cut) {
                return {};
            }
            const std::vector<uint8_t> built_in =
                stinger_frames ? std::vector<uint8_t>{}
                               : thumbnail_stinger_picture(size.width, size.height, p);
            const std::vector<uint8_t>& pixels =
                stinger_frames
                    ? stinger->frames[stinger_frame_index(
                          p, static_cast<uint32_t>(stinger->frames.size()))]
                    : built_in;
            if (pixels.size() < size_t{size.width} * size.height * 4) {
                return fail("thumbnails: a stinger frame is smaller than the preview");
            }
            overlays.push_back(TRY(upload_preview_picture(device, "thumbnail stinger", pixels,
                                                          size.width, size.height, tex, linear)));
            const WGPUBindGroup over = TRY(uniforms.make(device, pipelines, TransitionMix{}));
            const std::array<WGPUBindGroup, 4> top{outgoing, incoming, overlays.back().group.get(),
                                                   over};
            return encode_full_screen_pass(device, encoder, pipelines.fs_over.get(), top, target,
                                           std::nullopt);
        });
}

}  // namespace tandra::render::previews
