#include "media/pictures/scaler.h"
#include "base/usable_processors.h"
#include "media/ffmpeg_text.h"

#include <algorithm>
#include <thread>
#include <utility>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace tandra {
namespace {

int source_matrix(const AVFrame& source) {
    switch (source.colorspace) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        case AVCOL_SPC_UNSPECIFIED:
            return source.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
        default:
            return SWS_CS_ITU601;
    }
}

}  // namespace

int scaling_method(uint32_t source_width, uint32_t source_height, uint32_t width, uint32_t height) {
    return source_width != width || source_height != height ? scale_area : scale_bilinear;
}

int scaler_threads(uint32_t source_height, uint32_t height, int limit) {
    const int by_rows =
        static_cast<int>(std::min<uint32_t>(std::min(height, source_height) / 16, 1u << 30));
    return std::min(limit, std::max(1, by_rows));
}

int scaler_thread_limit() {
    const unsigned reported = usable_processors();
    return reported == 0 ? 4 : static_cast<int>(std::min(reported, 8u));
}

void set_sws_colorspace(SwsContext& scaler, const AVFrame& source) {
    const int full_range = source.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(&scaler, sws_getCoefficients(source_matrix(source)), full_range,
                             sws_getCoefficients(SWS_CS_ITU601), 1, 0, 1 << 16, 1 << 16);
}

std::expected<RgbaScaler, std::string> make_rgba_scaler(const AVFrame& source, uint32_t width,
                                                        uint32_t height) {
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    const auto source_width = static_cast<uint32_t>(std::max(source.width, 0));
    const auto source_height = static_cast<uint32_t>(std::max(source.height, 0));
    RgbaScaler scaler;
    scaler.context_ = sws_alloc_context();
    if (scaler.context_ == nullptr) {
        return std::unexpected("out of memory for the scaler");
    }
    const std::pair<const char*, int64_t> options[] = {
        {"srcw", source.width},
        {"srch", source.height},
        {"src_format", source.format},
        {"dstw", width},
        {"dsth", height},
        {"dst_format", AV_PIX_FMT_RGBA},
        {"sws_flags", scaling_method(source_width, source_height, width, height)},
    };
    for (const auto& [name, value] : options) {
        const int result = av_opt_set_int(scaler.context_, name, value, 0);
        if (result < 0) {
            return std::unexpected(std::string(name) + ": " + av_error_text(result));
        }
    }
    // Too many threads for the rows is only slower; a refused count leaves FFmpeg's own.
    av_opt_set_int(scaler.context_, "threads",
                   scaler_threads(source_height, height, scaler_thread_limit()), 0);
    const int result = sws_init_context(scaler.context_, nullptr, nullptr);
    if (result < 0) {
        return std::unexpected("scaler: " + av_error_text(result));
    }
    set_sws_colorspace(*scaler.context_, source);
    scaler.width_ = width;
    scaler.height_ = height;
    scaler.source_width_ = source.width;
    scaler.source_height_ = source.height;
    scaler.source_format_ = source.format;
    return scaler;
}

RgbaScaler::RgbaScaler(RgbaScaler&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      source_width_(other.source_width_),
      source_height_(other.source_height_),
      source_format_(other.source_format_) {}

RgbaScaler& RgbaScaler::operator=(RgbaScaler&& other) noexcept {
    if (this != &other) {
        sws_freeContext(context_);
        context_ = std::exchange(other.context_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
        source_width_ = other.source_width_;
        source_height_ = other.source_height_;
        source_format_ = other.source_format_;
    }
    return *this;
}

RgbaScaler::~RgbaScaler() {
    sws_freeContext(context_);
}

bool RgbaScaler::fits(const AVFrame& picture) const {
    return picture.format == source_format_ && picture.width == source_width_ &&
           picture.height == source_height_;
}

std::expected<void, std::string> run_rgba_scaler(const RgbaScaler& scaler, const AVFrame& source,
                                                 FramePtr& output) {
    const auto width = static_cast<int>(scaler.width_);
    const auto height = static_cast<int>(scaler.height_);
    if (!output || output->format != AV_PIX_FMT_RGBA || output->width != width ||
        output->height != height) {
        FramePtr fresh = new_frame();
        fresh->format = AV_PIX_FMT_RGBA;
        fresh->width = width;
        fresh->height = height;
        const int result = av_frame_get_buffer(fresh.get(), 32);
        if (result < 0) {
            return std::unexpected("scaling: " + av_error_text(result));
        }
        output = std::move(fresh);
    }
    const int result = sws_scale_frame(scaler.context_, output.get(), &source);
    if (result < 0) {
        return std::unexpected("scaling: " + av_error_text(result));
    }
    return {};
}

}  // namespace tandra
