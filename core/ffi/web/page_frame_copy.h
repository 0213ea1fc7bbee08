#pragma once
// The copy of a page's newest picture into a caller's buffer for the interactive browser view.

#include <cstdint>

#include "web/web_page.h"

namespace tandra {

// 0: nothing newer than `since` (the out values untouched); -1: a newer picture exists but no
// buffer was given, or the buffer or the picture holds fewer than width x height x 4 bytes, or
// the picture is larger than any the studio makes (width and height written); 1: width x height x 4
// bytes copied, width, height and stamp written. Each out pointer may be null.
int32_t copy_page_frame(const web::WebPage& page, uint64_t since, uint8_t* buffer,
                        uint64_t capacity, uint32_t* width, uint32_t* height, uint64_t* stamp);

}  // namespace tandra
