#include "render/generated/chat_overlay/live/local_chat_pictures.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "chat/picture_address.h"
#include "chat/web_picture_fetch.h"
#include "render/images/picture_reads/gif_decoder.h"
#include "render/images/picture_reads/png_file.h"
#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_reads/webp_decoder.h"

namespace tandra::chat_overlay {

namespace {

enum class Animation { gif, png, webp, none };

// What the file's first bytes say it is, whatever its name.
Animation animation_of(const std::string& path) {
    std::array<uint8_t, 12> head{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const size_t got = static_cast<size_t>(in.gcount());
    if (got >= 4 && std::memcmp(head.data(), "GIF8", 4) == 0) {
        return Animation::gif;
    }
    if (got >= 8 && std::memcmp(head.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        return Animation::png;
    }
    if (render::webp_signature(head.data(), got)) {
        return Animation::webp;
    }
    return Animation::none;
}

std::optional<chat::ChatImage> animated(const std::string& path,
                                        const render::DecodeAllowance& allow) {
    const Animation kind = animation_of(path);
    if (kind == Animation::none) {
        return std::nullopt;
    }
    const uint64_t limit = chat::picture_max_decoded_bytes;
    const uint32_t side = local_chat_picture_side;
    auto frames =
        kind == Animation::gif   ? render::decode_gif_frames(path, side, false, limit, allow)
        : kind == Animation::png ? render::decode_png_frames(path, side, false, limit, allow)
                                 : render::decode_webp_frames(path, side, false, limit, allow);
    if (!frames || frames->frames.size() < 2 || frames->frames.size() > chat::picture_max_frames ||
        frames->durations.size() != frames->frames.size()) {
        return std::nullopt;  // a still picture, or one read as a still below
    }
    chat::ChatImage image;
    image.width = frames->width;
    image.height = frames->height;
    for (size_t i = 0; i < frames->frames.size(); ++i) {
        image.frames.push_back({std::move(frames->frames[i]), frames->durations[i]});
        image.total_ms += frames->durations[i];
    }
    return image;
}

}  // namespace

std::expected<chat::ChatImage, std::string> read_local_chat_picture(const std::string& address) {
    const std::optional<std::string_view> path = chat::local_picture_path(address);
    if (!path) {
        return std::unexpected(std::string("the local file is not a picture"));
    }
    return read_chat_picture_file(std::string(*path));
}

std::expected<chat::ChatImage, std::string> read_chat_picture_file(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return std::unexpected(std::string("the picture could not be read"));
    }
    if (size > local_chat_picture_bytes) {
        return std::unexpected(std::string("the picture file is larger than allowed"));
    }
    // The header's size is checked before any pixel memory is taken: a side above 4096 is
    // refused, never made smaller.
    const render::DecodeAllowance allow = [](uint32_t width, uint32_t height) {
        return width <= local_chat_picture_side && height <= local_chat_picture_side &&
               render::decoded_bytes(width, height) <= chat::picture_max_decoded_bytes;
    };
    if (std::optional<chat::ChatImage> moving = animated(path, allow)) {
        return std::move(*moving);
    }
    std::optional<render::ReadPicture> read =
        render::decode_picture_within(path, local_chat_picture_side, allow);
    if (!read || read->decoded.width == 0 || read->decoded.height == 0) {
        return std::unexpected(std::string("the picture could not be read"));
    }
    chat::ChatImage image;
    image.width = read->decoded.width;
    image.height = read->decoded.height;
    image.frames.push_back({std::move(read->decoded.pixels), 0});
    return image;
}

std::expected<chat::ChatImage, std::string> decode_chat_picture_bytes(
    std::span<const uint8_t> bytes) {
    // The picture readers read files: the bytes go through a private file, removed at once.
    std::string name =
        (std::filesystem::temp_directory_path() / "tandra-chat-picture-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return std::unexpected(std::string("no room for the picture's bytes"));
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
    close(fd);
    std::expected<chat::ChatImage, std::string> image =
        written == bytes.size() ? read_chat_picture_file(name)
                                : std::unexpected(std::string("no room for the picture's bytes"));
    std::filesystem::remove(name);
    return image;
}

std::expected<chat::ChatImage, std::string> read_web_chat_picture(const std::string& address) {
    std::expected<std::vector<uint8_t>, std::string> bytes = chat::fetch_web_picture(address);
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    return decode_chat_picture_bytes(*bytes);
}

}  // namespace tandra::chat_overlay
