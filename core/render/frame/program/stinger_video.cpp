#include "render/frame/program/stinger_video.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "render/frame/program/feeds/file_video_decoder.h"
#include "media/capture/sound_decoding.h"
#include "media/decoding/video_decoder.h"
#include "media/ffmpeg_text.h"
#include "media/open/media_input.h"
#include "media/pictures/frame_ptr.h"
#include "media/pictures/scaler.h"

namespace tandra::clock {
namespace {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

constexpr double mixer_rate = 48000;
// How many of the pictures' packets may wait while the sound is read ahead to its time (a file
// whose sound stops early would otherwise have the rest of its pictures read into memory).
constexpr size_t waiting_pictures_limit = 120;

class StingerVideo final : public render::StingerMedia {
  public:
    StingerVideo(std::unique_ptr<OpenedMedia> media, FileVideoDecoder decoder, int stream)
        : media_(std::move(media)),
          video_(std::move(decoder)),
          stream_(stream),
          sound_(open_audio_decoder(media_->input())),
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
        read_ended_ = false;
        current_.reset();
        next_.reset();
        waiting_pictures_.clear();
        if (sound_) {
            flush_audio_decoder(*sound_);
        }
        sound_first_frame_.reset();
        sound_given_ = 0;
        queued_sound_.clear();
    }

    bool take_first_frame() override {
        if (!current_) {
            current_ = decode_next();
        }
        return current_.has_value();
    }

    // The last picture whose time has come: pictures are decoded in order, one ahead. The sound
    // is read on to the same time, the pictures' packets met on the way kept for their decoder.
    std::vector<float> advance(double seconds) override {
        while (true) {
            if (!next_) {
                next_ = decode_next();
            }
            if (!next_ || next_->presentation_s > seconds) {
                break;
            }
            current_ = std::exchange(next_, std::nullopt);
        }
        const auto due_end = static_cast<int64_t>(std::floor(std::max(seconds, 0.0) * mixer_rate));
        while (sound_ && sound_end() < due_end &&
               waiting_pictures_.size() < waiting_pictures_limit && read_packet()) {
        }
        return due_sound(due_end);
    }

    std::optional<std::string> error() override { return error_; }

    std::optional<render::StingerFrame> peek(double) override { return current_; }

  private:
    // The frame on the 48000 Hz play timeline just after the sound decoded so far.
    int64_t sound_end() const {
        return sound_first_frame_.value_or(0) + sound_given_ +
               static_cast<int64_t>(queued_sound_.size() / 2);
    }

    // The decoded sound before the timeline frame `due_end`, handed out once.
    std::vector<float> due_sound(int64_t due_end) {
        if (!sound_first_frame_) {
            return {};
        }
        const int64_t due = std::clamp<int64_t>(due_end - *sound_first_frame_ - sound_given_, 0,
                                                static_cast<int64_t>(queued_sound_.size() / 2));
        const auto end = queued_sound_.begin() + static_cast<ptrdiff_t>(due * 2);
        std::vector<float> given(queued_sound_.begin(), end);
        queued_sound_.erase(queued_sound_.begin(), end);
        sound_given_ += due;
        return given;
    }

    // Reads one packet: the sound's is decoded into the queue, the pictures' kept for their
    // decoder. False at the end of the file or on a read that failed.
    bool read_packet() {
        if (read_ended_) {
            return false;
        }
        PacketPtr packet(av_packet_alloc());
        if (!packet || av_read_frame(&media_->input(), packet.get()) < 0) {
            read_ended_ = true;
            return false;
        }
        if (packet->stream_index == stream_) {
            waiting_pictures_.push_back(std::move(packet));
        } else if (sound_ && packet->stream_index == sound_->stream_index) {
            queue_sound(*packet);
        }
        return true;
    }

    void queue_sound(const AVPacket& packet) {
        const AVFormatContext& input = media_->input();
        const double origin_s =
            static_cast<double>(start()) * av_q2d(input.streams[stream_]->time_base);
        auto chunks = decode_audio_packet(*sound_, packet);
        if (!chunks) {
            error_ = std::move(chunks.error());
            return;
        }
        for (const AudioChunkOut& chunk : *chunks) {
            const std::vector<float>& samples = chunk.samples;
            if (!sound_first_frame_) {
                // The sound's first packet places it on the pictures' timeline; the rest follows
                // on without gaps.
                const double packet_s =
                    packet.pts == AV_NOPTS_VALUE
                        ? origin_s
                        : static_cast<double>(packet.pts) *
                              av_q2d(input.streams[packet.stream_index]->time_base);
                const double in_file_s = packet_s - origin_s;
                // A time past a day is no stinger's: taken as the start, never rounded out of
                // range.
                sound_first_frame_ = std::isfinite(in_file_s) && in_file_s > 0 && in_file_s < 86400
                                         ? std::llround(in_file_s * mixer_rate)
                                         : 0;
            }
            queued_sound_.insert(queued_sound_.end(), samples.begin(), samples.end());
        }
    }

    int64_t start() const {
        const AVStream& stream = *media_->input().streams[stream_];
        return stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    }

    std::optional<render::StingerFrame> decode_next() {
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
            while (waiting_pictures_.empty() && read_packet()) {
            }
            if (waiting_pictures_.empty()) {
                draining_ = true;  // the end of the file, or a read that failed: what is sent
                avcodec_send_packet(decoder(), nullptr);
                continue;
            }
            const PacketPtr packet = std::move(waiting_pictures_.front());
            waiting_pictures_.pop_front();
            if (const int sent = avcodec_send_packet(decoder(), packet.get());
                sent < 0 && sent != AVERROR(EAGAIN)) {
                error_ = av_error_text(sent);
            }
        }
    }

    AVCodecContext* decoder() const { return video_.decoder.decoder.get(); }

    // Packed RGBA rows of `picture` (the memory form of `received`) at its own size, at the
    // received picture's time; none when it can't be converted.
    std::optional<render::StingerFrame> converted(const AVFrame& picture, const AVFrame& received) {
        if (!scaler_ || !scaler_->fits(picture)) {
            auto made = make_rgba_scaler(picture, picture.width, picture.height);
            if (!made) {
                error_ = made.error();
                return std::nullopt;
            }
            scaler_ = std::move(*made);
        }
        if (auto scaled = run_rgba_scaler(*scaler_, picture, rgba_); !scaled) {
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
    std::optional<AudioDecoder> sound_;  // none when the file has no sound it can decode
    FramePtr picture_;
    FramePtr rgba_;
    std::optional<RgbaScaler> scaler_;
    bool draining_ = false;
    bool read_ended_ = false;
    std::deque<PacketPtr> waiting_pictures_;  // read while the sound was read ahead
    // The timeline frame of the first sound decoded since the last seek, how many frames have
    // been handed out since, and what is decoded and not yet handed out.
    std::optional<int64_t> sound_first_frame_;
    int64_t sound_given_ = 0;
    std::vector<float> queued_sound_;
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
