#include "render/sources/screen_capture/frame_buffer_pool.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tandra::render {

std::shared_ptr<std::vector<uint8_t>> FrameBufferPool::take(size_t length) {
    for (const std::shared_ptr<std::vector<uint8_t>>& buffer : buffers_) {
        // Only the pool's own handle left: no reader can reach it any more.
        if (buffer.use_count() == 1) {
            // Pairs with the release of the reader's last handle: its reads come before ours.
            std::atomic_thread_fence(std::memory_order_acquire);
            buffer->resize(length);
            return buffer;
        }
    }
    if (buffers_.size() < most) {
        buffers_.push_back(std::make_shared<std::vector<uint8_t>>(length));
        return buffers_.back();
    }
    return std::make_shared<std::vector<uint8_t>>(length);
}

std::shared_ptr<std::vector<uint8_t>> FrameBufferPool::take_rows(size_t length, size_t row_length,
                                                                 const uint8_t* first_row,
                                                                 size_t pitch) {
    std::shared_ptr<std::vector<uint8_t>> buffer = take(length);
    const size_t rows = length / row_length;
    for (size_t i = 0; i < rows; ++i) {
        uint8_t* row = buffer->data() + i * row_length;
        std::memcpy(row, first_row + i * pitch, row_length);
        for (size_t alpha = 3; alpha < row_length; alpha += 4) {
            row[alpha] = 255;
        }
    }
    return buffer;
}

std::shared_ptr<std::vector<uint8_t>> FrameBufferPool::take_copy(std::span<const uint8_t> picture) {
    std::shared_ptr<std::vector<uint8_t>> buffer = take(picture.size());
    std::ranges::copy(picture, buffer->begin());
    return buffer;
}

}  // namespace tandra::render
