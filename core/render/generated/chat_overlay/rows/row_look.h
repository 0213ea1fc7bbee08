#pragma once
// The prepared planes of a framed message look ("galaxy" or "frame"): its shape around the row's
// bubble, the galaxy's ring and star colours, the drop shadows and the halo at rest and at its
// peak. The composer paints them at every frame; here they are made once per row.

#include <cstdint>
#include <memory>

#include "chat/message_look.h"
#include "render/generated/chat_overlay/pixels/look_state.h"

namespace tandra::chat_overlay {

// A look's shadows and halo reach at most this far around the bubble, and blur at most this
// much, in pixels, whatever a stranger's look asks for.
inline constexpr float look_margin_max = 256;

struct LookFrame {
    std::shared_ptr<const LookState> look;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t x = 0;     // the frame's left edge in the row picture
    uint32_t rise = 0;  // how far it stands above (and below) the row
};

// The bubble spans x0 .. x0 + bubble_width of a row picture `row_width` wide and `row_height`
// high; `scale` multiplies the look's sizes.
LookFrame prepare_look_frame(const chat::Look& look, float x0, float bubble_width,
                             uint32_t row_width, uint32_t row_height, float scale);

}  // namespace tandra::chat_overlay
