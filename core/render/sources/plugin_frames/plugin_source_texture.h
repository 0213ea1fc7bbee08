#pragma once
// A plug-in layer's picture on the card: the "plugin source" texture (RGBA8 unorm sRGB, the slot
// size), its view and a group against the "tex" layout, with the revision the compositor
// watches and the status text it shows over the placeholder.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/sources/plugin_frames/plugin_picture.h"

namespace tandra::render::plugin_frames {

class PluginSourceTexture final : public PluginPicture {
  public:
    // `tex_layout` and `linear` are the renderer's; they must outlive this picture.
    PluginSourceTexture(gpu::Device& device, WGPUBindGroupLayout tex_layout, WGPUSampler linear);

    std::optional<FrameSize> size() const override;
    Result<void> show(FrameSize size, std::span<const uint8_t> pixels,
                      uint32_t row_stride) override;
    void set_status(std::optional<std::string> text) override;

    // Keeps the texture when it is `size` already, else makes texture, view and group anew.
    Result<void> ensure(FrameSize size);

    WGPUTexture texture() const { return texture_.get(); }
    WGPUBindGroup group() const { return group_.get(); }
    // Raised whenever new content lands in the texture.
    uint64_t revision() const { return revision_; }
    const std::optional<std::string>& status() const { return status_; }
    // Set with every status change; the compositor clears it once it has drawn the text.
    bool status_changed() const { return status_changed_; }
    void clear_status_changed() { status_changed_ = false; }

  private:
    gpu::Device* device_;
    WGPUBindGroupLayout tex_layout_;
    WGPUSampler linear_;
    std::optional<FrameSize> size_;
    gpu::Owned<WGPUTexture> texture_;
    gpu::Owned<WGPUTextureView> view_;
    gpu::Owned<WGPUBindGroup> group_;
    uint64_t revision_ = 0;
    std::optional<std::string> status_;
    bool status_changed_ = false;
};

}  // namespace tandra::render::plugin_frames
