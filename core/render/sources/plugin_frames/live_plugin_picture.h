#pragma once
// A plug-in source's frames landing in its live record, the picture the layers of the program
// draw. A block of pixels that does not hold the whole frame is refused before anything is read,
// and the record keeps the picture it had.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "render/sources/live/live_pictures.h"
#include "render/sources/plugin_frames/plugin_picture.h"

namespace tandra::render::plugin_frames {

// Whether `length` bytes hold `size`'s rows `row_stride` apart (at least width x 4 each), worked
// out in 64 bits so no size wraps around.
bool frame_block_holds(FrameSize size, uint64_t length, uint32_t row_stride);

class LivePluginPicture final : public PluginPicture {
  public:
    // Both must outlive this picture.
    LivePluginPicture(const LivePictureContext& context, LiveRecord& record)
        : context_(context), record_(record) {}

    std::optional<FrameSize> size() const override;
    Result<void> show(FrameSize size, std::span<const uint8_t> pixels,
                      uint32_t row_stride) override;
    void set_status(std::optional<std::string> text) override;

  private:
    const LivePictureContext& context_;
    LiveRecord& record_;
};

}  // namespace tandra::render::plugin_frames
