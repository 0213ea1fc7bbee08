#pragma once
// Local chat pictures (an overlay's alert pictures, local avatars) read for the chat picture
// store: the path of an allowed "file://" address of an image file, taken as written.

#include <expected>
#include <string>

#include "chat/chat_images.h"

namespace tandra::chat_overlay {

// Chat pictures are drawn small: a file with a longer side is refused.
inline constexpr uint32_t local_chat_picture_side = 4096;

// The picture, straight RGBA: every frame of an animated GIF, PNG or WebP with its delay, else
// the one frame; the error says why it can't be shown.
std::expected<chat::ChatImage, std::string> read_local_chat_picture(const std::string& address);

}  // namespace tandra::chat_overlay
