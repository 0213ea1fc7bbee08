#include "ffi/clock/gpu/stinger_video.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "ffi/clock/gpu/file_video_decoder.h"
#include "media/ffmpeg_text.h"
#include "media/open/media_input.h"
#include "media/pictures/frame_ptr.h"
#include "media/pictures/scaler.h"

namespace tandra::clock {
namespace {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

class StingerVideo final : public render::StingerMedia {
  public:
    StingerVideo(std::unique_ptr<OpenedMedia> media, FileVideoDecoder decoder, int stream)
        : media_(std::move(media)),
          video_(std::move(decoder)),
          stream_(stream),
          packet_(av_packet_alloc()),
          picture_(new_frame()) {}

    void seek(double seconds) override {
        AVStream& stream = *media_->input().streams[stream_];
        const double ticks = seconds / av_q2d(stream.time_base);
        // A time base that makes no finite position seeks to the start.
        const int64_t at =
            start() + (std::isfinite(ticks) && std::abs(ticks) < 9.0e18 ? std::llround(ticks) : 0);
        if (const int sought = av_seek_frame(&media_->input(), stream_, at, AVSEEK_FLAG_BACKWARD);
            sought < 0) {
            error_ = av_error_text(sought);
        }
        avcodec_flush_buffers(decoder());
        draining_ = false;
        current_.reset();
        next_.reset();
    }

    bool take_first_frame() override {
        if (!current_) {
            current_ = decode_next();
        }
        return current_.has_value();
    }

    // The last picture whose time has come: pictures are decoded in order, one ahead.
    void advance(double seconds) override {
        while (true) {
            if (!next_) {
                next_ = decode_next();
            }
            if (!next_ || next_->presentation_s > seconds) {
                return;
            }
            current_ = std::exchange(next_, std::nullopt);
        }
    }

    std::optional<std::string> error() override { return error_; }

    std::optional<render::StingerFrame> peek(double) override { return current_; }

  private:
    int64_t start() const {
        const AVStream& stream = *media_->input().streams[stream_];
        return stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    }

    std::optional<render::StingerFrame> decode_next() {
        AVFormatContext& input = media_->input();
        while (true) {
            const int received = avcodec_receive_frame(decoder(), picture_.get());
            if (received == 0) {
                auto in_memory = picture_in_memory(video_, *picture_);
                std::optional<render::StingerFrame> frame;
                if (in_memory) {
                    frame = converted(**in_memory, *picture_);
                } else {
                    error_ = std::move(in_memory.error());
                }
                av_frame_unref(picture_.get());
                if (frame) {
                    return frame;
                }
                continue;
            }
            if (received == AVERROR_EOF) {
                return std::nullopt;  // the last picture stays
            }
            if (received != AVERROR(EAGAIN)) {
                error_ = av_error_text(received);
                return std::nullopt;
            }
            if (draining_) {
                return std::nullopt;
            }
            if (av_read_frame(&input, packet_.get()) < 0) {
                draining_ = true;  // the end of the file, or a read that failed: what is sent
                avcodec_send_packet(decoder(), nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                if (const int sent = avcodec_send_packet(decoder(), packet_.get());
                    sent < 0 && sent != AVERROR(EAGAIN)) {
                    error_ = av_error_text(sent);
                }
            }
            av_packet_unref(packet_.get());
        }
    }

    AVCodecContext* decoder() const { return video_.decoder.decoder.get(); }

    // Packed RGBA rows of `picture` (the memory form of `received`) at its own size, at the
    // received picture's time; none when it can't be converted.
    std::optional<render::StingerFrame> converted(const AVFrame& picture, const AVFrame& received) {
        if (!scaler_ || !scaler_->fits(picture)) {
            auto made = Scaler::make(picture, picture.width, picture.height);
            if (!made) {
                error_ = made.error();
                return std::nullopt;
            }
            scaler_ = std::move(*made);
        }
        if (auto scaled = scaler_->scale_to_rgba(picture, rgba_); !scaled) {
            error_ = scaled.error();
            return std::nullopt;
        }
        render::StingerFrame frame;
        const AVStream& stream = *media_->input().streams[stream_];
        const int64_t pts = received.best_effort_timestamp == AV_NOPTS_VALUE
                                ? start()
                                : received.best_effort_timestamp;
        frame.presentation_s = static_cast<double>(pts - start()) * av_q2d(stream.time_base);
        frame.width = scaler_->width();
        frame.height = scaler_->height();
        const size_t row = size_t{frame.width} * 4;
        frame.pixels.resize(row * frame.height);
        for (uint32_t y = 0; y < frame.height; ++y) {
            std::memcpy(frame.pixels.data() + row * y,
                        rgba_->data[0] + static_cast<ptrdiff_t>(y) * rgba_->linesize[0], row);
        }
        return frame;
    }

    std::unique_ptr<OpenedMedia> media_;
    FileVideoDecoder video_;
    int stream_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    FramePtr picture_;
    FramePtr rgba_;
    std::optional<Scaler> scaler_;
    bool draining_ = false;
    std::optional<render::StingerFrame> current_;
    std::optional<render::StingerFrame> next_;
    std::optional<std::string> error_;
};

}  // namespace

Result<render::OpenedStinger> open_stinger_video(const std::string& path) {
    auto media = open_media_input(path);
    if (!media) {
        return fail(open_failure_text(media.error()));
    }
    AVFormatContext& input = (*media)->input();
    const int stream = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        return fail("\"" + path + "\" holds no video");
    }
    auto decoder = open_file_video_decoder(input, stream);
    if (!decoder) {
        return fail(decoder.error());
    }
    say_decoding(path, decoder->decoding_on);
    const AVStream& video = *input.streams[stream];
    render::OpenedStinger opened;
    double length_ms = 0;
    if (video.duration != AV_NOPTS_VALUE && video.duration > 0) {
        length_ms = static_cast<double>(video.duration) * av_q2d(video.time_base) * 1000;
    } else if (input.duration != AV_NOPTS_VALUE && input.duration > 0) {
        length_ms = static_cast<double>(input.duration) * 1000 / AV_TIME_BASE;
    }
    opened.length_known = std::isfinite(length_ms) && length_ms > 0;
    opened.length_ms = opened.length_known ? length_ms : 0;
    const double rate = av_q2d(video.avg_frame_rate);
    opened.frame_rate = std::isfinite(rate) && rate > 0 ? rate : 30;
    opened.media = std::make_unique<StingerVideo>(std::move(*media), std::move(*decoder), stream);
    return opened;
}

}  // namespace tandra::clock
