#pragma once
// The rectangle of a page's picture that changed since the last one, found by comparing rows:
// plain memory work, shared by the helper and its benchmark.

#include <cstddef>
#include <cstdint>

namespace tandra::web_helper {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The rectangle where `now` differs from `before` (same size, 4 bytes a pixel, rows packed):
// from the first to the last changed row, the leftmost to the rightmost changed pixel; empty
// when nothing changed.
Rect changed_rect(const uint8_t* before, const uint8_t* now, int width, int height);
// The same for two areas of width x height pixels whose rows lie the strides apart (in bytes),
// such as one area of a larger picture.
Rect changed_rect(const uint8_t* before, size_t before_stride, const uint8_t* now,
                  size_t now_stride, int width, int height);

}  // namespace tandra::web_helper
