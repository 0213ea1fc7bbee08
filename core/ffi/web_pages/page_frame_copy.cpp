#include "ffi/web_pages/page_frame_copy.h"

#include <cstring>
#include <optional>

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
    // Counted in 64 bits with the overflow checked: a size whose byte count wraps fits nothing.
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(uint64_t{picture.width}, uint64_t{picture.height}, &bytes) ||
        __builtin_mul_overflow(bytes, uint64_t{4}, &bytes)) {
        return -1;
    }
    if (buffer == nullptr || capacity < bytes || picture.pixels.size() < bytes) {
        return -1;
    }
    if (bytes != 0) {
        std::memcpy(buffer, picture.pixels.data(), bytes);
    }
    if (stamp != nullptr) {
        *stamp = latest->stamp;
    }
    return 1;
}

}  // namespace tandra
