#pragma once
// Chat pictures read for the chat picture store: local ones (an overlay's alert pictures, local
// avatars) from the path of an allowed "file://" address of an image file, taken as written; web
// ones (emotes, badges, avatars) fetched and decoded.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "chat/chat_images.h"

namespace tandra::chat_overlay {

// Chat pictures are drawn small: a file with a longer side is refused, as is a larger file.
inline constexpr uint32_t local_chat_picture_side = 4096;
inline constexpr uint64_t local_chat_picture_bytes = 33'554'432;

// The picture, straight RGBA: every frame of an animated GIF, PNG or WebP with its delay, else
// the one frame; the error says why it can't be shown.
std::expected<chat::ChatImage, std::string> read_local_chat_picture(const std::string& address);
// The same for a picture file's path, and for a picture's bytes.
std::expected<chat::ChatImage, std::string> read_chat_picture_file(const std::string& path);
std::expected<chat::ChatImage, std::string> decode_chat_picture_bytes(
    std::span<const uint8_t> bytes);
// A web picture fetched (https from a public host only, within the fetch caps) and decoded.
std::expected<chat::ChatImage, std::string> read_web_chat_picture(const std::string& address);

}  // namespace tandra::chat_overlay
