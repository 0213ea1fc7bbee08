#include "render/chat_overlay/live/local_chat_pictures.h"

#include "chat/picture_address.h"
#include "render/picture_reads/read_picture.h"

namespace tandra::chat_overlay {

std::expected<chat::ChatImage, std::string> read_local_chat_picture(const std::string& address) {
    const std::optional<std::string_view> path = chat::local_picture_path(address);
    if (!path) {
        return std::unexpected(std::string("the local file is not a picture"));
    }
    // The header's size is checked before any pixel memory is taken.
    const render::DecodeAllowance allow = [](uint32_t width, uint32_t height) {
        return render::decoded_bytes(width, height) <= chat::picture_max_decoded_bytes;
    };
    std::optional<render::ReadPicture> read =
        render::decode_picture_within(std::string(*path), local_chat_picture_side, allow);
    if (!read || read->decoded.width == 0 || read->decoded.height == 0) {
        return std::unexpected(std::string("the picture could not be read"));
    }
    chat::ChatImage image;
    image.width = read->decoded.width;
    image.height = read->decoded.height;
    image.frames.push_back({std::move(read->decoded.pixels), 0});
    return image;
}

}  // namespace tandra::chat_overlay
