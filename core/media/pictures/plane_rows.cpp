#include "media/pictures/plane_rows.h"

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/picture_size.h"

namespace tandra {
namespace {

bool inside_some_buffer(const AVFrame& frame, uintptr_t first, uintptr_t end) {
    for (const AVBufferRef* buffer : frame.buf) {
        if (buffer == nullptr) {
            continue;
        }
        const auto start = reinterpret_cast<uintptr_t>(buffer->data);
        if (first >= start && end >= first && end - start <= buffer->size) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool check_plane_rows(const AVFrame& frame, const int64_t* min_row_bytes, int planes) {
    if (planes < 0 || planes > AV_NUM_DATA_POINTERS) {
        return false;
    }
    for (int plane = 0; plane < planes; ++plane) {
        const int stride = frame.linesize[plane];
        if (frame.data[plane] == nullptr || stride <= 0 || stride < min_row_bytes[plane]) {
            return false;
        }
    }
    return true;
}

bool planes_inside_buffers(const AVFrame& frame, std::span<const PlaneShape> planes) {
    if (frame.buf[0] == nullptr || planes.size() > AV_NUM_DATA_POINTERS) {
        return false;
    }
    for (size_t plane = 0; plane < planes.size(); ++plane) {
        const PlaneShape shape = planes[plane];
        const int64_t stride = frame.linesize[plane];
        const auto span = checked_plane_bytes(stride, shape.rows);
        if (frame.data[plane] == nullptr || !span || shape.rows <= 0 ||
            (stride < 0 ? -stride : stride) < shape.row_bytes) {
            return false;
        }
        // Rows run downwards from data[plane] for a negative line size.
        const auto data = reinterpret_cast<uintptr_t>(frame.data[plane]);
        const uint64_t before = stride < 0 ? *span - static_cast<uint64_t>(-stride) : 0;
        const uint64_t after = stride < 0 ? static_cast<uint64_t>(shape.row_bytes)
                                          : *span - static_cast<uint64_t>(stride) +
                                                static_cast<uint64_t>(shape.row_bytes);
        if (before > data || data + after < data) {
            return false;
        }
        if (!inside_some_buffer(frame, data - before, data + after)) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra
