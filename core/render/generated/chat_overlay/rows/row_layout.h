#pragma once
// The measures of an ordinary chat row that do not need shaped text: paddings, the accent bar,
// the wrap width, the bubble colour handed to the spans, the accent colour; and, once the text
// engine has laid the text out (its widest line and its height), the bubble, the row height and
// the alignment shift.

#include <cstdint>

#include "chat/records/chat_event.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

struct RowMeasures {
    uint32_t pad_x = 0;     // round(0.6 T)
    uint32_t pad_y = 0;     // round(0.38 T)
    uint32_t bar = 0;       // the accent bar, 0 for rows without one
    float line_height = 0;  // 1.28 T
    float wrap_width = 0;   // at least 20
    Rgba8 bubble{};         // what the spans keep their colours readable against
};

// `has_card_style`: the event carries a card style (its card draws no accent bar).
RowMeasures row_measures(const ChatEvent& event, const ChatOverlaySettings& settings, bool featured,
                         bool has_card_style);

struct RowBox {
    uint32_t bubble_width = 0;
    uint32_t bubble_left = 0;
    uint32_t height = 0;
    int32_t text_x = 0;  // the text origin, in whole pixels
    int32_t text_y = 0;
    int32_t shift = 0;  // moves every glyph and picture box right
};

// `text_width` and `text_height`: the widest line and the lowest line bottom.
RowBox row_box(const RowMeasures& m, const ChatOverlaySettings& settings, float text_width,
               float text_height);

// The event's accent colour text, else its platform's colour.
Rgba8 row_accent_colour(const ChatEvent& event);

}  // namespace tandra::chat_overlay
