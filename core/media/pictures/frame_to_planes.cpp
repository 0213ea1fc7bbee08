#include "media/pictures/frame_to_planes.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "base/usable_processors.h"
#include "media/pictures/blank_frame.h"
#include "media/pictures/layout_of.h"
#include "media/pictures/planes_view.h"

namespace tandra {
namespace {

struct Reduction {
    AVPixelFormat target;
    int bits;
};

std::optional<Reduction> reduction_of(int format) {
    switch (format) {
        case AV_PIX_FMT_YUV420P9LE:
            return Reduction{AV_PIX_FMT_YUV420P, 9};
        case AV_PIX_FMT_YUV420P10LE:
            return Reduction{AV_PIX_FMT_YUV420P, 10};
        case AV_PIX_FMT_YUV420P12LE:
            return Reduction{AV_PIX_FMT_YUV420P, 12};
        case AV_PIX_FMT_YUV420P16LE:
            return Reduction{AV_PIX_FMT_YUV420P, 16};
        case AV_PIX_FMT_YUV422P9LE:
            return Reduction{AV_PIX_FMT_YUV422P, 9};
        case AV_PIX_FMT_YUV422P10LE:
            return Reduction{AV_PIX_FMT_YUV422P, 10};
        case AV_PIX_FMT_YUV422P12LE:
            return Reduction{AV_PIX_FMT_YUV422P, 12};
        case AV_PIX_FMT_YUV422P16LE:
            return Reduction{AV_PIX_FMT_YUV422P, 16};
        case AV_PIX_FMT_YUV444P9LE:
            return Reduction{AV_PIX_FMT_YUV444P, 9};
        case AV_PIX_FMT_YUV444P10LE:
            return Reduction{AV_PIX_FMT_YUV444P, 10};
        case AV_PIX_FMT_YUV444P12LE:
            return Reduction{AV_PIX_FMT_YUV444P, 12};
        case AV_PIX_FMT_YUV444P16LE:
            return Reduction{AV_PIX_FMT_YUV444P, 16};
        case AV_PIX_FMT_YUVA420P9LE:
            return Reduction{AV_PIX_FMT_YUVA420P, 9};
        case AV_PIX_FMT_YUVA420P10LE:
            return Reduction{AV_PIX_FMT_YUVA420P, 10};
        case AV_PIX_FMT_YUVA420P16LE:
            return Reduction{AV_PIX_FMT_YUVA420P, 16};
        case AV_PIX_FMT_YUVA422P9LE:
            return Reduction{AV_PIX_FMT_YUVA422P, 9};
        case AV_PIX_FMT_YUVA422P10LE:
            return Reduction{AV_PIX_FMT_YUVA422P, 10};
        case AV_PIX_FMT_YUVA422P12LE:
            return Reduction{AV_PIX_FMT_YUVA422P, 12};
        case AV_PIX_FMT_YUVA422P16LE:
            return Reduction{AV_PIX_FMT_YUVA422P, 16};
        case AV_PIX_FMT_YUVA444P9LE:
            return Reduction{AV_PIX_FMT_YUVA444P, 9};
        case AV_PIX_FMT_YUVA444P10LE:
            return Reduction{AV_PIX_FMT_YUVA444P, 10};
        case AV_PIX_FMT_YUVA444P12LE:
            return Reduction{AV_PIX_FMT_YUVA444P, 12};
        case AV_PIX_FMT_YUVA444P16LE:
            return Reduction{AV_PIX_FMT_YUVA444P, 16};
        default:
            return std::nullopt;
    }
}

// Band `band` of `bands` of every plane of R rows: rows from band x ceil(R / bands) up to the
// next band's first.
void reduce_rows(const AVFrame& from, AVFrame& to, int planes, int bits, int band, int bands,
                 const LayoutOf& of) {
    const int shift = bits - 8;
    const uint32_t half = uint32_t{1} << (bits - 9);
    for (int plane = 0; plane < planes; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma && of.half_height ? from.height / 2 : from.height;
        const int width = chroma && of.half_width ? from.width / 2 : from.width;
        const int per_band = (rows + bands - 1) / bands;
        const int first = std::min(band * per_band, rows);
        const int end = std::min(first + per_band, rows);
        for (int y = first; y < end; ++y) {
            const uint8_t* in = from.data[plane] + int64_t{y} * from.linesize[plane];
            uint8_t* out = to.data[plane] + int64_t{y} * to.linesize[plane];
            for (int x = 0; x < width; ++x) {
                const uint32_t v = uint32_t{in[2 * x]} | (uint32_t{in[2 * x + 1]} << 8);
                out[x] = static_cast<uint8_t>(std::min<uint32_t>(255, (v + half) >> shift));
            }
        }
    }
}

}  // namespace

unsigned reduction_threads(uint64_t pixels, unsigned available) {
    const unsigned threads = available == 0 ? 4 : std::min(available, 8u);
    return threads == 1 || pixels < 230400 ? 1 : threads;
}

PlanesPictureRef frame_to_planes(const AVFrame& frame) {
    const auto reduction = reduction_of(frame.format);
    if (!reduction) {
        return planes_view(frame);
    }
    const LayoutOf of = *eight_bit_layout(reduction->target);
    if (!frame_fits(frame, of, 2)) {
        return nullptr;
    }
    FramePtr narrow = blank_frame_like(frame, reduction->target);
    if (!narrow || !frame_fits(*narrow, of, 1)) {
        return nullptr;
    }
    const int planes = of.layout == PlanesLayout::PlanarAlpha ? 4 : 3;
    const unsigned threads = reduction_threads(uint64_t(frame.width) * uint64_t(frame.height),
                                               usable_processors());
    if (threads == 1) {
        reduce_rows(frame, *narrow, planes, reduction->bits, 0, 1, of);
    } else {
        std::vector<std::jthread> bands;
        for (unsigned band = 0; band < threads; ++band) {
            bands.emplace_back([&, band] {
                reduce_rows(frame, *narrow, planes, reduction->bits, static_cast<int>(band),
                            static_cast<int>(threads), of);
            });
        }
    }
    return picture_of(std::move(narrow), of);
}

}  // namespace tandra
