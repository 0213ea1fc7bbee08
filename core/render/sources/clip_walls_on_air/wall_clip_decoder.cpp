#include "render/sources/clip_walls_on_air/wall_clip_decoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include "base/thread.h"
#include "media/decoding/video_decoder.h"
#include "media/open/media_input.h"
#include "media/open/open_failure.h"
#include "media/pictures/frame_ptr.h"

namespace tandra::render {
namespace {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

// A decoded picture placed on the wall's play timeline.
struct TimedFrame {
    FramePtr frame;
    double time = 0;
};

class DecodedWallClip final : public WallClipPictures {
  public:
    DecodedWallClip(std::unique_ptr<OpenedMedia> media, CodecContextPtr decoder, int stream)
        : media_(std::move(media)), decoder_(std::move(decoder)), stream_(stream) {
        worker_ = std::jthread([this](std::stop_token stop) {
            set_current_thread_name("tandra-clip-wall-decode");
            run(stop);
        });
    }
    ~DecodedWallClip() override {
        worker_.request_stop();
        wake_.notify_all();
        worker_.join();
    }

    std::optional<double> frame_time_at(double seconds) override {
        std::scoped_lock hold(lock_);
        wanted_ = seconds;
        wake_.notify_all();
        if (!latest_) {
            return std::nullopt;
        }
        return latest_time_;
    }

    void set_height(uint32_t height) override {
        height_.store(std::clamp<uint32_t>(height, 1, wall_clip_max_height),
                      std::memory_order_relaxed);
    }

    std::shared_ptr<const WallClipPicture> picture() const override {
        std::scoped_lock hold(lock_);
        return latest_;
    }

  private:
    // The next picture of the clip, from its start again after its end; none when a whole pass
    // gives no picture or the decoder fails.
    std::optional<TimedFrame> next_frame() {
        AVFormatContext& input = media_->input();
        const AVStream& stream = *input.streams[stream_];
        const double base = av_q2d(stream.time_base);
        const double start = stream.start_time == AV_NOPTS_VALUE ? 0.0 : stream.start_time * base;
        std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
        bool draining = false;
        for (int restarts = 0; restarts < 2;) {
            FramePtr frame = new_frame();
            const int received = avcodec_receive_frame(decoder_.get(), frame.get());
            if (received == 0) {
                const int64_t pts = frame->best_effort_timestamp;
                const double t = pts == AV_NOPTS_VALUE ? pass_end_ : pts * base - start;
                const double duration =
                    frame->pkt_duration > 0 ? frame->pkt_duration * base : 1.0 / 25.0;
                pass_end_ = std::max(pass_end_, t + duration);
                pass_frames_ += 1;
                return TimedFrame{std::move(frame), pass_base_ + std::max(t, 0.0)};
            }
            if (received == AVERROR_EOF) {
                // The clip's end: the next pass plays it again after this one.
                if (pass_frames_ == 0) {
                    return std::nullopt;
                }
                pass_base_ += std::max(pass_end_, 1e-3);
                pass_end_ = 0;
                pass_frames_ = 0;
                av_seek_frame(&input, stream_,
                              stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time,
                              AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(decoder_.get());
                draining = false;
                ++restarts;
                continue;
            }
            if (received != AVERROR(EAGAIN)) {
                return std::nullopt;
            }
            if (draining) {
                continue;
            }
            const int read = av_read_frame(&input, packet.get());
            if (read < 0) {
                avcodec_send_packet(decoder_.get(), nullptr);
                draining = true;
                continue;
            }
            if (packet->stream_index == stream_) {
                avcodec_send_packet(decoder_.get(), packet.get());
            }
            av_packet_unref(packet.get());
        }
        return std::nullopt;
    }

    std::shared_ptr<const WallClipPicture> to_rgba(const AVFrame& frame) {
        if (frame.width <= 0 || frame.height <= 0) {
            return nullptr;
        }
        const int height =
            std::min(frame.height, static_cast<int>(height_.load(std::memory_order_relaxed)));
        const int width =
            std::max(1, static_cast<int>(std::lround(double(frame.width) * height / frame.height)));
        scaler_.reset(sws_getCachedContext(
            scaler_.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
            width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_) {
            return nullptr;
        }
        auto out = std::make_shared<WallClipPicture>();
        out->width = static_cast<uint32_t>(width);
        out->height = static_cast<uint32_t>(height);
        out->rgba.resize(size_t(width) * height * 4);
        uint8_t* planes[4] = {out->rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width * 4, 0, 0, 0};
        if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes,
                      strides) != height) {
            return nullptr;
        }
        return out;
    }

    void publish(const TimedFrame& shown) {
        std::shared_ptr<const WallClipPicture> rgba = to_rgba(*shown.frame);
        if (!rgba) {
            return;
        }
        std::scoped_lock hold(lock_);
        latest_ = std::move(rgba);
        latest_time_ = shown.time;
    }

    void run(std::stop_token stop) {
        std::optional<TimedFrame> held;  // reached, shown once the next lies ahead
        while (!stop.stop_requested()) {
            std::optional<TimedFrame> next = next_frame();
            if (!next) {
                if (held) {
                    publish(*held);
                }
                return;
            }
            std::unique_lock hold(lock_);
            if (!(wanted_ >= next->time)) {
                if (held) {
                    hold.unlock();
                    publish(*held);
                    held.reset();
                    hold.lock();
                }
                wake_.wait(hold, stop, [&] { return wanted_ >= next->time; });
            }
            held = std::move(next);
        }
    }

    std::unique_ptr<OpenedMedia> media_;
    CodecContextPtr decoder_;
    int stream_ = -1;
    std::unique_ptr<SwsContext, ScalerFree> scaler_;
    std::atomic<uint32_t> height_{wall_clip_max_height};
    double pass_base_ = 0;  // where the current pass starts on the timeline
    double pass_end_ = 0;   // the end of the last picture of the pass so far
    uint64_t pass_frames_ = 0;

    mutable std::mutex lock_;  // the fields below
    std::condition_variable_any wake_;
    double wanted_ = -1;  // how far the wall has played
    std::shared_ptr<const WallClipPicture> latest_;
    double latest_time_ = 0;

    std::jthread worker_;  // last: it stops before the fields it reads go
};

}  // namespace

clip_walls::OpenedClip open_wall_clip(const std::string& path) {
    auto media = open_media_input(path);
    if (!media) {
        return open_failure_text(MediaOpenError{media.error()});
    }
    AVFormatContext& input = (*media)->input();
    const int stream = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        return fmt::format("{} has no video", path);
    }
    auto decoder = open_cpu_decoder(input, stream, false);
    if (!decoder) {
        return decoder.error();
    }
    return std::shared_ptr<clip_walls::WallMedia>(
        std::make_shared<DecodedWallClip>(std::move(*media), std::move(*decoder), stream));
}

}  // namespace tandra::render
