#include "media/pictures/nv12_to_yuv420p.h"

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/blank_frame.h"
#include "media/pictures/plane_rows.h"

namespace tandra {

FramePtr nv12_to_yuv420p(const PlanesPicture& picture) {
    if (picture.layout() != PlanesLayout::Nv12) {
        return nullptr;
    }
    const AVFrame& source = picture.frame();
    const int64_t source_rows[] = {source.width, source.width};
    if (source.width <= 0 || source.height <= 0 || !check_plane_rows(source, source_rows, 2)) {
        return nullptr;
    }
    FramePtr planar = blank_frame_like(source, AV_PIX_FMT_YUV420P);
    const int64_t rows[] = {source.width, source.width / 2, source.width / 2};
    if (!planar || !check_plane_rows(*planar, rows, 3)) {
        return nullptr;
    }
    for (int y = 0; y < source.height; ++y) {
        std::copy_n(source.data[0] + int64_t{y} * source.linesize[0], source.width,
                    planar->data[0] + int64_t{y} * planar->linesize[0]);
    }
    for (int y = 0; y < source.height / 2; ++y) {
        const uint8_t* uv = source.data[1] + int64_t{y} * source.linesize[1];
        uint8_t* u = planar->data[1] + int64_t{y} * planar->linesize[1];
        uint8_t* v = planar->data[2] + int64_t{y} * planar->linesize[2];
        for (int x = 0; x < source.width / 2; ++x) {
            u[x] = uv[2 * x];
            v[x] = uv[2 * x + 1];
        }
    }
    return planar;
}

}  // namespace tandra
