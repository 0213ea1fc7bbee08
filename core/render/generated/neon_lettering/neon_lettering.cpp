#include "render/generated/neon_lettering/neon_lettering.h"

#include <algorithm>
#include <exception>

#include "render/frame/previews/stinger_strip.h"
#include "render/images/picture_reads/read_picture.h"

namespace tandra::render {

NeonLetterMap empty_neon_lettering() {
    NeonLetterMap empty;
    empty.stroke_width = 1.0f;
    return empty;
}

namespace {

// A lettering picture is traced at the sign's size: one far bigger than any sign is refused
// from its header, before its pixels take memory.
constexpr uint32_t neon_picture_max_side = 16384;
constexpr uint64_t neon_picture_max_pixels = uint64_t{64} << 20;

std::optional<DecodedPicture> decode_with_still_reader(const std::string& path, uint32_t max_side) {
    std::optional<ReadPicture> read =
        decode_picture_within(path, max_side, [](uint32_t width, uint32_t height) {
            return uint64_t{width} * height <= neon_picture_max_pixels;
        });
    if (!read) {
        return std::nullopt;
    }
    return std::move(read->decoded);
}

}  // namespace

NeonLetterMap letter_neon_picture(const NeonLetteringJob& job, const PictureDecoder& decode) {
    try {
        const uint32_t width = std::max(job.width, 1u);
        const uint32_t height = std::max(job.height, 1u);
        std::optional<DecodedPicture> picture =
            decode ? decode(job.path, neon_picture_max_side)
                   : decode_with_still_reader(job.path, neon_picture_max_side);
        if (!picture || picture->width == 0 || picture->height == 0 ||
            picture->pixels.size() < size_t{picture->width} * picture->height * 4) {
            return empty_neon_lettering();
        }
        std::vector<uint8_t> pixels = std::move(picture->pixels);
        if (picture->width != width || picture->height != height) {
            pixels = previews::scale_triangle(pixels.data(), picture->width, picture->height, width,
                                              height);
        }
        return neon_letters_from_picture(pixels, width, height, job.brightness, job.one_piece);
    } catch (const std::exception&) {
        return empty_neon_lettering();  // a fault in decoding or tracing shows nothing
    }
}

}  // namespace tandra::render
