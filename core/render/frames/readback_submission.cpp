#include "render/frames/readback_submission.h"

#include <fmt/format.h>

#include "gpu/checked.h"
#include "gpu/text.h"
#include "gpu/transfer.h"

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
    for (const std::vector<ReadbackSource>& planes : outputs) {
        ReadbackOutput& output = entry.outputs.emplace_back();
        for (const ReadbackSource& source : planes) {
            ReadbackPlane plane;
            plane.width = std::max(source.width, 1u);
            plane.height = std::max(source.height, 1u);
            plane.bytes_per_pixel = source.bytes_per_pixel;
            const auto row = gpu::checked_mul(plane.width, plane.bytes_per_pixel);
            const auto padded =
                row ? gpu::checked_mul((*row + gpu::copy_row_alignment - 1) / gpu::copy_row_alignment,
                                       gpu::copy_row_alignment)
                    : std::nullopt;
            const auto bytes = padded ? gpu::checked_mul(*padded, plane.height) : std::nullopt;
            if (!bytes || *padded > UINT32_MAX) {
                return render_failure(RenderError::Kind::Readback,
                                      fmt::format("{}: a {} x {} picture is too large to read back",
                                                  label, plane.width, plane.height));
            }
            plane.padded_row = *padded;
            auto buffer = gpu::create_buffer(device, label, *bytes,
                                             WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead);
            if (!buffer) {
                return render_failure(RenderError::Kind::OutOfMemory, buffer.error().message);
            }
            plane.buffer = std::move(*buffer);
            WGPUTexelCopyTextureInfo from{};
            from.texture = source.picture->texture.get();
            from.aspect = WGPUTextureAspect_All;
            WGPUTexelCopyBufferInfo to{};
            to.layout = {0, static_cast<uint32_t>(plane.padded_row), plane.height};
            to.buffer = plane.buffer.get();
            WGPUExtent3D size{plane.width, plane.height, 1};
            procs.CommandEncoderCopyTextureToBuffer(encoder.get(), &from, &to, &size);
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
