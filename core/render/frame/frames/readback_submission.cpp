#include "render/frame/frames/readback_submission.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "gpu/checked.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/gpu_faults/fault_gate.h"
#include "render/card/readback/staging_spares.h"

namespace tandra::render {
namespace {

// Each callback owns one reference to the completion record and lets it go when it has run.
void on_mapped(uint32_t status, WGPUStringView message, void* userdata, void*) {
    auto* completion = static_cast<std::shared_ptr<ReadbackCompletion>*>(userdata);
    if (status == WGPUMapAsyncStatus_Success) {
        ++(*completion)->mapped;
    } else {
        (*completion)->fail(gpu::text_of(message));
    }
    delete completion;
}

void on_work_done(uint32_t, WGPUStringView, void*, void*) {}

}  // namespace

WGPUFuture submit_work_done_marker(FrameRoad& road) {
    WGPUQueueWorkDoneCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_AllowProcessEvents;
    callback.callback = on_work_done;
    return road.device.procs().QueueOnSubmittedWorkDone(road.device.queue(), callback);
}

RenderResult<uint64_t> submit_readback(FrameRoad& road, gpu::Owned<WGPUCommandEncoder> encoder,
                                       const ReadbackRequest& outputs,
                                       FrameClock::time_point started, const FrameResult& result,
                                       std::string_view label, const ReadbackLayout& layout) {
    // A texture the card refused while the frame was drawn lets go of the caches here, as a
    // reported shortage of memory does.
    if (std::exchange(road.drop_caches_requested, false)) {
        road.gate.out_of_room = true;
    }
    if (std::optional<RenderError> fault = pass_fault_gate(road.gate, road.health, road.caches)) {
        return std::unexpected(std::move(*fault));
    }
    if (road.ring.full()) {
        road.health.post_gpu_notice(fmt::format(
            "a frame's read-back was refused: {} frames are already in flight", road.ring.size()));
        return render_failure(RenderError::Kind::Readback, "too many frames in flight");
    }
    gpu::Device& device = road.device;
    const gpu::Procs& procs = device.procs();
    PendingReadback entry;
    entry.started = started;
    entry.layout = layout;
    entry.result = result;
    entry.label = label;
    // Sizes first, in 64 bits: a picture too large to read back fails before any buffer is taken.
    std::vector<std::vector<StagingSize>> sizes;
    uint64_t total = 0;
    for (const std::vector<ReadbackSource>& planes : outputs) {
        std::vector<StagingSize>& output_sizes = sizes.emplace_back();
        for (const ReadbackSource& source : planes) {
            const uint32_t width = std::max(source.width, 1u);
            const uint32_t height = std::max(source.height, 1u);
            const std::optional<StagingSize> size =
                staging_size(width, height, source.bytes_per_pixel);
            const std::optional<uint64_t> sum =
                size ? gpu::checked_add(total, size->bytes) : std::nullopt;
            if (!sum) {
                return render_failure(RenderError::Kind::Readback,
                                      fmt::format("{}: a {} x {} picture is too large to read back",
                                                  label, width, height));
            }
            total = *sum;
            output_sizes.push_back(*size);
        }
    }
    for (size_t o = 0; o < outputs.size(); ++o) {
        ReadbackOutput& output = entry.outputs.emplace_back();
        for (size_t p = 0; p < outputs[o].size(); ++p) {
            const ReadbackSource& source = outputs[o][p];
            const StagingSize& size = sizes[o][p];
            ReadbackPlane plane;
            plane.width = std::max(source.width, 1u);
            plane.height = std::max(source.height, 1u);
            plane.bytes_per_pixel = source.bytes_per_pixel;
            plane.padded_row = size.padded_row;
            if (std::optional<SpareStaging> spare = take_spare(road.spares, size.bytes)) {
                plane.buffer = std::move(*spare->buffer);
            } else {
                auto buffer = gpu::create_buffer(device, staging_label, size.bytes,
                                                 WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead);
                if (!buffer) {
                    // Idle staging buffers go too, so that the next frame can fit.
                    road.spares.entries.clear();
                    road.gate.cache_releases += 1;
                    road.health.report_gpu_message(fmt::format(
                        "the graphics card is out of memory: the frame's readback ({:.1f} MB) "
                        "didn't fit",
                        static_cast<double>(total) / 1048576.0));
                    return render_failure(RenderError::Kind::OutOfMemory, buffer.error().message);
                }
                plane.buffer = std::move(*buffer);
            }
            WGPUTexelCopyTextureInfo from{};
            from.texture = source.picture->texture.get();
            from.aspect = WGPUTextureAspect_All;
            WGPUTexelCopyBufferInfo to{};
            to.layout = {0, static_cast<uint32_t>(plane.padded_row), plane.height};
            to.buffer = plane.buffer.get();
            WGPUExtent3D extent{plane.width, plane.height, 1};
            procs.CommandEncoderCopyTextureToBuffer(encoder.get(), &from, &to, &extent);
            output.planes.push_back(std::move(plane));
        }
    }
    gpu::Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    procs.QueueSubmit(device.queue(), 1, batch);
    ++road.submission_count;
    entry.submitted = road.now();
    entry.work_done = submit_work_done_marker(road);
    for (ReadbackOutput& output : entry.outputs) {
        for (ReadbackPlane& plane : output.planes) {
            WGPUBufferMapCallbackInfo callback{};
            callback.mode = WGPUCallbackMode_AllowProcessEvents;
            callback.callback = on_mapped;
            callback.userdata1 = new std::shared_ptr<ReadbackCompletion>(entry.completion);
            procs.BufferMapAsync(plane.buffer.get(), WGPUMapMode_Read, 0,
                                 static_cast<size_t>(plane.padded_row * plane.height), callback);
        }
    }
    // Checked above: the ring had room.
    return *road.ring.push(std::move(entry));
}

}  // namespace tandra::render
