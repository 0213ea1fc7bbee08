#include "render/frame/frames/deliver_frame.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/frame/frames/frame_tickets.h"
#include "render/frame/frames/nv12_planes.h"
#include "render/frame/frames/readback_submission.h"
#include "render/frame/frames/scale_picture.h"

namespace tandra::render {
namespace {

void say_once(FrameRoad& road, const std::string& key, const std::string& line) {
    if (road.said_once.insert(key).second) {
        road.say(line);
    }
}

RenderResult<GpuPicture> pack_yuyv(FrameRoad& road, WGPUCommandEncoder encoder,
                                   const GpuPicture& picture, uint32_t width, uint32_t height) {
    auto group = create_texture_group(road.device, road.pipelines.tex.get(), picture->view.get(),
                                      road.pipelines.linear.get());
    if (!group) {
        return render_failure(RenderError::Kind::Device, group.error().message);
    }
    ++road.bind_group_count;
    TextureSpec spec;
    spec.label = "yuyv";
    spec.width = std::max(width / 2, 1u);
    spec.height = std::max(height, 1u);
    spec.format = WGPUTextureFormat_RGBA8Unorm;
    spec.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_RenderAttachment;
    GpuPicture packed = road.pool.take(road.device, road.health, road.limits, spec,
                                       road.submission_count, road.drop_caches_requested);
    if (!packed) {
        return render_failure(RenderError::Kind::OutOfMemory,
                              "the graphics card has no room for the YUYV picture");
    }
    const WGPUBindGroup groups[] = {group->get()};
    auto encoded = encode_full_screen_pass(road.device, encoder, road.pipelines.fs_yuyv.get(),
                                           groups, packed->view.get(), WGPUColor{0, 0, 0, 1});
    if (!encoded) {
        return render_failure(RenderError::Kind::Device, encoded.error().message);
    }
    return packed;
}

DeliverResult failed(RenderError error) {
    return error;
}

}  // namespace

DeliverResult deliver_frame(FrameRoad& road, gpu::Owned<WGPUCommandEncoder> encoder,
                            const GpuPicture& picture, FrameResult result, uint32_t width,
                            uint32_t height, const FrameOutputRequest& request,
                            FrameClock::time_point started) {
    const uint64_t groups_before = road.bind_group_count;
    const gpu::Procs& procs = road.device.procs();

    // No surface presents a copy yet: the target-size copy is read back as the preview.
    std::optional<ReadbackSource> preview;
    if (request.has_target_size) {
        if (request.target_width == width && request.target_height == height) {
            preview = ReadbackSource{picture, width, height, 4};
        } else {
            auto scaled = scale_picture(road, encoder.get(), picture, width, height,
                                        request.target_width, request.target_height);
            if (!scaled) {
                return failed(scaled.error());
            }
            preview = ReadbackSource{*scaled, std::max(request.target_width, 1u),
                                     std::max(request.target_height, 1u), 4};
        }
    }

    bool nv12 = request.nv12;
    if (request.hand_off && width % 2 == 0 && height % 2 == 0) {
        if (!road.handoff_fallback_reason) {
            road.handoff_fallback_reason = std::string(memory_handoff_reason);
        }
        const std::string& reason = *road.handoff_fallback_reason;
        say_once(road, reason,
                 fmt::format("[gpu] encode: copying this frame through memory, because its "
                             "picture can't be handed to the encoder on the card ({}); said once\n",
                             reason));
        nv12 = true;
    }

    ReadbackRequest outputs;
    ReadbackLayout layout;
    if (nv12) {
        auto planes = convert_to_nv12_planes(road, encoder.get(), picture, width, height);
        if (!planes) {
            return failed(planes.error());
        }
        if (planes->packed) {
            outputs.push_back({{planes->luma, width / 4, height, 4},
                               {planes->chroma, width / 4, chroma_side(height), 4}});
        } else {
            outputs.push_back({{planes->luma, width, height, 1},
                               {planes->chroma, chroma_side(width), chroma_side(height), 2}});
        }
        layout.has_nv12 = true;
    }
    if (request.yuyv) {
        auto packed = pack_yuyv(road, encoder.get(), picture, width, height);
        if (!packed) {
            return failed(packed.error());
        }
        outputs.push_back({{*packed, std::max(width / 2, 1u), std::max(height, 1u), 4}});
        layout.has_yuyv = true;
    }
    if (request.rgba) {
        outputs.push_back({{picture, width, height, 4}});
        layout.has_rgba = true;
    }
    if (preview) {
        outputs.push_back({*preview});
        layout.has_preview = true;
    }
    result.bind_groups += road.bind_group_count - groups_before;

    if (!outputs.empty()) {
        const std::string_view label = layout.has_nv12 || layout.has_yuyv || layout.has_rgba
                                           ? "readback copy"
                                           : "preview copy";
        auto number =
            submit_readback(road, std::move(encoder), outputs, started, result, label, layout);
        if (!number) {
            return failed(number.error());
        }
        return DeliverQueued{*number};
    }
    // Nothing needs the frame: its work is dropped unsubmitted.
    encoder = {};
    procs.QueueSubmit(road.device.queue(), 0, nullptr);
    road.device.poll();
    return DeliverDone{result};
}

RenderResult<FrameOutputs> deliver_frame_and_wait(FrameRoad& road,
                                                  gpu::Owned<WGPUCommandEncoder> encoder,
                                                  const GpuPicture& picture, FrameResult result,
                                                  uint32_t width, uint32_t height,
                                                  const FrameOutputRequest& request,
                                                  FrameClock::time_point started) {
    DeliverResult delivered =
        deliver_frame(road, std::move(encoder), picture, result, width, height, request, started);
    if (auto* error = std::get_if<RenderError>(&delivered)) {
        return std::unexpected(std::move(*error));
    }
    if (auto* done = std::get_if<DeliverDone>(&delivered)) {
        FrameOutputs outputs;
        outputs.result = done->result;
        return outputs;
    }
    const uint64_t number = std::get<DeliverQueued>(delivered).frame_number;
    const PendingReadback* entry = road.ring.find(number);
    const ReadbackLayout layout = entry != nullptr ? entry->layout : ReadbackLayout{};
    FinishedFrame finished = TRY(finish_pending_readback(road, number, true));
    return collect_frame_outputs(layout, std::move(finished.blocks), finished.result);
}

RenderResult<FrameTicket> queue_frame_ticket(FrameRoad& road,
                                             gpu::Owned<WGPUCommandEncoder> encoder,
                                             const GpuPicture& picture, FrameResult result,
                                             uint32_t width, uint32_t height,
                                             const FrameOutputRequest& request,
                                             FrameClock::time_point started) {
    DeliverResult delivered =
        deliver_frame(road, std::move(encoder), picture, result, width, height, request, started);
    if (auto* error = std::get_if<RenderError>(&delivered)) {
        return std::unexpected(std::move(*error));
    }
    if (auto* queued = std::get_if<DeliverQueued>(&delivered)) {
        return FrameTicket{road.renderer_id, queued->frame_number};
    }
    return queue_done_frame(road, std::get<DeliverDone>(delivered).result, started);
}

}  // namespace tandra::render
