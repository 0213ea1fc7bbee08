#include "media/capture/capture_stream.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/capture/sound_decoding.h"
#include "media/ffmpeg_text.h"
#include "media/modes/frame_pacing.h"
#include "media/pictures/picture_size.h"
#include "media/pictures/planes_view.h"
#include "media/pictures/scaler.h"

namespace tandra {
namespace {

using Clock = std::chrono::steady_clock;

struct VideoDecoder {
    AVCodecContext* codec = nullptr;
    ~VideoDecoder() { avcodec_free_context(&codec); }
};

// Frames whose planes point into the packet are copied: the packet's memory is reused.
bool frame_in_packet(const AVFrame& frame, const AVPacket& packet) {
    if (packet.buf != nullptr && frame.buf[0] != nullptr &&
        frame.buf[0]->buffer == packet.buf->buffer) {
        return true;
    }
    const uint8_t* begin = packet.data;
    const uint8_t* end = packet.data + (packet.size > 0 ? packet.size : 0);
    for (const uint8_t* plane : frame.data) {
        if (plane != nullptr && begin != nullptr && plane >= begin && plane < end) {
            return true;
        }
    }
    return false;
}

class Streamer {
  public:
    Streamer(AVFormatContext* input, std::optional<double> keep_fps, CaptureShared& shared)
        : input_(input), keep_fps_(keep_fps), shared_(shared) {}

    ~Streamer() { avformat_close_input(&input_); }

    // The reason the capture ended; none when it was stopped.
    std::optional<std::string> run();

  private:
    std::optional<std::string> set_up();
    std::optional<std::string> video_packet(const AVPacket& packet);
    std::optional<std::string> publish_frame(const AVFrame& frame, const AVPacket& packet);
    void publish(SourcePicture picture, uint32_t width, uint32_t height);
    double seconds_since_start() const {
        return std::chrono::duration<double>(Clock::now() - start_).count();
    }
    bool time_base_valid() const { return time_base_.num >= 1 && time_base_.den >= 1; }

    AVFormatContext* input_;
    std::optional<double> keep_fps_;
    CaptureShared& shared_;
    int video_stream_ = -1;
    AVRational time_base_{0, 1};
    VideoDecoder video_;
    std::optional<AudioDecoder> sound_;
    std::optional<FramePacer> pacer_;
    bool paced_after_decoding_ = false;
    FramePtr decoded_ = new_frame();
    FramePtr scaled_;
    std::optional<RgbaScaler> scaler_;
    Clock::time_point start_;
    bool ten_bit_noted_ = false;
    bool rate_reported_ = false;
};

std::optional<std::string> Streamer::set_up() {
    const AVCodec* codec = nullptr;
    video_stream_ = av_find_best_stream(input_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (video_stream_ < 0 || codec == nullptr) {
        return "the device sends no video";
    }
    const AVStream& stream = *input_->streams[video_stream_];
    time_base_ = stream.time_base;
    video_.codec = avcodec_alloc_context3(codec);
    if (video_.codec == nullptr) {
        return av_error_text(AVERROR(ENOMEM));
    }
    if (const int result = avcodec_parameters_to_context(video_.codec, stream.codecpar);
        result < 0) {
        return av_error_text(result);
    }
    if (const int result = avcodec_open2(video_.codec, codec, nullptr); result < 0) {
        return av_error_text(result);
    }
    sound_ = open_audio_decoder(*input_);
    if (sound_) {  // a separate sound input may have set it already
        shared_.has_sound.store(true);
    }
    if (keep_fps_) {
        pacer_.emplace(*keep_fps_);
    }
    paced_after_decoding_ = codec->id == AV_CODEC_ID_H264 || codec->id == AV_CODEC_ID_HEVC;
    start_ = Clock::now();
    return std::nullopt;
}

void Streamer::publish(SourcePicture picture, uint32_t width, uint32_t height) {
    {
        std::lock_guard hold(shared_.latest_lock);
        const uint64_t number = ++shared_.frames;
        shared_.latest = std::make_shared<const LatestPicture>(
            LatestPicture{std::move(picture), seconds_since_start(), width, height, number});
    }
    std::lock_guard hold(shared_.sinks_lock);
    if (shared_.sinks.notify) {
        shared_.sinks.notify();
    }
}

std::optional<std::string> Streamer::publish_frame(const AVFrame& frame, const AVPacket& packet) {
    if (frame.format == AV_PIX_FMT_P010LE && !ten_bit_noted_) {
        ten_bit_noted_ = true;
        std::fputs(
            "capture: 10-bit (P010) frames are shown as 8-bit; HDR pictures aren't "
            "tone-mapped yet\n",
            stderr);
    }
    if (!shared_.picture_wanted.load()) {
        return std::nullopt;  // not shown: neither copied nor converted
    }
    const PlanesPictureRef picture =
        frame_in_packet(frame, packet) ? frame_to_planes_owned(frame) : planes_view(frame);
    if (picture) {
        {
            std::lock_guard hold(shared_.sinks_lock);
            if (shared_.sinks.frames) {
                shared_.sinks.frames(picture);
            }
        }
        publish(source_pictures::Decoded{picture}, picture->width(), picture->height());
        return std::nullopt;
    }
    // A size from the device is checked before anything of that size is allocated.
    const auto bytes = checked_rgba_bytes(frame.width, frame.height);
    if (!bytes) {
        return "the device sent a picture of " + std::to_string(frame.width) + " x " +
               std::to_string(frame.height) + ", which is too large or empty";
    }
    if (!scaler_ || !scaler_->fits(frame)) {
        scaler_.reset();
        auto made = make_rgba_scaler(frame, static_cast<uint32_t>(frame.width),
                                     static_cast<uint32_t>(frame.height));
        if (!made) {
            return made.error();
        }
        scaler_.emplace(std::move(*made));
    }
    if (auto scaled = run_rgba_scaler(*scaler_, frame, scaled_); !scaled) {
        return scaled.error();
    }
    const size_t row = static_cast<size_t>(frame.width) * 4;
    auto rgba = std::make_shared<std::vector<uint8_t>>(*bytes);
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(scaled_->data[0] + int64_t{y} * scaled_->linesize[0], row,
                    rgba->begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(y)));
    }
    publish(source_pictures::Rgba{std::move(rgba)}, static_cast<uint32_t>(frame.width),
            static_cast<uint32_t>(frame.height));
    return std::nullopt;
}

std::optional<std::string> Streamer::video_packet(const AVPacket& packet) {
    if (pacer_ && !paced_after_decoding_) {
        const double time = packet.pts != AV_NOPTS_VALUE && time_base_valid()
                                ? static_cast<double>(packet.pts) * time_base_.num / time_base_.den
                                : seconds_since_start();
        if (!pacer_->keep(time)) {
            return std::nullopt;
        }
    }
    if (pacer_ && !rate_reported_ && pacer_->samples() >= 8 && pacer_->interval() &&
        pacer_->target_interval() >= 1.15 * *pacer_->interval()) {
        rate_reported_ = true;
        std::fprintf(stderr,
                     "capture: the device sends about %.1f fps; keeping %s fps of it, evenly\n",
                     1 / *pacer_->interval(), framerate_option_text(*keep_fps_).c_str());
    }
    if (avcodec_send_packet(video_.codec, &packet) < 0) {
        return std::nullopt;  // a refused packet is skipped
    }
    while (avcodec_receive_frame(video_.codec, decoded_.get()) >= 0) {
        bool keep = true;
        if (pacer_ && paced_after_decoding_) {
            const int64_t stamp = decoded_->best_effort_timestamp != AV_NOPTS_VALUE
                                      ? decoded_->best_effort_timestamp
                                      : decoded_->pts;
            const double time = stamp != AV_NOPTS_VALUE && time_base_valid()
                                    ? static_cast<double>(stamp) * time_base_.num / time_base_.den
                                    : seconds_since_start();
            keep = pacer_->keep(time);
        }
        std::optional<std::string> failure;
        if (keep) {
            failure = publish_frame(*decoded_, packet);
        }
        av_frame_unref(decoded_.get());
        if (failure) {
            return failure;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Streamer::run() {
    if (auto failure = set_up()) {
        return failure;
    }
    AVPacket* packet = av_packet_alloc();
    std::optional<std::string> ended;
    while (!shared_.stop.load()) {
        const int result = av_read_frame(input_, packet);
        if (result == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (result == AVERROR_INVALIDDATA) {
            continue;
        }
        if (result < 0) {
            if (!shared_.stop.load()) {
                ended = "the device stopped sending (" + av_error_text(result) + ")";
            }
            break;
        }
        if (sound_ && packet->stream_index == sound_->stream_index) {
            // A chunk that can't be converted is left out: the picture goes on.
            if (const auto chunks = decode_audio_packet(*sound_, *packet)) {
                for (const AudioChunkOut& chunk : *chunks) {
                    deliver_capture_sound(shared_, chunk.samples);
                }
            }
        } else if (packet->stream_index == video_stream_) {
            ended = video_packet(*packet);
        }
        av_packet_unref(packet);
        if (ended) {
            break;
        }
    }
    av_packet_free(&packet);
    return ended;
}

}  // namespace

void stream_capture(AVFormatContext* input, std::optional<double> keep_fps, CaptureShared& shared) {
    std::optional<std::string> ended;
    {
        Streamer streamer(input, keep_fps, shared);
        ended = streamer.run();
    }  // the device is closed before the reason is stored
    if (ended) {
        std::lock_guard hold(shared.error_lock);
        shared.error = std::move(ended);
    }
}

}  // namespace tandra
