#include "render/frame/frames/nv12_planes.h"

#include <algorithm>

#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {
namespace {

RenderResult<GpuPicture> draw_nv12_plane(FrameRoad& road, WGPUBindGroup group,
                                         WGPUCommandEncoder encoder, WGPURenderPipeline pipeline,
                                         uint32_t format, uint32_t width, uint32_t height) {
    ++road.bind_group_count;
    TextureSpec spec;
    spec.label = std::string(nv12_plane_label);
    spec.width = std::max(width, 1u);
    spec.height = std::max(height, 1u);
    spec.format = format;
    spec.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
    GpuPicture plane = road.pool.take(road.device, road.health, road.limits, spec,
                                      road.submission_count, road.drop_caches_requested);
    if (!plane) {
        return render_failure(RenderError::Kind::OutOfMemory,
                              "the graphics card has no room for an NV12 plane");
    }
    const WGPUBindGroup groups[] = {group};
    auto encoded = encode_full_screen_pass(road.device, encoder, pipeline, groups,
                                           plane->view.get(), WGPUColor{0, 0, 0, 1});
    if (!encoded) {
        return render_failure(RenderError::Kind::Device, encoded.error().message);
    }
    return plane;
}

// A plain RGBA8 copy of an sRGB frame: the same bytes, read without the sRGB curve, so the
// conversion need not decode each pixel to linear light and encode it back. None when the frame
// is of another format or can't be copied from, or the pool has no room.
GpuPicture encoded_copy(FrameRoad& road, WGPUCommandEncoder encoder, const GpuPicture& picture,
                        uint32_t width, uint32_t height) {
    if (picture->spec.format != WGPUTextureFormat_RGBA8UnormSrgb ||
        (picture->spec.usage & WGPUTextureUsage_CopySrc) == 0 || width == 0 || height == 0 ||
        width > picture->spec.width || height > picture->spec.height) {
        return nullptr;
    }
    TextureSpec spec;
    spec.label = "nv12 source";
    spec.width = width;
    spec.height = height;
    spec.format = WGPUTextureFormat_RGBA8Unorm;
    spec.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
    GpuPicture copy = road.pool.take(road.device, road.health, road.limits, spec,
                                     road.submission_count, road.drop_caches_requested);
    if (!copy) {
        return nullptr;
    }
    WGPUTexelCopyTextureInfo from{};
    from.texture = picture->texture.get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = copy->texture.get();
    to.aspect = WGPUTextureAspect_All;
    const WGPUExtent3D extent{width, height, 1};
    road.device.procs().CommandEncoderCopyTextureToTexture(encoder, &from, &to, &extent);
    return copy;
}

}  // namespace

uint32_t chroma_side(uint32_t side) {
    return std::max(side / 2 + side % 2, 1u);
}

RenderResult<Nv12Planes> convert_to_nv12_planes(FrameRoad& road, WGPUCommandEncoder encoder,
                                                const GpuPicture& picture, uint32_t width,
                                                uint32_t height) {
    const GpuPicture copy = encoded_copy(road, encoder, picture, width, height);
    const GpuPicture& source = copy ? copy : picture;
    auto group = create_texture_group(road.device, road.pipelines.tex.get(), source->view.get(),
                                      road.pipelines.linear.get());
    if (!group) {
        return render_failure(RenderError::Kind::Device, group.error().message);
    }
    const BuiltinPipelines& p = road.pipelines;
    Nv12Planes planes;
    planes.packed = width % 4 == 0 && width > 0;
    if (planes.packed) {
        planes.luma = TRY(draw_nv12_plane(road, group->get(), encoder,
                                          (copy ? p.fs_y4_encoded : p.fs_y4).get(),
                                          WGPUTextureFormat_RGBA8Unorm, width / 4, height));
        planes.chroma = TRY(draw_nv12_plane(road, group->get(), encoder,
                                            (copy ? p.fs_uv2_encoded : p.fs_uv2).get(),
                                            WGPUTextureFormat_RGBA8Unorm, width / 4,
                                            chroma_side(height)));
        return planes;
    }
    planes.luma = TRY(draw_nv12_plane(road, group->get(), encoder,
                                      (copy ? p.fs_y_encoded : p.fs_y).get(),
                                      WGPUTextureFormat_R8Unorm, width, height));
    planes.chroma = TRY(draw_nv12_plane(road, group->get(), encoder,
                                        (copy ? p.fs_uv_encoded : p.fs_uv).get(),
                                        WGPUTextureFormat_RG8Unorm, chroma_side(width),
                                        chroma_side(height)));
    return planes;
}

}  // namespace tandra::render
