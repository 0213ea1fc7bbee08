#include "render/frame/previews/preview_frames.h"

#include <utility>

#include <fmt/format.h>

#include "gpu/owned.h"
#include "gpu/read_back.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/frame/previews/straight_alpha.h"

namespace tandra::render::previews {

Result<std::vector<std::vector<uint8_t>>> render_preview_frames(
    gpu::Device& device, std::string_view label, uint32_t width, uint32_t height, size_t count,
    const EncodePreviewFrame& encode) {
    const gpu::Procs& procs = device.procs();
    // Refused before any target is made.
    if (width == 0 || height == 0 || count == 0 || !gpu::read_back_bytes(width, height, 4, count)) {
        return fail(fmt::format("{}: {} frames of {} x {} can't be rendered", label, count, width,
                                height));
    }
    std::vector<gpu::Owned<WGPUTexture>> targets;
    for (size_t i = 0; i < count; ++i) {
        targets.push_back(TRY(gpu::create_texture(
            device, label, width, height, WGPUTextureFormat_RGBA8UnormSrgb,
            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc)));
    }
    const auto read_back = TRY(gpu::TextureReadBack::make(
        device, label, width, height, WGPUTextureFormat_RGBA8UnormSrgb, count));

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
        read_back.record_copy(device, encoder.get(), targets[i].get(), i);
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

    auto pictures = TRY(read_back.read(device));
    std::vector<std::vector<uint8_t>> frames;
    frames.reserve(count);
    for (gpu::Picture& picture : pictures) {
        to_straight_alpha(picture.bytes);
        frames.push_back(std::move(picture.bytes));
    }
    return frames;
}

}  // namespace tandra::render::previews
