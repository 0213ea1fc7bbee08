#pragma once
// A page's picture memory, shared with the browser helper that draws it: a sealed memfd of
// width x height x 8 + 128 bytes (a 128-byte header and two BGRA pictures) that can't shrink
// under this side's mapping. The helper publishes a picture by writing it into the buffer that
// is not the newest, then the header, then adding 1 to the frame counter; this side copies the
// newest one and copies again when the counter moved by 2 or more meanwhile.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/error.h"

namespace tandra::web {

inline constexpr size_t picture_block_header = 128;
inline constexpr uint32_t picture_block_version = 2;

// The changed rectangle the helper wrote with its newest picture (all 0: everything changed).
struct BlockRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const BlockRect&, const BlockRect&) = default;
};

struct BlockPicture {
    uint64_t number = 0;  // the frame counter it was published under
    uint32_t width = 0;
    uint32_t height = 0;
    BlockRect changed;
    std::vector<uint8_t> pixels;  // width x height x 4, BGRA premultiplied
};

class PictureBlock {
  public:
    // Refuses sizes of 0 and above 8192 in either direction.
    static Result<PictureBlock> make(uint32_t width, uint32_t height);

    PictureBlock(PictureBlock&& other) noexcept;
    PictureBlock& operator=(PictureBlock&& other) noexcept;
    ~PictureBlock();

    // The memfd to hand to the helper (this side keeps its own).
    int descriptor() const { return fd_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint64_t frame_counter() const;

    // The newest picture, unless its number is `since` or there is none yet. A header that names
    // another size than the block was made for, a picture larger than the block or a buffer
    // index other than 0 and 1 is refused before anything is read.
    Result<std::optional<BlockPicture>> read(uint64_t since = 0) const;

  private:
    PictureBlock(int fd, uint8_t* memory, size_t size, uint32_t width, uint32_t height)
        : fd_(fd), memory_(memory), size_(size), width_(width), height_(height) {}
    void release();

    int fd_ = -1;
    uint8_t* memory_ = nullptr;
    size_t size_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

}  // namespace tandra::web
