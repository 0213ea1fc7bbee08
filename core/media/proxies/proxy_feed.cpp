#include "media/proxies/proxy_feed.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "media/ffmpeg_text.h"
#include "media/pictures/frame_ptr.h"

namespace tandra {
namespace {

int64_t side_crop(uint16_t value, int dimension) {
    const double pixels = std::round(value / 10000.0 * dimension / 2) * 2;
    const int64_t most = dimension < 2 ? 0 : ((dimension - 2) / 2) & ~int64_t{1};
    return std::min<int64_t>(pixels < 0 ? 0 : static_cast<int64_t>(pixels), most);
}

struct Crop {
    int64_t left, top, right, bottom;
};

Crop crop_pixels(uint64_t crop, int width, int height) {
    return {side_crop(crop & 0xFFFF, width), side_crop((crop >> 16) & 0xFFFF, height),
            side_crop((crop >> 32) & 0xFFFF, width), side_crop((crop >> 48) & 0xFFFF, height)};
}

}  // namespace

ProxySize proxy_size(int width, int height, uint32_t wanted_height, uint64_t crop) {
    const Crop c = crop_pixels(crop, width, height);
    int64_t cw = width - c.left - c.right;
    int64_t ch = height - c.top - c.bottom;
    cw = cw < 3 ? 2 : cw;
    ch = ch < 3 ? 2 : ch;
    int64_t h = std::min<int64_t>(wanted_height, ch);
    h = h < 3 ? 2 : h;
    int64_t w = static_cast<int64_t>(std::round(double(h) * double(cw) / double(ch) / 2)) * 2;
    w = w < 3 ? 2 : w;
    return {static_cast<uint32_t>(w), static_cast<uint32_t>(h & ~int64_t{1})};
}

ProxyFeed::ProxyFeed(PictureWriter write, ProxySize size, uint64_t crop)
    : write_(std::move(write)), size_(size), crop_(crop) {}

ProxyFeed::~ProxyFeed() {
    sws_freeContext(scaler_);
}

std::expected<void, std::string> ProxyFeed::write_until(double time) {
    if (!held_) {
        return {};
    }
    while (time - 0.000001 > static_cast<double>(written_) / 30) {
        if (auto wrote = write_(*held_); !wrote) {
            return std::unexpected("the encoder stopped (" + wrote.error() + ")");
        }
        ++written_;
    }
    return {};
}

std::expected<void, std::string> ProxyFeed::take_picture(AVFrame& picture, double time_base) {
    const int64_t stamp = picture.best_effort_timestamp != AV_NOPTS_VALUE
                              ? picture.best_effort_timestamp
                              : picture.pts;
    double t = 0;
    if (stamp != AV_NOPTS_VALUE) {
        const double seconds = static_cast<double>(stamp) * time_base;
        if (!first_time_) {
            first_time_ = seconds;
        }
        t = std::max(0.0, seconds - *first_time_);
    } else {
        if (!first_time_) {
            first_time_ = 0;
        }
        t = std::max(0.0, last_time_ + picture_duration_);
    }
    if (t > last_time_) {
        picture_duration_ = std::clamp(t - last_time_, 1.0 / 240, 1.0);
    }
    if (auto wrote = write_until(t); !wrote) {
        return wrote;
    }
    last_time_ = t;
    if (crop_ != 0) {
        const Crop c = crop_pixels(crop_, picture.width, picture.height);
        picture.crop_left = static_cast<size_t>(c.left);
        picture.crop_top = static_cast<size_t>(c.top);
        picture.crop_right = static_cast<size_t>(c.right);
        picture.crop_bottom = static_cast<size_t>(c.bottom);
        if (av_frame_apply_cropping(&picture, AV_FRAME_CROP_UNALIGNED) < 0) {
            return std::unexpected("can't crop it");
        }
    }
    if (scaler_ == nullptr || picture.format != scaler_format_ || picture.width != scaler_width_ ||
        picture.height != scaler_height_) {
        sws_freeContext(scaler_);
        scaler_ = sws_getContext(picture.width, picture.height,
                                 static_cast<AVPixelFormat>(picture.format),
                                 static_cast<int>(size_.width), static_cast<int>(size_.height),
                                 AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
        if (scaler_ == nullptr) {
            return std::unexpected("can't scale it (" + av_error_text(AVERROR_INVALIDDATA) + ")");
        }
        scaler_format_ = picture.format;
        scaler_width_ = picture.width;
        scaler_height_ = picture.height;
    }
    FramePtr scaled = new_frame();
    scaled->format = AV_PIX_FMT_YUV420P;
    scaled->width = static_cast<int>(size_.width);
    scaled->height = static_cast<int>(size_.height);
    if (const int result = av_frame_get_buffer(scaled.get(), 32); result < 0) {
        return std::unexpected("can't scale it (" + av_error_text(result) + ")");
    }
    if (const int result = sws_scale_frame(scaler_, scaled.get(), &picture); result < 0) {
        return std::unexpected("can't scale it (" + av_error_text(result) + ")");
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t{size_.width} * size_.height * 3 / 2);
    for (int plane = 0; plane < 3; ++plane) {
        const uint32_t width = plane == 0 ? size_.width : size_.width / 2;
        const uint32_t rows = plane == 0 ? size_.height : size_.height / 2;
        for (uint32_t y = 0; y < rows; ++y) {
            const uint8_t* row = scaled->data[plane] + int64_t{y} * scaled->linesize[plane];
            bytes.insert(bytes.end(), row, row + width);
        }
    }
    held_ = std::move(bytes);
    return {};
}

std::expected<void, std::string> ProxyFeed::finish() {
    if (auto wrote = write_until(last_time_ + picture_duration_); !wrote) {
        return wrote;
    }
    if (written_ == 0 && held_) {
        if (auto wrote = write_(*held_); !wrote) {
            return std::unexpected("the encoder stopped (" + wrote.error() + ")");
        }
        written_ = 1;
    }
    return {};
}

std::expected<void, std::string> feed_proxy_pictures(AVFormatContext& input, int stream,
                                                     AVCodecContext& decoder, double time_base,
                                                     ProxyFeed& feed) {
    FramePtr picture = new_frame();
    AVPacket* packet = av_packet_alloc();
    const auto receive = [&]() -> std::expected<void, std::string> {
        while (avcodec_receive_frame(&decoder, picture.get()) >= 0) {
            auto taken = feed.take_picture(*picture, time_base);
            av_frame_unref(picture.get());
            if (!taken) {
                return taken;
            }
        }
        return {};
    };
    std::expected<void, std::string> outcome;
    for (;;) {
        const int read = av_read_frame(&input, packet);
        if (read == AVERROR_INVALIDDATA) {
            continue;
        }
        if (read < 0) {
            break;
        }
        if (packet->stream_index == stream) {
            if (const int sent = avcodec_send_packet(&decoder, packet); sent < 0) {
                outcome = std::unexpected("can't decode it (" + av_error_text(sent) + ")");
            } else {
                outcome = receive();
            }
        }
        av_packet_unref(packet);
        if (!outcome) {
            break;
        }
    }
    av_packet_free(&packet);
    if (!outcome) {
        return outcome;
    }
    avcodec_send_packet(&decoder, nullptr);
    if (auto flushed = receive(); !flushed) {
        return flushed;
    }
    return feed.finish();
}

}  // namespace tandra
