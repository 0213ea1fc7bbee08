#include "ffi/web/page_frame_copy.h"

#include <cstring>
#include <optional>

#include "output/projectors/pixel_bytes.h"

namespace tandra {

int32_t copy_page_frame(const web::WebPage& page, uint64_t since, uint8_t* buffer,
                        uint64_t capacity, uint32_t* width, uint32_t* height, uint64_t* stamp) {
    const std::optional<web::StampedPicture> latest = page.latest_picture(since);
    if (!latest) {
        return 0;
    }
    const web::PagePicture& picture = *latest->picture;
    if (width != nullptr) {
        *width = picture.width;
    }
    if (height != nullptr) {
        *height = picture.height;
    }
    // A size whose byte count wraps 64 bits, or passes the largest picture, fits no buffer.
    const std::optional<uint64_t> bytes = pixel_bytes(picture.width, picture.height);
    if (!bytes || buffer == nullptr || capacity < *bytes || picture.pixels.size() < *bytes) {
        return -1;
    }
    if (*bytes != 0) {
        std::memcpy(buffer, picture.pixels.data(), *bytes);
    }
    if (stamp != nullptr) {
        *stamp = latest->stamp;
    }
    return 1;
}

}  // namespace tandra
