#pragma once
// SVG documents drawn into chat pictures: the chat's built-in pictures (texture tiles, badge art)
// are SVG documents of their own, drawn by librsvg behind this header.

#include <cstdint>
#include <optional>
#include <string_view>

#include "chat/chat_images.h"

namespace tandra::chat {

inline constexpr uint32_t svg_picture_max_side = 2048;

// The document drawn at `scale` times its own size (each side rounded, at least 1 pixel) as a
// still picture. None for a gzip-compressed document, text that is not UTF-8, a document that does
// not parse or draw or has no size of its own, a scale that is negative or not a number, or a
// picture wider or taller than 2048 pixels (refused before anything is drawn).
std::optional<ChatImage> render_svg_picture(std::string_view document, float scale);

// The document drawn so that its longer side is `side` pixels; none as above.
std::optional<ChatImage> render_svg_to_side(std::string_view document, uint32_t side);

}  // namespace tandra::chat
