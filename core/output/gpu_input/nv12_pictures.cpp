#include "output/gpu_input/nv12_pictures.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {
namespace {

bool comparable(const AVFrame& a, const AVFrame& b) {
    return a.format == AV_PIX_FMT_NV12 && b.format == AV_PIX_FMT_NV12 && a.width == b.width &&
           a.height == b.height && a.width >= 0 && a.height >= 0;
}

const uint8_t* row(const AVFrame& frame, int plane, int y) {
    return frame.data[plane] + static_cast<ptrdiff_t>(y) * frame.linesize[plane];
}

struct PlaneWalk {
    int plane = 0;
    int rows = 0;
    int block_rows = 1;
    int channels = 1;
};

}  // namespace

FramePtr wrap_nv12_buffer(std::span<const uint8_t> buffer, uint32_t width, uint32_t height) {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return frame;
    }
    frame->format = AV_PIX_FMT_NV12;
    frame->width = static_cast<int>(std::min<uint32_t>(width, INT_MAX));
    frame->height = static_cast<int>(std::min<uint32_t>(height, INT_MAX));
    // The frame only reads the buffer; FFmpeg's frame type has no read-only data pointer.
    auto* start = const_cast<uint8_t*>(buffer.data());
    frame->data[0] = start;
    frame->data[1] = start + static_cast<size_t>(width) * height;
    frame->linesize[0] = frame->width;
    frame->linesize[1] = frame->width;
    return frame;
}

std::optional<double> mean_abs_difference(const AVFrame& a, const AVFrame& b) {
    if (!comparable(a, b)) {
        return std::nullopt;
    }
    uint64_t sum = 0;
    const int chroma_rows = a.height / 2;
    for (const auto& [plane, rows] : {std::pair{0, a.height}, std::pair{1, chroma_rows}}) {
        for (int y = 0; y < rows; ++y) {
            const uint8_t* ra = row(a, plane, y);
            const uint8_t* rb = row(b, plane, y);
            for (int x = 0; x < a.width; ++x) {
                sum += static_cast<uint64_t>(std::abs(int{ra[x]} - int{rb[x]}));
            }
        }
    }
    uint64_t count = static_cast<uint64_t>(a.width) * static_cast<uint64_t>(a.height) +
                     static_cast<uint64_t>(a.width) * static_cast<uint64_t>(chroma_rows);
    if (count == 0) {
        count = 1;
    }
    return static_cast<double>(sum) / static_cast<double>(count);
}

std::optional<double> block_mean_difference(const AVFrame& a, const AVFrame& b, uint32_t block) {
    if (!comparable(a, b)) {
        return std::nullopt;
    }
    const int width = static_cast<int>(std::min<uint32_t>(block, INT_MAX));
    double total = 0;
    uint64_t terms = 0;
    const PlaneWalk walks[] = {
        {0, a.height, width, 1},
        {1, a.height / 2, std::max(width / 2, 1), 2},
    };
    if (width == 0) {
        return 0.0;
    }
    for (const PlaneWalk& walk : walks) {
        for (int top = 0; top + walk.block_rows <= walk.rows; top += walk.block_rows) {
            for (int left = 0; left + width <= a.width; left += width) {
                for (int channel = 0; channel < walk.channels; ++channel) {
                    int64_t sum_a = 0;
                    int64_t sum_b = 0;
                    int64_t k = 0;
                    for (int y = top; y < top + walk.block_rows; ++y) {
                        const uint8_t* ra = row(a, walk.plane, y);
                        const uint8_t* rb = row(b, walk.plane, y);
                        for (int offset = channel; offset < width; offset += walk.channels) {
                            sum_a += ra[left + offset];
                            sum_b += rb[left + offset];
                            ++k;
                        }
                    }
                    total += static_cast<double>(std::llabs(sum_a - sum_b)) /
                             static_cast<double>(std::max<int64_t>(k, 1));
                    ++terms;
                }
            }
        }
    }
    return total / static_cast<double>(std::max<uint64_t>(terms, 1));
}

bool picture_is_flat(const AVFrame& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return true;
    }
    const int row_step = picture.height >= 32 ? picture.height / 32 : 1;
    const int column_step = picture.width >= 32 ? picture.width / 32 : 1;
    int lowest = 255;
    int highest = 0;
    for (int y = 0; y < picture.height; y += row_step) {
        const uint8_t* r = row(picture, 0, y);
        for (int x = 0; x < picture.width; x += column_step) {
            lowest = std::min<int>(lowest, r[x]);
            highest = std::max<int>(highest, r[x]);
        }
    }
    return highest - lowest < 8;
}

Result<FramePtr> scale_on_cpu(const AVFrame& picture, uint32_t width, uint32_t height) {
    const int out_width = static_cast<int>(std::min<uint32_t>(width, INT_MAX));
    const int out_height = static_cast<int>(std::min<uint32_t>(height, INT_MAX));
    ScalerPtr scaler(sws_getContext(picture.width, picture.height, AV_PIX_FMT_NV12, out_width,
                                    out_height, AV_PIX_FMT_NV12, SWS_BILINEAR, nullptr, nullptr,
                                    nullptr));
    if (!scaler) {
        return fail(ffmpeg_error_text(AVERROR_INVALIDDATA));
    }
    FramePtr scaled(av_frame_alloc());
    if (!scaled) {
        return fail(ffmpeg_error_text(AVERROR(ENOMEM)));
    }
    scaled->format = AV_PIX_FMT_NV12;
    scaled->width = out_width;
    scaled->height = out_height;
    if (const int made = av_frame_get_buffer(scaled.get(), 32); made < 0) {
        return fail(ffmpeg_error_text(made));
    }
    if (picture.format != AV_PIX_FMT_NV12) {
        return fail(ffmpeg_error_text(AVERROR(EINVAL)));
    }
    const int ran = sws_scale(scaler.get(), picture.data, picture.linesize, 0, picture.height,
                              scaled->data, scaled->linesize);
    if (ran < 0) {
        return fail(ffmpeg_error_text(ran));
    }
    return scaled;
}

}  // namespace tandra::output
