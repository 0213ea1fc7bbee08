#include "media/decoding/picture_to_memory.h"

#include <algorithm>
#include <chrono>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/mem.h>
}

#include "media/ffmpeg_text.h"
#include "media/pictures/plane_rows.h"

namespace tandra {
namespace {}  // namespace

FramePtr planar_from_semi_planar(const AVFrame& picture) {
    const bool nv16 = picture.format == AV_PIX_FMT_NV16;
    if (!nv16 && picture.format != AV_PIX_FMT_NV24) {
        return nullptr;
    }
    const int width = picture.width;
    const int height = picture.height;
    const int chroma = nv16 ? width / 2 : width;
    const PlaneShape shapes[] = {{width, height}, {int64_t{chroma} * 2, height}};
    if (width <= 0 || height <= 0 || !planes_inside_buffers(picture, shapes)) {
        return nullptr;
    }
    FramePtr planar = new_frame();
    planar->format = nv16 ? AV_PIX_FMT_YUV422P : AV_PIX_FMT_YUV444P;
    planar->width = width;
    planar->height = height;
    if (av_frame_get_buffer(planar.get(), 32) < 0 ||
        av_frame_copy_props(planar.get(), &picture) < 0) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture.data[0] + int64_t{y} * picture.linesize[0], width,
                    planar->data[0] + int64_t{y} * planar->linesize[0]);
        const uint8_t* uv = picture.data[1] + int64_t{y} * picture.linesize[1];
        uint8_t* u = planar->data[1] + int64_t{y} * planar->linesize[1];
        uint8_t* v = planar->data[2] + int64_t{y} * planar->linesize[2];
        for (int x = 0; x < chroma; ++x) {
            u[x] = uv[2 * x];
            v[x] = uv[2 * x + 1];
        }
    }
    return planar;
}

std::expected<MemoryPicture, std::string> picture_to_memory(VideoDecoder& decoder,
                                                            const AVFrame& picture) {
    if (!decoder.hw) {
        return memory_pictures::Received{};
    }
    if (picture.format != decoder.hw->hw_format) {
        return std::unexpected(decoder.hw->offered
                                   ? "the graphics card's decoder refused this video (its "
                                     "profile, size or format)"
                                   : "FFmpeg offered no graphics card decoding for this video's "
                                     "profile");
    }
    if (picture.hw_frames_ctx == nullptr) {
        return std::unexpected("a picture from the card came without its frames");
    }
    if (!decoder.transfer_format) {
        AVPixelFormat* formats = nullptr;
        const int result = av_hwframe_transfer_get_formats(
            picture.hw_frames_ctx, AV_HWFRAME_TRANSFER_DIRECTION_FROM, &formats, 0);
        const bool none = result >= 0 && (formats == nullptr || formats[0] == AV_PIX_FMT_NONE);
        if (result >= 0 && !none) {
            decoder.transfer_format = formats[0];
        }
        av_freep(&formats);
        if (!decoder.transfer_format) {
            return std::unexpected(
                "the card can't copy its pictures to memory (" +
                (none ? std::string("it offers no memory format") : av_error_text(result)) + ")");
        }
    }
    if (*decoder.transfer_format != decoder.pool_format || picture.width != decoder.pool_width ||
        picture.height != decoder.pool_height) {
        decoder.pool.clear();
        decoder.pool_format = *decoder.transfer_format;
        decoder.pool_width = picture.width;
        decoder.pool_height = picture.height;
    }
    AVFrame* target = nullptr;
    for (const FramePtr& pooled : decoder.pool) {
        if (av_frame_is_writable(pooled.get()) != 0) {
            target = pooled.get();
            break;
        }
    }
    FramePtr one_off;
    if (target == nullptr) {
        FramePtr fresh = new_frame();
        fresh->format = *decoder.transfer_format;
        fresh->width = picture.width;
        fresh->height = picture.height;
        if (av_frame_get_buffer(fresh.get(), 32) < 0) {
            return std::unexpected("out of memory for a picture");
        }
        target = fresh.get();
        if (decoder.pool.size() < memory_pool_size) {
            decoder.pool.push_back(std::move(fresh));
        } else {
            one_off = std::move(fresh);
        }
    }
    ++decoder.copies;
    if (decoder.copy_delay_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*decoder.copy_delay_ms));
    }
    int copied = decoder.fail_after && decoder.copies > *decoder.fail_after
                     ? AVERROR(EIO)
                     : av_hwframe_transfer_data(target, &picture, 0);
    if (copied < 0) {
        return std::unexpected("copying a picture off the card failed (" + av_error_text(copied) +
                               ")");
    }
    if (av_frame_copy_props(target, &picture) < 0) {
        return std::unexpected("out of memory for a picture's properties");
    }
    if (FramePtr planar = planar_from_semi_planar(*target)) {
        return MemoryPicture{std::move(planar)};
    }
    FramePtr reference = new_frame();
    if (av_frame_ref(reference.get(), target) < 0) {
        return std::unexpected("out of memory for a picture");
    }
    return MemoryPicture{std::move(reference)};
}

}  // namespace tandra
