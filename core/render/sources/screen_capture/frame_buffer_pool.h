#pragma once
// The picture buffers of one capture, used again once every reader let go of them, so that
// steady capture allocates nothing: at most six are kept. A take while all six are still held
// gets a buffer of its own instead (the capture never waits for a reader), which goes with its
// last reader. A buffer is only ever refilled while no reader holds it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tandra::render {

class FrameBufferPool {
  public:
    static constexpr size_t most = 6;

    // A buffer of `length` bytes to fill: the first one no reader holds, else a new pooled one
    // while fewer than six are kept, else one of its own filled with zeros. A pooled buffer keeps
    // what it held up to `length`.
    std::shared_ptr<std::vector<uint8_t>> take(size_t length);

    // `length` bytes of whole rows of `row_length` bytes (not 0) read `pitch` bytes apart from
    // `first_row`, every pixel's alpha (its fourth byte) made opaque; bytes after the last whole
    // row are left as they are.
    std::shared_ptr<std::vector<uint8_t>> take_rows(size_t length, size_t row_length,
                                                    const uint8_t* first_row, size_t pitch);

    // A copy of `picture`.
    std::shared_ptr<std::vector<uint8_t>> take_copy(std::span<const uint8_t> picture);

    // The buffers kept.
    size_t pooled() const { return buffers_.size(); }

  private:
    std::vector<std::shared_ptr<std::vector<uint8_t>>> buffers_;
};

}  // namespace tandra::render
