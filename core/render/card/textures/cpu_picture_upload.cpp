#include "render/card/textures/cpu_picture_upload.h"

#include <span>
#include <utility>

#include <fmt/format.h>

#include "gpu/checked.h"
#include "gpu/transfer.h"

namespace tandra::render {

bool upload_cpu_picture(gpu::Device& device, GpuHealth& health, const TextureLimits& limits,
                        LivePicture& live, uint32_t width, uint32_t height, bool rgba,
                        std::shared_ptr<const std::vector<uint8_t>> pixels) {
    // sRGB BGRA textures are refused at the compatibility level, so BGRA rows are put into RGBA
    // order on the way (the kept pixels stay as they came).
    const uint32_t format = WGPUTextureFormat_RGBA8UnormSrgb;
    const auto row = gpu::checked_mul(width, 4);
    const auto needed = row ? gpu::checked_mul(*row, height) : std::nullopt;
    const size_t given = pixels ? pixels->size() : 0;
    if (!row || *row > UINT32_MAX || !needed || given < *needed) {
        health.post_gpu_notice(fmt::format(
            "a {} x {} picture came with {} bytes, fewer than its rows need; it isn't shown",
            width, height, given));
        return false;
    }
    if (!live.picture || live.picture->spec.width != width || live.picture->spec.height != height ||
        live.picture->spec.format != format) {
        TextureSpec spec;
        spec.label = std::string(live_source_label);
        spec.width = width;
        spec.height = height;
        spec.format = format;
        spec.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst |
                     WGPUTextureUsage_CopySrc;
        live.picture = make_texture_with_limits(device, health, limits, spec);
        if (!live.picture) {
            return false;
        }
    }
    std::vector<uint8_t> swapped;
    if (!rgba) {
        swapped.assign(pixels->begin(), pixels->begin() + static_cast<ptrdiff_t>(*needed));
        for (size_t i = 0; i + 3 < swapped.size(); i += 4) {
            std::swap(swapped[i], swapped[i + 2]);
        }
    }
    auto written = gpu::write_texture(device, live.picture->texture.get(),
                                      rgba ? std::span<const uint8_t>(*pixels) : swapped,
                                      static_cast<uint32_t>(*row));
    if (!written) {
        health.post_gpu_notice(written.error().message);
        return false;
    }
    ++live.uploads;
    live.pixels = std::move(pixels);
    live.bgra = !rgba;
    live.width = width;
    live.height = height;
    return true;
}

}  // namespace tandra::render
