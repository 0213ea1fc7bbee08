#pragma once
// Previews of a plug-in's own windows as pixels in memory, for the inspector's buffer: the same
// preview layers as PluginPreviews, pumped the same way, with each layer's picture kept in
// memory instead of on the card, so a frame needs no drawing and no read-back.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "render/sources/plugin_frames/plugin_previews.h"

namespace tandra::render::plugin_frames {

// A plug-in layer's picture kept in memory: width x height x 4 bytes, rows packed.
class MemoryPluginPicture final : public PluginPicture {
  public:
    std::optional<FrameSize> size() const override { return size_; }
    Result<void> show(FrameSize size, std::span<const uint8_t> pixels,
                      uint32_t row_stride) override;
    void set_status(std::optional<std::string> /*text*/) override {}
    // Shared with whoever took it; a new frame makes a new buffer.
    std::shared_ptr<const std::vector<uint8_t>> pixels() const { return pixels_; }

  private:
    std::optional<FrameSize> size_;
    std::shared_ptr<const std::vector<uint8_t>> pixels_;
};

class PluginPreviewPixels {
  public:
    PluginPreviewPixels();
    // Its preview layers hand their pixels back to this object.
    PluginPreviewPixels(const PluginPreviewPixels&) = delete;
    PluginPreviewPixels& operator=(const PluginPreviewPixels&) = delete;

    // The preview instance's latest picture (its placeholder while the plug-in draws none);
    // none without a manager, for a preview the manager does not know, or before it has a size.
    std::shared_ptr<const std::vector<uint8_t>> frame(const std::shared_ptr<PluginManager>& manager,
                                                      uint64_t instance,
                                                      const TransportOffer& offer,
                                                      uint32_t max_texture_dimension,
                                                      uint64_t now_ns);
    void retain(const std::set<uint64_t>& instances) { previews_.retain(instances); }
    size_t size() const { return previews_.size(); }

  private:
    std::shared_ptr<const std::vector<uint8_t>> taken_;
    PluginPreviews previews_;
};

}  // namespace tandra::render::plugin_frames
