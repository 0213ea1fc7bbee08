#include "render/card/textures/picture_texture.h"

#include <optional>

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/checked.h"
#include "gpu/transfer.h"
#include "render/card/textures/halve_picture.h"

namespace tandra::render {
namespace {

TextureSpec picture_spec(const std::string& label, uint32_t width, uint32_t height) {
    TextureSpec spec;
    spec.label = label;
    spec.width = width;
    spec.height = height;
    spec.format = WGPUTextureFormat_RGBA8UnormSrgb;
    spec.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
    return spec;
}

// The texture with the pixels written, or why not.
std::expected<GpuPicture, TextureFailure> make_from_pixels(gpu::Device& device, GpuHealth& health,
                                                           const TextureLimits& limits,
                                                           std::span<const uint8_t> pixels,
                                                           uint32_t width, uint32_t height,
                                                           const std::string& label) {
    GpuPicture picture =
        TRY(make_texture_checked(device, health, limits, picture_spec(label, width, height)));
    auto written = gpu::write_texture(device, picture->texture.get(), pixels, width * 4);
    if (!written) {
        health.post_gpu_notice(written.error().message);
        return std::unexpected(TextureFailure::Refused);
    }
    return picture;
}

void bind(gpu::Device& device, const PictureBinding& binding, PictureTexture& out) {
    WGPUBindGroupEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].textureView = out.texture->view.get();
    entries[1].binding = 1;
    entries[1].sampler = binding.sampler;
    WGPUBindGroupDescriptor descriptor{};
    descriptor.layout = binding.layout;
    descriptor.entryCount = 2;
    descriptor.entries = entries;
    const gpu::BindingProcs* bindings = gpu::binding_procs().value_or(nullptr);
    if (bindings != nullptr) {
        out.bind_group = gpu::Owned(bindings->DeviceCreateBindGroup(device.raw(), &descriptor),
                                    bindings->BindGroupRelease);
    }
}

}  // namespace

PictureTexture make_picture_texture(gpu::Device& device, GpuHealth& health,
                                    const TextureLimits& limits, const PictureBinding& binding,
                                    std::span<const uint8_t> pixels, uint32_t width,
                                    uint32_t height, const std::string& label) {
    PictureTexture out;
    out.width = width;
    out.height = height;
    const auto needed = gpu::checked_mul(uint64_t{width} * 4, height);
    std::optional<TextureFailure> failure;
    bool too_big = false;
    if (!needed || pixels.size() < *needed) {
        health.post_gpu_notice(fmt::format("{} ({} x {}) came with {} bytes, fewer than its rows "
                                           "need",
                                           label, width, height, pixels.size()));
        failure = TextureFailure::Refused;
    } else {
        std::span<const uint8_t> current = pixels;
        uint32_t w = width, h = height;
        RgbaPicture halved;
        for (int attempt = 0; attempt < 4; ++attempt) {
            auto made = make_from_pixels(device, health, limits, current, w, h, label);
            if (made) {
                out.texture = std::move(*made);
                if (attempt > 0 && !too_big) {
                    health.count_smaller_picture();
                    health.post_gpu_notice(fmt::format(
                        "{} is shown at {} x {} instead of {} x {} until there's room on the "
                        "graphics card",
                        label, w, h, width, height));
                }
                out.retry_later = attempt > 0 && !too_big;
                bind(device, binding, out);
                return out;
            }
            if (made.error() == TextureFailure::Refused) {
                failure = TextureFailure::Refused;
                break;
            }
            too_big = too_big || made.error() == TextureFailure::TooBig;
            failure = TextureFailure::OutOfMemory;
            if (attempt == 3 || w < 9 || h < 9) {
                break;
            }
            halved = halve_picture(current, w, h);
            current = halved.pixels;
            w = halved.width;
            h = halved.height;
        }
    }

    health.count_left_out_picture();
    health.post_gpu_notice(
        failure == TextureFailure::Refused
            ? fmt::format("{} ({} x {}) is left out: the graphics card refused it; everything else "
                          "still draws",
                          label, width, height)
            : fmt::format("{} ({} x {}) is left out: no room on the graphics card even at an "
                          "eighth of its size",
                          label, width, height));
    const uint8_t transparent[4] = {0, 0, 0, 0};
    auto placeholder = make_texture_directly(device, picture_spec(label, 1, 1));
    if (placeholder) {
        out.texture = std::move(*placeholder);
        (void)gpu::write_texture(device, out.texture->texture.get(), transparent, 4);
        bind(device, binding, out);
    }
    out.retry_later = true;
    return out;
}

}  // namespace tandra::render
