#include "media/pictures/planes_view.h"

#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/blank_frame.h"
#include "media/pictures/layout_of.h"
#include "media/pictures/picture_size.h"
#include "media/pictures/plane_rows.h"

namespace tandra {
namespace {

FramePtr p010_to_nv12(const AVFrame& source) {
    const LayoutOf nv12{PlanesLayout::Nv12, true, true};
    if (!frame_fits(source, nv12, 2)) {
        return nullptr;
    }
    FramePtr narrow = blank_frame_like(source, AV_PIX_FMT_NV12);
    const int64_t rows[] = {source.width, source.width};
    if (!narrow || !check_plane_rows(*narrow, rows, 2)) {
        return nullptr;
    }
    for (int plane = 0; plane < 2; ++plane) {
        const int height = plane == 0 ? source.height : source.height / 2;
        for (int y = 0; y < height; ++y) {
            const uint8_t* from = source.data[plane] + int64_t{y} * source.linesize[plane];
            uint8_t* to = narrow->data[plane] + int64_t{y} * narrow->linesize[plane];
            for (int x = 0; x < source.width; ++x) {
                to[x] = from[2 * x + 1];  // the high byte of a little-endian sample
            }
        }
    }
    return narrow;
}

}  // namespace

PlanesPictureRef planes_view(const AVFrame& frame) {
    if (frame.format == AV_PIX_FMT_P010LE) {
        FramePtr narrow = p010_to_nv12(frame);
        return narrow ? picture_of(std::move(narrow), {PlanesLayout::Nv12, true, true}) : nullptr;
    }
    const auto of = eight_bit_layout(frame.format);
    if (!of || !frame_fits(frame, *of, 1)) {
        return nullptr;
    }
    FramePtr reference = new_frame();
    if (av_frame_ref(reference.get(), &frame) < 0) {
        return nullptr;
    }
    return picture_of(std::move(reference), *of);
}

PlanesPictureRef frame_to_planes_owned(const AVFrame& frame) {
    PlanesPictureRef view = planes_view(frame);
    if (!view || view->frame().format != frame.format) {
        return view;  // nothing, or a frame of its own (P010 narrowed)
    }
    const AVFrame& source = view->frame();
    FramePtr copy = blank_frame_like(source, static_cast<AVPixelFormat>(source.format));
    if (!copy || av_frame_copy(copy.get(), &source) < 0) {
        return nullptr;
    }
    return std::make_shared<const PlanesPicture>(
        std::move(copy), view->layout(), view->chroma_half_width(), view->chroma_half_height());
}

}  // namespace tandra
