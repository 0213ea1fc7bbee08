#include "media/pictures/planes_picture.h"

#include <utility>

extern "C" {
#include <libavutil/frame.h>
}

namespace tandra {

int planes_of(PlanesLayout layout) {
    switch (layout) {
        case PlanesLayout::Nv12:
            return 2;
        case PlanesLayout::Yuyv422:
        case PlanesLayout::Uyvy422:
            return 1;
        case PlanesLayout::Planar:
            return 3;
        case PlanesLayout::PlanarAlpha:
            break;
    }
    return 4;
}

PlanesPicture::PlanesPicture(FramePtr frame, PlanesLayout layout, bool chroma_half_width,
                             bool chroma_half_height)
    : frame_(std::move(frame)),
      layout_(layout),
      chroma_half_width_(chroma_half_width),
      chroma_half_height_(chroma_half_height) {}

uint32_t PlanesPicture::width() const {
    return frame_->width > 0 ? static_cast<uint32_t>(frame_->width) : 0;
}

uint32_t PlanesPicture::height() const {
    return frame_->height > 0 ? static_cast<uint32_t>(frame_->height) : 0;
}

RgbaBytes PlanesPicture::rgba(const RgbaMaker& make) const {
    std::call_once(rgba_once_, [&] {
        const size_t bytes = size_t{width()} * height() * 4;
        RgbaBytes made = make(*this);
        if (!made || made->size() != bytes) {
            made = std::make_shared<const std::vector<uint8_t>>(bytes, uint8_t{0});
        }
        rgba_ = std::move(made);
        rgba_made_.store(true);
    });
    return rgba_;
}

RgbaBytes PlanesPicture::made_rgba() const {
    return rgba_made_.load() ? rgba_ : nullptr;
}

uint64_t planes_picture_bytes(const PlanesPicture& picture) {
    const AVFrame& frame = picture.frame();
    const uint64_t height = frame.height > 0 ? static_cast<uint64_t>(frame.height) : 0;
    const bool planar =
        picture.layout() == PlanesLayout::Planar || picture.layout() == PlanesLayout::PlanarAlpha;
    const bool halved_rows =
        picture.layout() == PlanesLayout::Nv12 || (planar && picture.chroma_half_height());
    uint64_t total = 0;
    for (int plane = 0; plane < planes_of(picture.layout()); ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const uint64_t rows = chroma && halved_rows ? (height + 1) / 2 : height;
        const int64_t stride = frame.linesize[plane];
        total += static_cast<uint64_t>(stride < 0 ? -stride : stride) * rows;
    }
    if (const RgbaBytes rgba = picture.made_rgba()) {
        total += rgba->size();
    }
    return total;
}

}  // namespace tandra
