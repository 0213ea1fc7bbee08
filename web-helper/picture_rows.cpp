#include "picture_rows.h"

#include <cstring>

namespace tandra::web_helper {

Rect changed_rect(const uint8_t* before, const uint8_t* now, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * 4;
    return changed_rect(before, stride, now, stride, width, height);
}

Rect changed_rect(const uint8_t* before, size_t before_stride, const uint8_t* now,
                  size_t now_stride, int width, int height) {
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        if (std::memcmp(before + y * before_stride, now + y * now_stride, row_bytes) != 0) {
            if (top < 0) {
                top = y;
            }
            bottom = y;
        }
    }
    if (top < 0) {
        return {};
    }
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* a = before + y * before_stride;
        const uint8_t* b = now + y * now_stride;
        for (int x = 0; x < left; ++x) {
            if (std::memcmp(a + x * 4, b + x * 4, 4) != 0) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (std::memcmp(a + x * 4, b + x * 4, 4) != 0) {
                right = x;
                break;
            }
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace tandra::web_helper
