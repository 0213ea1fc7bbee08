#include "media/pictures/decoded_picture.h"

#include <utility>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/packed_rgba.h"

namespace tandra {

DecodedPicture::DecodedPicture(FramePtr frame, PictureLayout layout, bool chroma_half_width,
                               bool chroma_half_height)
    : frame_(std::move(frame)),
      layout_(layout),
      chroma_half_width_(chroma_half_width),
      chroma_half_height_(chroma_half_height) {}

uint32_t DecodedPicture::width() const {
    return frame_->width > 0 ? static_cast<uint32_t>(frame_->width) : 0;
}

uint32_t DecodedPicture::height() const {
    return frame_->height > 0 ? static_cast<uint32_t>(frame_->height) : 0;
}

RgbaBytes DecodedPicture::rgba(const RgbaMaker& make) const {
    std::call_once(rgba_once_, [&] {
        const size_t bytes = size_t{width()} * height() * 4;
        RgbaBytes made = make(*this);
        if (!made || made->size() != bytes) {
            made = std::make_shared<const std::vector<uint8_t>>(bytes, uint8_t{0});
        }
        rgba_ = std::move(made);
    });
    return rgba_;
}

RgbaBytes rgba_of(const DecodedPicture& picture) { return picture.rgba(packed_rgba); }

}  // namespace tandra
