#pragma once
// What a drawn row is: `RowPicture`, the finished, shared picture of one chat row or of the
// featured message, with the pictures placed over it and what moves on top of it; and
// `CardRaster`, what drawing a card gives before it becomes a row picture.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/generated/chat_overlay/pixels/card_canvas.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

// A picture placed over a row or card, in row pixels.
struct ImagePlacement {
    std::string address;
    float x = 0, y = 0, w = 0, h = 0;
    bool round = false;
};

// A place that cycles through several pictures on the cycle clock; at least one address.
struct CyclingSlot {
    std::vector<std::string> addresses;
    float x = 0, y = 0, w = 0, h = 0;
};

// One moving element of a card, drawn by the content animator at every frame.
struct AnimatedLayer {
    std::string animation;  // "glow", "bounce", "pulse", "shake"
    CardCanvas layer;
    float x = 0, y = 0;  // top-left corner in card pixels
    float clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
    std::optional<std::array<std::vector<float>, 3>> glow;  // blurred alpha planes, "glow" only
    Rgba8 glow_color{255, 255, 255, 255};
    float height = 0;
    float scale = 1;
};

// The prepared planes of a framed message look; painted at every frame.
struct LookState;

struct IdleMotion {
    std::string name;  // "shake", "bounce"
};

struct RowPicture {
    std::vector<uint8_t> content;  // straight RGBA8, width x height; its left edge is x = 0
    uint32_t width = 0;
    uint32_t height = 0;
    std::shared_ptr<const LookState> look;
    uint32_t look_width = 0, look_height = 0, look_x = 0, look_rise = 0;
    std::optional<IdleMotion> idle_motion;
    float motion_scale = 1;
    std::vector<AnimatedLayer> animated_layers;
    std::vector<ImagePlacement> images;
    std::vector<CyclingSlot> cycling_slots;
    bool incomplete = false;  // a picture it needs was not loaded yet: draw it again later

    // A look, animated layers or an idle motion make the picture change by itself.
    bool moving() const { return look != nullptr || !animated_layers.empty() || idle_motion; }
};

struct CardRaster {
    CardCanvas canvas;
    std::vector<ImagePlacement> images;
    std::vector<AnimatedLayer> animated_layers;
    bool incomplete = false;
};

}  // namespace tandra::chat_overlay
