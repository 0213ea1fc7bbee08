#pragma once
// The content of a card with animated layers at a time since the card appeared: the still
// content with each layer glowing, pulsing, bouncing or shaking on top. Pure.

#include <cstdint>
#include <optional>
#include <vector>

#include "render/generated/chat_overlay/pixels/row_picture.h"

namespace tandra::chat_overlay {

// Nothing for a picture without animated layers (the stored content is drawn as it is).
std::optional<std::vector<uint8_t>> animate_content(const RowPicture& picture, int64_t elapsed);

}  // namespace tandra::chat_overlay
