#pragma once
// A decoded video frame as the player hands it on: either a picture already shared with others,
// or the decoded FFmpeg frame itself, whose picture is made from it only when first asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

struct AVFrame;

namespace tandra {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    uint64_t byte_size = 0;  // what the picture holds, for the player's memory budget
};

// The player's conversion of a decoded frame into a picture.
using PictureMaker = std::function<std::shared_ptr<const Picture>(const AVFrame&)>;

// Owns its FFmpeg frame. The picture is made at most once: a second thread asking while it is
// being made waits for it and gets the same picture.
class DecodedFrame {
  public:
    // `layout` 0 to 5 names frames of 2, 1, 1, 3, 4 and 0 planes.
    DecodedFrame(AVFrame* frame, uint8_t layout);
    ~DecodedFrame();
    DecodedFrame(const DecodedFrame&) = delete;
    DecodedFrame& operator=(const DecodedFrame&) = delete;

    const AVFrame& frame() const { return *frame_; }
    uint8_t layout() const { return layout_; }
    std::shared_ptr<const Picture> picture(const PictureMaker& make) const;
    // None until the picture has been made.
    std::shared_ptr<const Picture> made_picture() const;

  private:
    AVFrame* frame_;
    uint8_t layout_;
    mutable std::mutex picture_lock_;  // "decoded frame picture"
    mutable std::shared_ptr<const Picture> picture_;
};

namespace frame_handles {
struct Shared {
    std::shared_ptr<const Picture> picture;
};
struct Decoded {
    std::shared_ptr<const DecodedFrame> frame;
};
}  // namespace frame_handles

using FrameHandle = std::variant<frame_handles::Shared, frame_handles::Decoded>;

// The number of planes of a frame of that layout; 0 for a layout outside 0 to 5.
int layout_planes(uint8_t layout);

std::shared_ptr<const Picture> frame_picture(const FrameHandle& handle, const PictureMaker& make);

// The bytes the frame holds: a shared picture's byte size; for a decoded frame the lengths of its
// planes, plus its picture's byte size once that is made.
uint64_t frame_bytes(const FrameHandle& handle);

}  // namespace tandra
