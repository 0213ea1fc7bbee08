#pragma once
// A captured YUV picture turned into the RGBA texture "capture picture" on the card: per source
// a target (the plane textures, the output, the parameters and their group), kept while the
// picture's shape stays, and the staging ring the picture may already have been copied into.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/card/yuv/yuv_staging.h"
#include "render/card/yuv/yuv_upload.h"

namespace tandra::render {

inline constexpr std::string_view capture_picture_label = "capture picture";

struct YuvPlaneTexture {
    YuvPlaneShape shape;
    gpu::Owned<WGPUTexture> texture;
    gpu::Owned<WGPUTextureView> view;
};

struct YuvTarget {
    YuvShapeKey key;
    std::vector<YuvPlaneTexture> planes;
    // sRGB RGBA8 whose bytes are the converted colour: copied from, sampled (as sRGB-encoded
    // colour) and drawn into.
    gpu::Owned<WGPUTexture> output;
    gpu::Owned<WGPUTextureView> output_view;
    gpu::Owned<WGPUBuffer> params;
    gpu::Owned<WGPUBindGroup> group;
};

// A new view of the output for drawing, reading the picture as sRGB-encoded colour; the
// texture stays the target's.
struct YuvSrgbView {
    WGPUTexture texture = nullptr;
    gpu::Owned<WGPUTextureView> view;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = WGPUTextureFormat_RGBA8UnormSrgb;
};
YuvSrgbView yuv_target_srgb_view(gpu::Device& device, const YuvTarget& target);

// Converts the picture into `target`'s output, making the target (and the staging's layout)
// again when the picture's shape changed. True when the output texture is new: whatever was
// made from the old one must be made again. A target the card had no memory for becomes none;
// a picture whose rows do not hold its planes is not drawn and the last one stays; a picture
// with a side of 0 or past the card's largest texture is not drawn either.
bool upload_yuv_picture(const YuvUpload& pipeline, gpu::Device& device,
                        std::optional<YuvTarget>& target,
                        const std::shared_ptr<YuvStaging>& staging,
                        const std::shared_ptr<const CapturedYuv>& picture);

}  // namespace tandra::render
