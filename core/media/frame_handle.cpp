#include "media/frame_handle.h"

#include <array>
#include <cstdlib>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace tandra {
namespace {

constexpr std::array<int, 6> planes_of_layout = {2, 1, 1, 3, 4, 0};

// Line size times plane height; the chroma planes 1 and 2 are shorter by the format's vertical
// chroma shift, rounded up. A bottom-up frame has negative line sizes: its planes hold as many
// bytes as upright ones.
uint64_t plane_bytes(const AVFrame& frame, int plane) {
    const uint64_t height = frame.height > 0 ? static_cast<uint64_t>(frame.height) : 0;
    uint64_t rows = height;
    if (plane == 1 || plane == 2) {
        const AVPixFmtDescriptor* format =
            av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
        const int shift = format != nullptr ? format->log2_chroma_h : 0;
        rows = (height + (uint64_t{1} << shift) - 1) >> shift;
    }
    return static_cast<uint64_t>(std::abs(int64_t{frame.linesize[plane]})) * rows;
}

}  // namespace

DecodedFrame::DecodedFrame(AVFrame* frame, uint8_t layout) : frame_(frame), layout_(layout) {}

DecodedFrame::~DecodedFrame() { av_frame_free(&frame_); }

std::shared_ptr<const Picture> DecodedFrame::picture(const PictureMaker& make) const {
    std::lock_guard lock(picture_lock_);
    if (!picture_) {
        picture_ = make(*frame_);
    }
    return picture_;
}

std::shared_ptr<const Picture> DecodedFrame::made_picture() const {
    std::lock_guard lock(picture_lock_);
    return picture_;
}

int layout_planes(uint8_t layout) {
    return layout < planes_of_layout.size() ? planes_of_layout[layout] : 0;
}

std::shared_ptr<const Picture> frame_picture(const FrameHandle& handle, const PictureMaker& make) {
    if (const auto* shared = std::get_if<frame_handles::Shared>(&handle)) {
        return shared->picture;
    }
    return std::get<frame_handles::Decoded>(handle).frame->picture(make);
}

uint64_t frame_bytes(const FrameHandle& handle) {
    if (const auto* shared = std::get_if<frame_handles::Shared>(&handle)) {
        return shared->picture ? shared->picture->byte_size : 0;
    }
    const DecodedFrame& decoded = *std::get<frame_handles::Decoded>(handle).frame;
    uint64_t bytes = 0;
    for (int plane = 0; plane < layout_planes(decoded.layout()); ++plane) {
        bytes += plane_bytes(decoded.frame(), plane);
    }
    if (const auto picture = decoded.made_picture()) {
        bytes += picture->byte_size;
    }
    return bytes;
}

}  // namespace tandra
