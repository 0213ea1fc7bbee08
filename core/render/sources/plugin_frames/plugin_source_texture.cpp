#include "render/sources/plugin_frames/plugin_source_texture.h"

#include <utility>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"

namespace tandra::render::plugin_frames {

PluginSourceTexture::PluginSourceTexture(gpu::Device& device, WGPUBindGroupLayout tex_layout,
                                         WGPUSampler linear)
    : device_(&device), tex_layout_(tex_layout), linear_(linear) {}

std::optional<FrameSize> PluginSourceTexture::size() const {
    return size_;
}

Result<void> PluginSourceTexture::ensure(FrameSize size) {
    if (size_ == size && texture_) {
        return {};
    }
    const gpu::Procs& procs = device_->procs();
    auto texture = TRY(gpu::create_texture(
        *device_, "plugin source", size.width, size.height, WGPUTextureFormat_RGBA8UnormSrgb,
        WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding));
    gpu::Owned view(procs.TextureCreateView(texture.get(), nullptr), procs.TextureViewRelease);
    if (!view) {
        return fail("plugin source: the texture view can't be made");
    }
    auto group = TRY(create_texture_group(*device_, tex_layout_, view.get(), linear_));
    group_ = std::move(group);
    view_ = std::move(view);
    texture_ = std::move(texture);
    size_ = size;
    return {};
}

Result<void> PluginSourceTexture::show(FrameSize size, std::span<const uint8_t> pixels,
                                       uint32_t row_stride) {
    TRY(ensure(size));
    TRY(gpu::write_texture(*device_, texture_.get(), pixels, row_stride));
    ++revision_;
    return {};
}

void PluginSourceTexture::set_status(std::optional<std::string> text) {
    status_ = std::move(text);
    status_changed_ = true;
}

}  // namespace tandra::render::plugin_frames
