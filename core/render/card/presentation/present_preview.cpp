#include "render/card/presentation/present_preview.h"

#include <algorithm>

#include "render/frame/source_pass/render_stats.h"

namespace tandra::render {

RenderResult<std::optional<PreviewCopy>> copy_preview_frame(PresentContext& context,
                                                            const ComposeTarget& compose,
                                                            const Uuid& target, int64_t frame_time,
                                                            uint32_t width, uint32_t height,
                                                            SurfaceKey key) {
    if (!context.surfaces.contains(key)) {
        return std::nullopt;
    }
    context.last_presented = LastPresented{target, std::chrono::steady_clock::now()};
    ComposedFrame frame = TRY(compose(target, frame_time, width, height));
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    auto converted = to_bgrx(context.device, context.bgrx, frame.encoder.get(),
                             frame.picture->view.get(), width, height);
    if (!converted) {
        return render_failure(RenderError::Kind::OutOfMemory, converted.error().message);
    }
    if (std::optional<RenderError> fault =
            pass_fault_gate(context.gate, context.health, context.caches)) {
        return std::unexpected(std::move(*fault));
    }
    const auto found = context.surfaces.find(key);
    if (found == context.surfaces.end()) {
        return std::nullopt;
    }
    std::shared_ptr<PresentSurface> surface = found->second;
    auto texture = acquire_ring_texture(context.device, *surface, width, height);
    if (!texture) {
        return render_failure(RenderError::Kind::OutOfMemory, texture.error().message);
    }
    const gpu::Procs& procs = context.device.procs();
    WGPUTexelCopyTextureInfo from{};
    from.texture = converted->texture.get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = (*texture)->get();
    to.aspect = WGPUTextureAspect_All;
    const WGPUExtent3D extent{width, height, 1};
    procs.CommandEncoderCopyTextureToTexture(frame.encoder.get(), &from, &to, &extent);

    const StatsClock::time_point submitting = StatsClock::now();
    gpu::Owned commands(procs.CommandEncoderFinish(frame.encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    procs.QueueSubmit(context.device.queue(), 1, batch);
    if (context.note_stage_time) {
        context.note_stage_time(preview_present_stage, elapsed_ms(submitting, StatsClock::now()));
    }
    context.submit_count += 1;
    return PreviewCopy{key, std::move(*texture)};
}

RenderResult<bool> present_preview(PresentContext& context, const ComposeTarget& compose,
                                   const Uuid& target, int64_t frame_time, uint32_t width,
                                   uint32_t height, SurfaceKey key) {
    std::optional<PreviewCopy> copy =
        TRY(copy_preview_frame(context, compose, target, frame_time, width, height, key));
    if (!copy) {
        return false;
    }
    if (const auto found = context.surfaces.find(key); found != context.surfaces.end()) {
        hand_surface_frame(*found->second, std::move(copy->texture));
    }
    return true;
}

std::vector<SurfaceNoteEntry> collect_surface_notes(SurfaceMap& surfaces) {
    std::vector<std::pair<SurfaceKey, std::string>> noted;
    for (auto& [key, surface] : surfaces) {
        if (std::optional<std::string> note = surface_note(*surface)) {
            noted.emplace_back(key, std::move(*note));
        }
    }
    std::vector<SurfaceNoteEntry> collected;
    for (auto& [key, note] : noted) {
        const auto found = surfaces.find(key);
        if (found == surfaces.end()) {
            continue;
        }
        collected.push_back(SurfaceNoteEntry{key, std::move(note), std::move(found->second)});
        surfaces.erase(found);
    }
    return collected;
}

}  // namespace tandra::render
