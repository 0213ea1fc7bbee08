#pragma once
// What the front end last gave a present target besides its window: where the preview's canvas
// sits in the window (the view) and the pictures it paints over and under the frame (selection
// handles and guides; the backdrop). Kept per target whether a presenter runs or not, so one made
// later starts from them; a part not given keeps what it was.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tandra::clock {

// The preview's geometry in device pixels of the top-level window.
struct PresentViewRecord {
    uint32_t window_width = 0;
    uint32_t window_height = 0;
    int32_t widget_x = 0;
    int32_t widget_y = 0;
    // 0 nothing drawn over the frame; 1 the canvas pixel for pixel at a whole-pixel place; 2 placed
    // by a pure translation; 3 any other placement.
    uint8_t mode = 0;
    uint32_t area_width = 0;
    uint32_t area_height = 0;
    int32_t canvas_x = 0;
    int32_t canvas_y = 0;
    std::array<double, 4> canvas_rect{0, 0, 0, 0};   // x, y, width, height in the widget
    std::array<double, 4> back_mapping{0, 0, 0, 0};  // x scale, x offset, y scale, y offset
};

// Blue, green, red, alpha bytes, premultiplied, rows packed.
struct PresentPictureCopy {
    uint32_t width = 0;
    uint32_t height = 0;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

struct PresentTargetSettings {
    std::optional<PresentViewRecord> view;
    std::optional<PresentPictureCopy> overlay;
    std::optional<PresentPictureCopy> underlay;
    uint64_t revision = 0;  // raised with every change
};

// By surface number (0-2 the previews, 1000 + n projector n).
using PresentSettingsMap = std::vector<std::pair<uint32_t, PresentTargetSettings>>;

enum class PresentPictureSlot : uint8_t { overlay, underlay };

// The record's mode kept as given when 0 to 3, else 0.
PresentViewRecord clamped_view(PresentViewRecord view);

// `height` rows of width x 4 bytes, row i at pixels + i x stride, packed; none (the picture
// cleared) for no pixels, a side of 0 or a stride shorter than a row.
std::optional<PresentPictureCopy> copy_present_picture(const uint8_t* pixels, uint32_t width,
                                                       uint32_t height, uint64_t stride);

// The target's entry, made on first use.
PresentTargetSettings& settings_for(PresentSettingsMap& map, uint32_t surface);

}  // namespace tandra::clock
