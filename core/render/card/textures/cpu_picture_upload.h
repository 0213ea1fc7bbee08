#pragma once
// Pictures that arrive in memory (RGBA or BGRA rows from a decoder, a plug-in or a web page) put
// into a live source's texture. The pixels are kept by reference, never copied for keeping.

#include <cstdint>
#include <memory>
#include <vector>

#include "gpu/device.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/gpu_picture.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {

inline constexpr std::string_view live_source_label = "live source";

// What a live source keeps of its picture on the card and in memory.
struct LivePicture {
    GpuPicture picture;
    uint64_t uploads = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels;  // the last picture put on the card
    bool bgra = false;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Makes the live texture (sRGB RGBA) at width x height when it has another size, then writes the
// rows of width x 4 bytes, BGRA ones with red and blue swapped. Pixels shorter than height rows are dropped
// with a notice and the live picture is left as it was: the card never reads past them. False
// when nothing was put on the card.
bool upload_cpu_picture(gpu::Device& device, GpuHealth& health, const TextureLimits& limits,
                        LivePicture& live, uint32_t width, uint32_t height, bool rgba,
                        std::shared_ptr<const std::vector<uint8_t>> pixels);

}  // namespace tandra::render
