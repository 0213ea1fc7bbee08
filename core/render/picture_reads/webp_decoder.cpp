#include "render/picture_reads/webp_decoder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <webp/decode.h>

namespace tandra::render {

bool webp_signature(const uint8_t* head, size_t size) {
    return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

std::optional<DecodedPicture> decode_webp_file(const std::string& path, uint32_t max_side) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (!webp_signature(bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK ||
        features.has_animation || features.width <= 0 || features.height <= 0 ||
        uint32_t(features.width) > max_side || uint32_t(features.height) > max_side) {
        return std::nullopt;
    }
    DecodedPicture picture;
    picture.width = uint32_t(features.width);
    picture.height = uint32_t(features.height);
    picture.pixels.resize(size_t{picture.width} * picture.height * 4);
    if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), picture.pixels.data(), picture.pixels.size(),
                           int(picture.width * 4)) == nullptr) {
        return std::nullopt;
    }
    picture.opaque = true;
    for (size_t i = 3; i < picture.pixels.size(); i += 4) {
        picture.opaque = picture.opaque && picture.pixels[i] == 255;
    }
    return picture;
}

}  // namespace tandra::render
