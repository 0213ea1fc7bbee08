#include "render/images/picture_reads/read_picture.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cstdio>

#include "render/images/edge_bleed/edge_bleed.h"
#include "render/images/picture_reads/fit_picture.h"
#include "render/images/picture_reads/gif_decoder.h"
#include "render/images/picture_reads/jpeg_decoder.h"
#include "render/images/picture_reads/png_file.h"
#include "render/images/picture_reads/regular_file.h"
#include "render/images/picture_reads/webp_decoder.h"

namespace tandra::render {
namespace {

enum class PictureKind : uint8_t { png, jpeg, webp, gif };

// A file is told by its first bytes, never by its name: a JPEG saved as ".png" still shows.
PictureKind kind_of_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return PictureKind::png;  // the decoder says it can't be read
    }
    std::array<uint8_t, 12> head{};
    const size_t got = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        return PictureKind::jpeg;
    }
    if (gif_signature(head.data(), got)) {
        return PictureKind::gif;
    }
    return webp_signature(head.data(), got) ? PictureKind::webp : PictureKind::png;
}

std::optional<DecodedPicture> decode_any(const std::string& path, uint32_t max_side,
                                         const DecodeAllowance& allow) {
    switch (kind_of_file(path)) {
        case PictureKind::jpeg:
            return decode_jpeg_file(path, max_side, allow);
        case PictureKind::webp:
            return decode_webp_file(path, max_side, allow);
        case PictureKind::gif:
            return decode_gif_file(path, max_side, allow);
        case PictureKind::png:
            break;
    }
    return decode_png_still(path, max_side, allow);
}

std::atomic<uint64_t> decodes_started{0};

}  // namespace

uint64_t picture_decode_count() {
    return decodes_started.load(std::memory_order_relaxed);
}

std::optional<ReadPicture> decode_picture_file(const std::string& path, uint32_t max_side) {
    return decode_picture_within(path, max_side, {});
}

std::optional<ReadPicture> decode_picture_within(const std::string& path, uint32_t max_side,
                                                 const DecodeAllowance& allow) {
    if (max_side == 0) {
        return std::nullopt;  // nothing fits
    }
    const std::optional<RegularFile> file = RegularFile::open(path);
    if (!file) {
        return std::nullopt;
    }
    decodes_started.fetch_add(1, std::memory_order_relaxed);
    // Larger than the card takes: decoded whole, within the budget, and made smaller below.
    const DecodeAllowance whole = [&allow](uint32_t width, uint32_t height) {
        return allow ? allow(width, height)
                     : decoded_bytes(width, height) <= default_decode_budget;
    };
    std::optional<DecodedPicture> decoded =
        decode_any(file->path(), std::max(max_side, largest_decoded_side), whole);
    if (!decoded) {
        return std::nullopt;
    }
    std::optional<MadeSmaller> made_smaller;
    if (decoded->width > max_side || decoded->height > max_side) {
        made_smaller = MadeSmaller{decoded->width, decoded->height, max_side};
        decoded = fit_picture(std::move(*decoded), max_side);
    }
    // Filtering at a picture's clear edges then blends towards its own colours, not black.
    if (!decoded->opaque) {
        bleed_edges(decoded->pixels, decoded->width, decoded->height);
    }
    const AutoKey key =
        analyze_border_band(decoded->pixels, decoded->width, decoded->height, false);
    return ReadPicture{std::move(*decoded), key, made_smaller};
}

}  // namespace tandra::render
