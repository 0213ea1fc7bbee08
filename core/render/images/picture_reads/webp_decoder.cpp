#include "render/images/picture_reads/webp_decoder.h"

#include "base/file_text.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <webp/decode.h>
#include <webp/demux.h>

namespace tandra::render {
namespace {

std::optional<std::vector<uint8_t>> file_bytes(const std::string& path) {
    const std::optional<std::string> text = read_file_text(path);
    if (!text) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(text->begin(), text->end());
    if (!webp_signature(bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

// The header's features, when its size fits the card.
std::optional<WebPBitstreamFeatures> features_within(const std::vector<uint8_t>& bytes,
                                                     uint32_t max_side) {
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK ||
        features.width <= 0 || features.height <= 0 || uint32_t(features.width) > max_side ||
        uint32_t(features.height) > max_side) {
        return std::nullopt;
    }
    return features;
}

struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

bool all_opaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

Result<PictureFrames> animated_frames(const std::vector<uint8_t>& bytes, bool first_only,
                                      uint64_t byte_limit, const FrameSink& sink) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        return fail("the WebP decoder can't start");
    }
    options.color_mode = MODE_RGBA;
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
        WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info{};
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
        return fail("its frames can't be read");
    }
    PictureFrames out;
    out.width = info.canvas_width;
    out.height = info.canvas_height;
    const uint64_t frame_bytes = uint64_t{out.width} * out.height * 4;
    const uint64_t kept = first_only ? 1 : info.frame_count;
    if (!sink && kept * frame_bytes > byte_limit) {
        return fail(frames_over_limit_text(byte_limit));
    }
    int last = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        uint8_t* canvas = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
            return frame_error(out.durations.size() + 1, "it can't be decoded");
        }
        TRY(keep_frame(out, sink, std::vector<uint8_t>(canvas, canvas + frame_bytes),
                       uint32_t(std::max(0, timestamp - last))));
        last = timestamp;
        if (first_only) {
            break;
        }
    }
    if (out.durations.empty()) {
        return fail("it has no frames");
    }
    return out;
}

}  // namespace

bool webp_signature(const uint8_t* head, size_t size) {
    return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

Result<PictureFrames> decode_webp_frames(const std::string& path, uint32_t max_side,
                                         bool first_only, uint64_t byte_limit,
                                         const DecodeAllowance& allow, const FrameSink& sink) {
    const std::optional<std::vector<uint8_t>> bytes = file_bytes(path);
    if (!bytes) {
        return fail("it isn't a WebP file that can be read");
    }
    const std::optional<WebPBitstreamFeatures> features = features_within(*bytes, max_side);
    if (!features) {
        return fail("its size is past what the card takes, or unreadable");
    }
    if (allow && !allow(uint32_t(features->width), uint32_t(features->height))) {
        return fail("there is no room to decode it");
    }
    if (features->has_animation) {
        return animated_frames(*bytes, first_only, byte_limit, sink);
    }
    PictureFrames out;
    out.width = uint32_t(features->width);
    out.height = uint32_t(features->height);
    std::vector<uint8_t> pixels(size_t{out.width} * out.height * 4);
    if (WebPDecodeRGBAInto(bytes->data(), bytes->size(), pixels.data(), pixels.size(),
                           int(out.width * 4)) == nullptr) {
        return fail("it can't be decoded");
    }
    TRY(keep_frame(out, sink, std::move(pixels), 0));
    return out;
}

std::optional<DecodedPicture> decode_webp_file(const std::string& path, uint32_t max_side,
                                               const DecodeAllowance& allow) {
    Result<PictureFrames> frames =
        decode_webp_frames(path, max_side, true, frames_byte_limit, allow);
    if (!frames) {
        return std::nullopt;
    }
    DecodedPicture picture;
    picture.width = frames->width;
    picture.height = frames->height;
    picture.pixels = std::move(frames->frames.front());
    picture.opaque = all_opaque(picture.pixels);
    return picture;
}

}  // namespace tandra::render
