#include "render/generated/chat_overlay/rows/row_layout.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "render/generated/chat_overlay/pixels/numbers.h"
#include "render/generated/chat_overlay/rows/row_head.h"
#include "render/generated/chat_overlay/values/colour_texts.h"

namespace tandra::chat_overlay {

RowMeasures row_measures(const ChatEvent& event, const ChatOverlaySettings& settings, bool featured,
                         bool has_card_style) {
    const double T = settings.text_size;
    RowMeasures m;
    m.pad_x = to_u32(std::round(0.6 * T));
    m.pad_y = to_u32(std::round(0.38 * T));
    if ((featured || event.kind >= ChatEventKind::announcement) && !has_card_style) {
        m.bar = std::max(to_u32(std::round(0.22 * T)), 3u);
    }
    m.line_height = static_cast<float>(1.28 * T);
    m.wrap_width = std::max(static_cast<float>(settings.box_width) - 2.0f * m.pad_x - m.bar, 20.0f);
    m.bubble = settings.look == OverlayLook::lines || settings.background[3] < 90
                   ? Rgba8{20, 20, 24, 255}
                   : settings.background;
    return m;
}

RowBox row_box(const RowMeasures& m, const ChatOverlaySettings& s, float tw, float th) {
    RowBox box;
    const double W = s.box_width;
    const double text = std::ceil(static_cast<double>(tw));
    if (s.look == OverlayLook::bubbles) {
        box.bubble_width = to_u32(std::min(text + 2.0 * m.pad_x + m.bar, W));
    } else {
        box.bubble_width = s.box_width;
    }
    if (s.align_right) {
        box.bubble_left = s.box_width - box.bubble_width;
    } else if (s.align_center) {
        box.bubble_left = to_u32(std::floor((W - box.bubble_width) * 0.5));
    }
    box.height = to_u32(std::ceil(2.0 * m.pad_y + th));
    box.text_x = to_i32(std::round(static_cast<double>(m.pad_x) + m.bar + box.bubble_left));
    box.text_y = static_cast<int32_t>(m.pad_y);
    if (s.look == OverlayLook::bubbles) {
        double empty = std::max(static_cast<double>(m.wrap_width) - text, 0.0);
        if (s.align_right) {
            box.shift = to_i32(-empty);
        } else if (s.align_center) {
            box.shift = to_i32(std::trunc(-empty * 0.5));
        }
    }
    return box;
}

Rgba8 row_accent_colour(const ChatEvent& event) {
    if (event.accent) {
        if (std::optional<Rgba8> c = parse_hex_color(trim_white_space(*event.accent))) {
            return *c;
        }
    }
    return platform_colour(event.platform);
}

}  // namespace tandra::chat_overlay
