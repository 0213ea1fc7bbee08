#include "render/previews/preview_frames.h"

#include <cstring>
#include <string>

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/checked.h"
#include "gpu/owned.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/previews/straight_alpha.h"

namespace tandra::render::previews {
namespace {

struct MapAnswer {
    uint32_t status = 0;
    std::string message;
};

}  // namespace

Result<void> encode_full_screen_pass(gpu::Device& device, WGPUCommandEncoder encoder,
                                     WGPURenderPipeline pipeline,
                                     std::span<const WGPUBindGroup> groups,
                                     WGPUTextureView target, bool clear) {
    const gpu::Procs& procs = device.procs();
    const gpu::BindingProcs& bindings = *TRY(gpu::binding_procs());
    WGPURenderPassColorAttachment attachment{};
    attachment.view = target;
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = clear ? WGPULoadOp_Clear : WGPULoadOp_Load;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = WGPUColor{0, 0, 0, 0};
    WGPURenderPassDescriptor pass_descriptor{};
    pass_descriptor.colorAttachmentCount = 1;
    pass_descriptor.colorAttachments = &attachment;
    gpu::Owned pass(procs.CommandEncoderBeginRenderPass(encoder, &pass_descriptor),
                    procs.RenderPassEncoderRelease);
    procs.RenderPassEncoderSetPipeline(pass.get(), pipeline);
    for (size_t i = 0; i < groups.size(); ++i) {
        bindings.RenderPassEncoderSetBindGroup(pass.get(), static_cast<uint32_t>(i), groups[i], 0,
                                               nullptr);
    }
    procs.RenderPassEncoderDraw(pass.get(), 3, 1, 0, 0);
    procs.RenderPassEncoderEnd(pass.get());
    return {};
}

Result<std::vector<std::vector<uint8_t>>> render_preview_frames(
    gpu::Device& device, std::string_view label, uint32_t width, uint32_t height, size_t count,
    const EncodePreviewFrame& encode) {
    const gpu::Procs& procs = device.procs();
    const uint64_t row = uint64_t{width} * 4;
    const uint64_t padded =
        (row + gpu::copy_row_alignment - 1) / gpu::copy_row_alignment * gpu::copy_row_alignment;
    const auto frame_span = gpu::checked_mul(padded, height);
    const auto total = frame_span ? gpu::checked_mul(*frame_span, count) : std::nullopt;
    if (width == 0 || height == 0 || count == 0 || !total || padded > UINT32_MAX) {
        return fail(fmt::format("{}: {} frames of {} x {} can't be rendered", label, count, width,
                                height));
    }
    std::vector<gpu::Owned<WGPUTexture>> targets;
    for (size_t i = 0; i < count; ++i) {
        targets.push_back(TRY(gpu::create_texture(
            device, label, width, height, WGPUTextureFormat_RGBA8UnormSrgb,
            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc)));
    }
    auto buffer = TRY(gpu::create_buffer(device, label, *total,
                                         WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead));

    WGPUCommandEncoderDescriptor encoder_descriptor{};
    encoder_descriptor.label = gpu::view_of(label);
    gpu::Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), &encoder_descriptor),
                       procs.CommandEncoderRelease);
    if (!encoder) {
        return fail(fmt::format("{}: no command encoder", label));
    }
    TRY(device.check_thread(label));
    device.push_error_scope(gpu::ErrorFilter::OutOfMemory);
    device.push_error_scope(gpu::ErrorFilter::Validation);
    Result<void> recorded;
    for (size_t i = 0; i < count && recorded; ++i) {
        gpu::Owned view(procs.TextureCreateView(targets[i].get(), nullptr),
                        procs.TextureViewRelease);
        recorded = encode(encoder.get(), view.get(), i);
        if (!recorded) {
            break;
        }
        WGPUTexelCopyTextureInfo source{};
        source.texture = targets[i].get();
        source.aspect = WGPUTextureAspect_All;
        WGPUTexelCopyBufferInfo destination{};
        destination.layout = {*frame_span * i, static_cast<uint32_t>(padded), height};
        destination.buffer = buffer.get();
        WGPUExtent3D size{width, height, 1};
        procs.CommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &size);
    }
    gpu::Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    auto validation = device.pop_error_scope(label);
    auto memory = device.pop_error_scope(label);
    TRY(recorded);
    TRY(validation);
    TRY(memory);
    WGPUCommandBuffer raw = commands.get();
    TRY(device.submit({&raw, 1}));

    MapAnswer answer;
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, WGPUStringView message, void* userdata, void*) {
        auto* out = static_cast<MapAnswer*>(userdata);
        out->status = status;
        out->message = gpu::text_of(message);
    };
    callback.userdata1 = &answer;
    TRY(device.wait(procs.BufferMapAsync(buffer.get(), WGPUMapMode_Read, 0,
                                         static_cast<size_t>(*total), callback),
                    label));
    if (answer.status != WGPUMapAsyncStatus_Success) {
        return fail(fmt::format("{}: {}", label, answer.message));
    }
    const auto* mapped = static_cast<const uint8_t*>(
        procs.BufferGetConstMappedRange(buffer.get(), 0, static_cast<size_t>(*total)));
    if (!mapped) {
        procs.BufferUnmap(buffer.get());
        return fail(fmt::format("{}: the read-back buffer could not be mapped", label));
    }
    std::vector<std::vector<uint8_t>> frames(count);
    for (size_t i = 0; i < count; ++i) {
        frames[i].resize(static_cast<size_t>(row) * height);
        for (uint32_t y = 0; y < height; ++y) {
            std::memcpy(frames[i].data() + y * row, mapped + *frame_span * i + y * padded, row);
        }
        to_straight_alpha(frames[i]);
    }
    procs.BufferUnmap(buffer.get());
    return frames;
}

}  // namespace tandra::render::previews
