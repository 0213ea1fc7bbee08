#include "output/picture_encode/frame_copies.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstring>
#include <string>

namespace tandra::output {
namespace {

uint64_t chroma_rows(uint32_t height) { return (uint64_t{height} + 1) / 2; }

Result<void> check_frame(const AVFrame& frame, AVPixelFormat format, uint32_t width,
                         uint32_t height, int planes) {
    if (frame.format != format || frame.width < 0 || frame.height < 0 ||
        static_cast<uint64_t>(frame.width) != width || static_cast<uint64_t>(frame.height) != height)
        return fail("the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                    " but the encoder's frame is another size or format");
    for (int plane = 0; plane < planes; ++plane)
        if (frame.data[plane] == nullptr || frame.linesize[plane] <= 0)
            return fail("the encoder's frame has no writable planes");
    return {};
}

Result<void> copy_rows(uint8_t* to, int line_size, const uint8_t* from, uint64_t row_bytes,
                       uint64_t rows) {
    if (static_cast<uint64_t>(line_size) < row_bytes)
        return fail("the encoder's frame rows are shorter than the picture's");
    for (uint64_t row = 0; row < rows; ++row)
        std::memcpy(to + row * static_cast<uint64_t>(line_size), from + row * row_bytes, row_bytes);
    return {};
}

Result<void> short_buffer(uint64_t needed, size_t given) {
    return fail("the picture has " + std::to_string(given) + " bytes where " +
                std::to_string(needed) + " are needed");
}

}  // namespace

uint64_t nv12_bytes(uint32_t width, uint32_t height) {
    return uint64_t{width} * height + uint64_t{width} * chroma_rows(height);
}

uint64_t rgba_bytes(uint32_t width, uint32_t height) { return uint64_t{width} * height * 4; }

Result<void> copy_nv12_into_frame(AVFrame& frame, std::span<const uint8_t> bytes, uint32_t width,
                                  uint32_t height) {
    if (auto checked = check_frame(frame, AV_PIX_FMT_NV12, width, height, 2); !checked)
        return checked;
    const uint64_t needed = nv12_bytes(width, height);
    if (bytes.size() < needed) return short_buffer(needed, bytes.size());
    if (auto luma = copy_rows(frame.data[0], frame.linesize[0], bytes.data(), width, height); !luma)
        return luma;
    return copy_rows(frame.data[1], frame.linesize[1], bytes.data() + uint64_t{width} * height,
                     width, chroma_rows(height));
}

Result<void> copy_rgba_into_frame(AVFrame& frame, std::span<const uint8_t> bytes, uint32_t width,
                                  uint32_t height) {
    if (auto checked = check_frame(frame, AV_PIX_FMT_RGBA, width, height, 1); !checked)
        return checked;
    const uint64_t needed = rgba_bytes(width, height);
    if (bytes.size() < needed) return short_buffer(needed, bytes.size());
    return copy_rows(frame.data[0], frame.linesize[0], bytes.data(), uint64_t{width} * 4, height);
}

}  // namespace tandra::output
