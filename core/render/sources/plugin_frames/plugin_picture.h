#pragma once
// Where a plug-in layer's frames land: the layer's picture on the card. The pump decides what
// to show; this interface puts it there.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/error.h"
#include "render/sources/plugin_frames/frame_size.h"

namespace tandra::render::plugin_frames {

class PluginPicture {
  public:
    virtual ~PluginPicture() = default;

    // The texture's size, when there is one.
    virtual std::optional<FrameSize> size() const = 0;
    // Makes the texture `size` (keeping it when it already is) and writes `pixels`, rows
    // `row_stride` bytes apart; raises the picture's revision.
    virtual Result<void> show(FrameSize size, std::span<const uint8_t> pixels,
                              uint32_t row_stride) = 0;
    // The text shown over the placeholder, and the flag that tells the compositor it changed.
    virtual void set_status(std::optional<std::string> text) = 0;
};

}  // namespace tandra::render::plugin_frames
