#include "media/player/decode_thread.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <thread>
#include <utility>
#include <variant>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "media/capture/sound_decoding.h"
#include "media/decoding/picture_to_memory.h"
#include "media/decoding/video_decoder.h"
#include "media/ffmpeg_input.h"
#include "media/ffmpeg_text.h"
#include "media/pictures/frame_to_planes.h"
#include "media/pictures/scaler.h"
#include "media/player/wake_word.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// A video packet read ahead of the decoder, or (without a packet) the end of a loop pass whose
// next pass's pictures start at `next_pass_start`. `at` is the packet's stamp in seconds plus
// its pass's start: what the packets read ahead span.
struct WaitingPacket {
    PacketPtr packet;
    double at = 0;
    double next_pass_start = 0;
};

PacketPtr new_packet() {
    return PacketPtr(av_packet_alloc());
}

// The thread's end with a text; a normal end is a return.
struct Ended {
    std::string text;
};

constexpr size_t packets_ahead_limit = 4095;
constexpr double packets_ahead_s = 2.5;
constexpr int64_t packets_ahead_bytes = 32 << 20;
constexpr double packets_ahead_sound_low_s = 8.0;
constexpr int64_t packets_ahead_sound_low_bytes = 96 << 20;
constexpr size_t sound_chunks_kept = 400;
constexpr uint32_t card_send_failures_switch = 8;
// Loop passes read ahead of the pictures at most: the handle keeps the marks of the passes
// around the picture shown.
constexpr uint32_t passes_read_ahead = 4;
static_assert(passes_read_ahead * 2 <= pass_marks_kept);

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double max_nan_aware(double held, double candidate) {
    return std::isnan(held) ? candidate : std::max(held, candidate);
}

struct LatenessStreak {
    double since = 0;  // seconds since the player opened
    double lateness = 0;
    uint64_t pictures = 0;
};

class DecodeRun {
  public:
    explicit DecodeRun(DecodeInputs given)
        : in_(std::move(given)),
          input_(*in_.input.context),
          shared_(*in_.shared),
          file_name_(player_file_name(in_.path)) {}

    std::optional<std::string> run() {
        try {
            start();
            main_loop();
            return std::nullopt;
        } catch (const Ended& ended) {
            return ended.text;
        }
    }

  private:
    bool stopped() { return read_stop_flag(*in_.stop); }

    void wait_on_word(std::chrono::nanoseconds limit) {
        uint32_t seen = 0;
        {
            auto pictures = shared_.pictures.strict();
            seen = shared_.wake_word.load();
        }
        wake_word_wait(shared_.wake_word, seen, limit);
    }

    void choose_video_stream() {
        const int best = av_find_best_stream(&input_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        auto attached = [&](unsigned index) {
            return (input_.streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        };
        if (best >= 0 && !attached(static_cast<unsigned>(best))) {
            video_index_ = best;
            return;
        }
        for (unsigned index = 0; index < input_.nb_streams; ++index) {
            if (input_.streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                !attached(index)) {
                video_index_ = static_cast<int>(index);
                return;
            }
        }
        for (unsigned index = 0; index < input_.nb_streams; ++index) {
            if (input_.streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                video_index_ = static_cast<int>(index);
                cover_art_ = true;
                return;
            }
        }
    }

    void start() {
        choose_video_stream();
        std::optional<std::string> cpu_reason;
        if (video_index_ >= 0) {
            const AVStream& stream = *input_.streams[video_index_];
            video_time_base_ = av_q2d(stream.time_base);
            if (stream.avg_frame_rate.den != 0 && stream.avg_frame_rate.num >= 1) {
                fps_ = av_q2d(stream.avg_frame_rate);
            }
            DecoderWish wish;
            wish.cover_picture = cover_art_;
            wish.cpu_requested = in_.cpu_only;
            auto opened = open_video_decoder(input_, video_index_, wish);
            if (!opened) {
                throw Ended{opened.error()};
            }
            video_ = std::move(opened->decoder);
            cpu_reason = std::move(opened->cpu_reason);
            if (!cover_art_) {
                const AVCodecDescriptor* descriptor =
                    avcodec_descriptor_get(stream.codecpar->codec_id);
                intra_only_ =
                    descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
            }
        }
        frame_s_ = 1.0 / fps_;
        sound_ = open_audio_decoder(input_);
        if (input_.start_time != AV_NOPTS_VALUE) {
            container_start_ = static_cast<double>(input_.start_time) / 1'000'000.0;
        }
        say_start();
        if (video_ && !cover_art_ && cpu_reason) {
            report_decoder(file_name_, shared_, false, "the CPU: " + *cpu_reason);
        }
        generation_ = shared_.seek_generation.load();
        received_ = new_frame();
    }

    void say_start() {
        std::string picture = "no picture";
        if (video_ && cover_art_) {
            picture = "cover art";
        } else if (video_) {
            const AVCodecContext& context = *video_->decoder;
            const char* format = av_get_pix_fmt_name(context.pix_fmt);
            picture = "video " + std::to_string(context.width) + "x" +
                      std::to_string(context.height) + " " +
                      codec_name(input_.streams[video_index_]->codecpar->codec_id) + " " +
                      upper(format ? format : "NONE") + " " + fixed(fps_, 2) + " fps";
        }
        std::string sound = "no sound";
        if (sound_) {
            sound = "sound " + std::to_string(sound_->decoder->sample_rate) + " Hz " +
                    std::to_string(sound_->decoder->ch_layout.nb_channels) + " ch";
        }
        const std::string line = "media: \"" + file_name_ + "\": " + picture + ", " + sound +
                                 (in_.loop ? ", looping" : "") + "\n";
        std::fputs(line.c_str(), stderr);
    }

    bool seek_pending() { return shared_.seek.strict()->position.has_value(); }

    void main_loop() {
        if (seek_pending()) {
            serve_seek();
        }
        while (true) {
            if (stopped()) {
                return;
            }
            (void)in_.wake.try_recv();
            if (seek_pending()) {
                serve_seek();
                continue;
            }
            progress_ = false;
            const bool sound_low =
                sound_ && video_ && !cover_art_ && queued_audio_seconds(shared_) < 0.5;
            if (!at_eof_) {
                if (!read_one(sound_low)) {
                    if (stopped()) {
                        return;
                    }
                    continue;
                }
            }
            if (sound_) {
                decode_sound();
            }
            // A short file read far ahead waits for its pictures to catch up.
            const bool reading_on = at_eof_ && can_read_on_into_next_pass();
            if (reading_on && passes_waiting_ < passes_read_ahead) {
                read_on_into_next_pass();
                continue;
            }
            if (sound_ && (!video_ || cover_art_)) {
                while (queued_audio_seconds(shared_) > 1.0 && !stopped()) {
                    wait_on_word(20ms);
                }
            }
            if (video_) {
                picture_step();
            }
            if (switch_reason_) {
                switch_to_cpu(std::nullopt);
                continue;
            }
            const bool done =
                !reading_on && at_eof_ && !progress_ && (!video_ || (drained_ && !held_));
            if (done) {
                if (!end_of_stream()) {
                    return;
                }
                continue;
            }
            if (!progress_) {
                wait_on_word(20ms);
            }
        }
    }

    bool packet_room(bool sound_low) const {
        if (packets_.empty()) {
            return true;
        }
        if (packets_.size() > packets_ahead_limit) {
            return false;
        }
        const double span = std::max(packets_.back().at - packets_.front().at, 0.0);
        return (span < packets_ahead_s && packet_bytes_ < packets_ahead_bytes) ||
               (sound_low && span < packets_ahead_sound_low_s &&
                packet_bytes_ < packets_ahead_sound_low_bytes);
    }

    // False when a new round starts at once.
    bool read_one(bool sound_low) {
        if (!packet_room(sound_low)) {
            return true;
        }
        PacketPtr packet = new_packet();
        const int read = av_read_frame(&input_, packet.get());
        if (read >= 0) {
            if (packet->stream_index == video_index_ && video_) {
                packet_bytes_ += packet->size;
                const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                const double at = stamp != AV_NOPTS_VALUE
                                      ? static_cast<double>(stamp) * video_time_base_ + pass_start_
                                      : (packets_.empty() ? pass_start_ : packets_.back().at);
                if (packet->pts != AV_NOPTS_VALUE) {
                    const double shown = static_cast<double>(packet->pts) * video_time_base_;
                    read_pictures_until_ = std::max(read_pictures_until_.value_or(shown), shown);
                } else {
                    unstamped_in_pass_ = true;
                }
                packets_.push_back({std::move(packet), at, 0});
            } else if (sound_ && packet->stream_index == sound_->stream_index) {
                (void)avcodec_send_packet(sound_->decoder.get(), packet.get());
            }
            progress_ = true;
            return true;
        }
        if (read == AVERROR_EOF) {
            at_eof_ = true;
            if (sound_) {
                (void)avcodec_send_packet(sound_->decoder.get(), nullptr);
            }
            progress_ = true;
            return true;
        }
        if (read == AVERROR_INVALIDDATA) {
            return false;
        }
        if (read == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(2ms);
            return false;
        }
        if (stopped()) {
            return false;
        }
        throw Ended{"the file stopped reading (" + av_error_text(read) + ")"};
    }

    // `file_time` on the play timeline, in the pass starting at `pass_start`.
    double play_time(double file_time, double pass_start) {
        if (!time_origin_) {
            time_origin_ = file_time;
        }
        return std::max(file_time - *time_origin_, 0.0) + pass_start;
    }

    void decode_sound() {
        auto chunks = decode_audio_chunks(*sound_);
        if (!chunks) {
            throw Ended{chunks.error()};
        }
        for (AudioChunkOut& chunk : *chunks) {
            progress_ = true;
            const double t =
                play_time(chunk.time.value_or(latest_end_ - pass_start_), pass_start_);
            const double end = t + chunk_seconds(chunk.samples.size());
            std::optional<double> cut;
            if (skip_target_) {
                cut = sound_cut_ ? std::max(*skip_target_, *sound_cut_) : *skip_target_;
            } else {
                cut = sound_cut_;
            }
            double start = t;
            if (cut) {
                if (*cut >= end) {
                    continue;
                }
                if (*cut > t) {
                    const auto remove = std::min<size_t>(
                        2 * static_cast<size_t>(std::llround((*cut - t) * 48000.0)),
                        chunk.samples.size());
                    chunk.samples.erase(chunk.samples.begin(),
                                        chunk.samples.begin() + static_cast<ptrdiff_t>(remove));
                    start = *cut;
                }
            }
            const double chunk_end = start + chunk_seconds(chunk.samples.size());
            bool queued = false;
            {
                auto audio = shared_.audio.strict();
                latest_end_ = max_nan_aware(latest_end_, chunk_end);
                if (shared_.seek_generation.load() == generation_) {
                    audio->push_back({std::move(chunk.samples), start});
                    while (audio->size() > sound_chunks_kept) {
                        audio->pop_front();
                    }
                    queued = true;
                }
            }
            if (queued) {
                chunk_queued_ = true;
                last_chunk_end_ = chunk_end;
            }
        }
        if (at_eof_ && !can_read_on_into_next_pass()) {
            shared_.at_end_of_file = true;
        }
    }

    // False when the picture stays held: the step ends.
    bool queue_held() {
        if (!held_) {
            return true;
        }
        const double end = held_->pts + frame_s_;
        bool appended = false;
        bool late = false;
        {
            auto pictures = shared_.pictures.strict();
            const double shown = shared_.shown_position.load();
            if (shared_.seek_generation.load() != generation_) {
                held_.reset();
                return true;
            }
            if (!cover_art_ && std::isfinite(shown) && shown + 1e-9 >= end) {
                while (!pictures->empty() && pictures->front().pts < held_->pts) {
                    pictures->pop_front();
                    shared_.dropped += 1;
                }
                late = true;
            } else if (!cover_art_ && std::isfinite(shown)) {
                // Pictures the moving position has passed by now give way to newer ones: a
                // renderer that draws less often than the video changes then finds what is due
                // at its next frame, not what its last one left. It would have passed over them
                // unseen, so they count as neither late nor dropped. Two pictures' margin keep
                // the one due for a frame that asks a little later in its tick than the last.
                const double passed = position_by_now(shared_) - 2 * frame_s_;
                while (!pictures->empty() && pictures->front().pts + frame_s_ <= passed + 1e-9 &&
                       pictures->front().pts < held_->pts) {
                    pictures->pop_front();
                }
            }
            if (pictures->size() >= picture_queue_limit) {
                return false;
            }
            pictures->push_back(std::move(*held_));
            held_.reset();
            appended = true;
        }
        if (late) {
            shared_.late += 1;
            record_uneven_event(shared_, UnevenKind::picture_late);
        }
        if (appended) {
            progress_ = true;
            if (!cover_art_) {
                latest_end_ = max_nan_aware(latest_end_, end);
                picture_queued_ = true;
                last_picture_end_ = end;
            }
        }
        return true;
    }

    void picture_step() {
        bool sent = false;
        while (true) {
            if (!queue_held()) {
                return;
            }
            AVCodecContext* context = video_->decoder.get();
            if (avcodec_receive_frame(context, received_.get()) >= 0) {
                progress_ = true;
                if (!picture_came_out()) {
                    return;
                }
                continue;
            }
            if (sent) {
                return;
            }
            if (!packets_.empty() && !packets_.front().packet) {
                // The end of a pass: its last pictures come out before the next pass's first
                // packet goes in.
                if (!drained_) {
                    held_packet_.reset();
                    (void)avcodec_send_packet(context, nullptr);
                    drained_ = true;
                } else {
                    begin_picture_pass(packets_.front().next_pass_start);
                    packets_.pop_front();
                }
                progress_ = true;
                continue;
            }
            if (!packets_.empty()) {
                PacketPtr packet = std::move(packets_.front().packet);
                packets_.pop_front();
                packet_bytes_ -= packet->size;
                if (late_packet(*packet)) {
                    held_packet_ = std::move(packet);
                    continue;
                }
                send_packet(std::move(packet));
                sent = true;
                progress_ = true;
                continue;
            }
            if (at_eof_ && !drained_) {
                if (held_packet_ && !in_.loop) {
                    // The last picture skipped as late is decoded after all: it is the last.
                    uint64_t dropped = shared_.dropped.load();
                    while (dropped > 0 &&
                           !shared_.dropped.compare_exchange_weak(dropped, dropped - 1)) {
                    }
                    (void)avcodec_send_packet(context, held_packet_.get());
                }
                held_packet_.reset();
                (void)avcodec_send_packet(context, nullptr);
                drained_ = true;
                progress_ = true;
                continue;
            }
            return;
        }
    }

    // A packet of an intra-only codec whose picture would be late already (or still before the
    // skip target) is not decoded.
    bool late_packet(const AVPacket& packet) {
        if (!intra_only_ || packet.pts == AV_NOPTS_VALUE || !time_origin_) {
            return false;
        }
        const double t =
            std::max(static_cast<double>(packet.pts) * video_time_base_ - *time_origin_, 0.0) +
            picture_pass_start_;
        const double end = t + frame_s_;
        if (skip_target_ && *skip_target_ + 1e-6 >= end) {
            return true;
        }
        const double shown = shared_.shown_position.load();
        if (!std::isfinite(shown)) {
            return false;
        }
        const double allowance = position_moving(shared_) ? shared_.speed.load() * decode_cost_ : 0;
        if (shown + allowance + 1e-9 >= end) {
            shared_.dropped += 1;
            record_uneven_event(shared_, UnevenKind::picture_late);
            return true;
        }
        return false;
    }

    void send_packet(PacketPtr packet) {
        held_packet_.reset();
        const auto began = std::chrono::steady_clock::now();
        const int sent = avcodec_send_packet(video_->decoder.get(), packet.get());
        if (intra_only_) {
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            decode_cost_ = decode_cost_ * 0.75 + took * 0.25;
        }
        if (sent < 0 && video_->hw && sent != AVERROR_EOF && sent != AVERROR(EAGAIN)) {
            send_failures_ += 1;
            if (send_failures_ >= card_send_failures_switch && !switch_reason_) {
                switch_reason_ = "the graphics card's decoder failed " +
                                 std::to_string(send_failures_) + " times in a row (" +
                                 av_error_text(sent) + ")";
            }
        }
    }

    // False when the step ends (a switch to the processor began).
    bool picture_came_out() {
        AVFrame& frame = *received_;
        double t = 0;
        if (cover_art_) {
            t = std::max(skip_target_.value_or(0.0), picture_pass_start_);
        } else {
            const int64_t stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE
                                      ? frame.best_effort_timestamp
                                      : frame.pts;
            const double file_time = stamp != AV_NOPTS_VALUE
                                         ? static_cast<double>(stamp) * video_time_base_
                                         : (latest_end_ - picture_pass_start_) + frame_s_;
            t = play_time(file_time, picture_pass_start_);
            if (skip_target_) {
                if (*skip_target_ + 1e-6 >= t + frame_s_) {
                    av_frame_unref(&frame);
                    return true;
                }
                skip_target_.reset();
            }
        }
        if (video_->hw && !cover_art_ && fell_behind(t)) {
            av_frame_unref(&frame);
            switch_to_cpu(t);
            return false;
        }
        auto in_memory = picture_to_memory(*video_, frame);
        if (!in_memory) {
            switch_reason_ = in_memory.error();
            av_frame_unref(&frame);
            switch_to_cpu(t);
            return false;
        }
        send_failures_ = 0;
        if (!card_reported_ && video_->hw) {
            report_decoder(file_name_, shared_, true,
                           "the graphics card: " + video_->hw->description);
            card_reported_ = true;
        }
        const AVFrame& picture =
            std::holds_alternative<FramePtr>(*in_memory) ? *std::get<FramePtr>(*in_memory) : frame;
        QueuedPicture made;
        made.pts = t;
        made.width = static_cast<uint32_t>(frame.width);
        made.height = static_cast<uint32_t>(frame.height);
        PlanesPictureRef planes = cover_art_ ? nullptr : frame_to_planes(picture);
        if (planes) {
            made.kind = PictureKind::planes;
            made.planes = std::move(planes);
        } else {
            made.kind = PictureKind::rgba;
            made.rgba = rgba_copy(picture);
        }
        av_frame_unref(&frame);
        if (cover_art_) {
            cover_ = made;
        }
        held_ = std::move(made);
        return true;
    }

    // The card's decoder falls behind when the pictures it gives have been at least 0.25 s late
    // for 2 s while the renderer's position moves, the lateness not shrinking by 0.05 s a second.
    bool fell_behind(double t) {
        const double shown = shared_.shown_position.load();
        if (!std::isfinite(shown) || !position_moving(shared_)) {
            streak_.reset();
            return false;
        }
        const double lateness = shown - (t + frame_s_);
        if (lateness < 0.25) {
            streak_.reset();
            return false;
        }
        const double now = elapsed_s(shared_);
        if (!streak_) {
            streak_ = LatenessStreak{now, lateness, 1};
        } else {
            streak_->pictures += 1;
        }
        const double lasted = now - streak_->since;
        if (lasted < 2.0) {
            return false;
        }
        if (lateness >= streak_->lateness - 0.05 * lasted) {
            const double shown_now = shared_.shown_position.load();
            const double behind = position_moving(shared_) ? shown_now - (t + frame_s_) : 0.0;
            switch_reason_ = "the graphics card's decoder fell behind the video (" +
                             fixed(static_cast<double>(streak_->pictures) / lasted, 0) +
                             " pictures a second of the " + fixed(shared_.speed.load() * fps_, 0) +
                             " it plays at, " + fixed(behind, 1) + " s behind)";
            return true;
        }
        streak_ = LatenessStreak{now, lateness, 0};
        return false;
    }

    RgbaBytes rgba_copy(const AVFrame& picture) {
        const auto width = static_cast<uint32_t>(picture.width);
        const auto height = static_cast<uint32_t>(picture.height);
        if (!scaler_ || !scaler_->fits(picture)) {
            scaler_.reset();
            auto made = make_rgba_scaler(picture, width, height);
            if (!made) {
                throw Ended{made.error()};
            }
            scaler_ = std::move(*made);
        }
        auto ran = run_rgba_scaler(*scaler_, picture, scaled_);
        if (!ran) {
            throw Ended{ran.error()};
        }
        const size_t row = size_t{width} * 4;
        auto bytes = std::make_shared<std::vector<uint8_t>>(row * height);
        for (uint32_t y = 0; y < height; ++y) {
            std::copy_n(scaled_->data[0] + static_cast<ptrdiff_t>(y) * scaled_->linesize[0], row,
                        bytes->data() + y * row);
        }
        return bytes;
    }

    void seek_to_file_time(double file_time, bool& fell_back) {
        const int64_t ts = player_timestamp(file_time);
        fell_back = false;
        if (seek_input_until(input_, ts, ts == INT64_MAX ? ts : ts + 1)) {
            return;
        }
        fell_back = true;
        auto fallback = seek_input(input_, 0);
        if (!fallback) {
            throw Ended{av_error_text(fallback.error().code)};
        }
    }

    void forget_read_ahead() {
        held_packet_.reset();
        send_failures_ = 0;
        packets_.clear();
        passes_waiting_ = 0;
        packet_bytes_ = 0;
        held_.reset();
        shared_.at_end_of_file = false;
    }

    void requeue_cover(double time) {
        if (!cover_) {
            return;
        }
        QueuedPicture again = *cover_;
        again.pts = time;
        shared_.pictures.strict()->push_back(std::move(again));
    }

    void serve_seek() {
        SeekRequest request;
        {
            auto seek = shared_.seek.strict();
            request = *seek;
            seek->position.reset();
        }
        const double target = request.position.value_or(0.0);
        if (!time_origin_) {
            time_origin_ = container_start_;
        }
        bool fell_back = false;
        seek_to_file_time(*time_origin_ + target, fell_back);
        if (video_) {
            avcodec_flush_buffers(video_->decoder.get());
        }
        if (sound_) {
            flush_audio_decoder(*sound_);
        }
        shared_.pictures.strict()->clear();
        shared_.audio.strict()->clear();
        if (target > 0) {
            skip_target_ = target;
        } else {
            skip_target_.reset();
        }
        forget_read_ahead();
        *shared_.ended.strict() = false;
        requeue_cover(target);
        generation_ = request.generation;
        streak_.reset();
        picture_queued_ = false;
        chunk_queued_ = false;
        sound_cut_.reset();
        latest_end_ = target;
        pass_start_ = 0;
        picture_pass_start_ = 0;
        next_pass_start_.reset();
        read_pictures_until_.reset();
        unstamped_in_pass_ = false;
        at_eof_ = false;
        drained_ = false;
    }

    void switch_to_cpu(std::optional<double> from_picture) {
        auto opened = open_cpu_decoder(input_, video_index_, cover_art_);
        if (!opened) {
            throw Ended{opened.error()};
        }
        video_.emplace();
        video_->decoder = std::move(*opened);
        double resume = picture_pass_start_;
        if (from_picture) {
            resume = *from_picture;
        } else if (picture_queued_) {
            resume = last_picture_end_;
        } else if (skip_target_) {
            resume = *skip_target_;
        }
        if (std::isnan(resume) || resume < picture_pass_start_) {
            resume = picture_pass_start_;
        }
        bool fell_back = false;
        seek_to_file_time(resume - picture_pass_start_ + time_origin_.value_or(container_start_),
                          fell_back);
        if (fell_back) {
            resume = picture_pass_start_;
        }
        if (sound_) {
            flush_audio_decoder(*sound_);
        }
        report_decoder(file_name_, shared_, false,
                       "the CPU from " + fixed(resume - picture_pass_start_, 2) +
                           " s in: " + switch_reason_.value_or(""));
        if (resume > picture_pass_start_ + 1e-9) {
            skip_target_ = resume;
        } else {
            skip_target_.reset();
        }
        forget_read_ahead();
        switch_reason_.reset();
        card_reported_ = true;
        if (chunk_queued_) {
            sound_cut_ = last_chunk_end_;
        }
        // Reading goes on from the pictures' pass; a next pass begun already starts where it did.
        if (pass_start_ > picture_pass_start_ + 1e-9) {
            next_pass_start_ = pass_start_;
        }
        pass_start_ = picture_pass_start_;
        read_pictures_until_.reset();
        unstamped_in_pass_ = false;
        at_eof_ = false;
        drained_ = false;
    }

    // A pass starting at `start` on the play timeline, marked for the handle.
    void mark_pass(double start) {
        auto passes = shared_.passes.strict();
        uint64_t pass = 1;
        for (auto mark = passes->rbegin(); mark != passes->rend(); ++mark) {
            if (mark->generation == generation_) {
                pass = mark->pass + 1;
                break;
            }
        }
        passes->push_back({generation_, pass, start});
        while (passes->size() > pass_marks_kept) {
            passes->pop_front();
        }
    }

    // A looping video reads on into its next pass as soon as its file is read through, so the
    // next pass's sound is decoded ahead as the rest of the file's is, while the pictures read
    // ahead of this pass still play. That takes the pictures' times: where the pass ends.
    bool can_read_on_into_next_pass() {
        return in_.loop && video_ && !cover_art_ && time_origin_ && read_pictures_until_ &&
               !unstamped_in_pass_ && !stopped() && !seek_pending();
    }

    void read_on_into_next_pass() {
        auto sought = seek_input(input_, 0);
        if (!sought) {
            throw Ended{av_error_text(sought.error().code)};
        }
        if (sound_) {
            flush_audio_decoder(*sound_);
        }
        double start = 0;
        if (next_pass_start_) {
            start = *std::exchange(next_pass_start_, std::nullopt);
        } else {
            const double pictures_end = play_time(*read_pictures_until_, pass_start_) + frame_s_;
            start = max_nan_aware(latest_end_, pictures_end);
            mark_pass(start);
        }
        latest_end_ = max_nan_aware(latest_end_, start);
        packets_.push_back({nullptr, start + *time_origin_, start});
        passes_waiting_ += 1;
        pass_start_ = start;
        read_pictures_until_.reset();
        unstamped_in_pass_ = false;
        at_eof_ = false;
        shared_.at_end_of_file = false;
    }

    // The pictures go on into the pass the reading began at `start`.
    void begin_picture_pass(double start) {
        avcodec_flush_buffers(video_->decoder.get());
        drained_ = false;
        picture_pass_start_ = start;
        picture_queued_ = false;
        passes_waiting_ -= 1;
        skip_target_.reset();
    }

    // False when the thread ends.
    bool end_of_stream() {
        if (seek_pending()) {
            serve_seek();
            return true;
        }
        if (in_.loop && !stopped()) {
            auto sought = seek_input(input_, 0);
            if (!sought) {
                throw Ended{av_error_text(sought.error().code)};
            }
            if (video_) {
                avcodec_flush_buffers(video_->decoder.get());
            }
            if (sound_) {
                flush_audio_decoder(*sound_);
            }
            forget_read_ahead();
            mark_pass(latest_end_);
            requeue_cover(latest_end_);
            pass_start_ = latest_end_;
            picture_pass_start_ = latest_end_;
            read_pictures_until_.reset();
            unstamped_in_pass_ = false;
            time_origin_.reset();
            picture_queued_ = false;
            chunk_queued_ = false;
            skip_target_.reset();
            sound_cut_.reset();
            at_eof_ = false;
            drained_ = false;
            return true;
        }
        *shared_.ended.strict() = true;
        while (true) {
            if (stopped()) {
                return false;
            }
            (void)in_.wake.recv_timeout(50ms);
            if (seek_pending()) {
                serve_seek();
                return true;
            }
        }
    }

    DecodeInputs in_;
    AVFormatContext& input_;
    PlayerShared& shared_;
    std::string file_name_;

    int video_index_ = -1;
    double video_time_base_ = 0;
    double fps_ = 30.0;
    double frame_s_ = 1.0 / 30.0;
    bool cover_art_ = false;
    bool intra_only_ = false;
    std::optional<VideoDecoder> video_;
    std::optional<AudioDecoder> sound_;
    double container_start_ = 0;

    uint64_t generation_ = 0;
    std::optional<double> time_origin_;
    // Where the pass being read (and its sound) starts on the play timeline, and the pass whose
    // pictures are being decoded: the same but while a looping video's last pictures of a pass
    // are decoded after its next pass has begun to be read.
    double pass_start_ = 0;
    double picture_pass_start_ = 0;
    // The newest picture stamp read in the pass being read (file seconds), and whether a picture
    // without a stamp was read in it.
    std::optional<double> read_pictures_until_;
    bool unstamped_in_pass_ = false;
    // Where the next pass starts when reading went back into the pictures' pass after it began.
    std::optional<double> next_pass_start_;
    uint32_t passes_waiting_ = 0;  // ends of passes among the packets read ahead
    double latest_end_ = 0;
    std::optional<double> skip_target_;
    std::deque<WaitingPacket> packets_;
    int64_t packet_bytes_ = 0;
    bool at_eof_ = false;
    bool drained_ = false;
    std::optional<QueuedPicture> held_;
    PacketPtr held_packet_;
    std::optional<QueuedPicture> cover_;
    uint32_t send_failures_ = 0;
    std::optional<std::string> switch_reason_;
    std::optional<LatenessStreak> streak_;
    double decode_cost_ = 0;
    bool card_reported_ = false;
    std::optional<RgbaScaler> scaler_;
    FramePtr received_;
    FramePtr scaled_;
    bool progress_ = false;
    bool picture_queued_ = false;
    double last_picture_end_ = 0;
    bool chunk_queued_ = false;
    double last_chunk_end_ = 0;
    std::optional<double> sound_cut_;
};

}  // namespace

int64_t player_timestamp(double seconds) {
    if (std::isnan(seconds)) {
        return 0;
    }
    const double micro = std::round(seconds * 1'000'000.0);
    if (micro >= 9.2233720368547758e18) {
        return INT64_MAX;
    }
    if (micro <= -9.2233720368547758e18) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(micro);
}

void report_decoder(const std::string& file_name, PlayerShared& shared, bool on_card,
                    const std::string& text) {
    const std::string line = "media: \"" + file_name + "\": decoding on " + text + "\n";
    std::fputs(line.c_str(), stderr);
    *shared.decoder.strict() = DecoderInUse{text, on_card};
}

std::optional<std::string> run_decode_thread(DecodeInputs inputs) {
    DecodeRun run(std::move(inputs));
    return run.run();
}

}  // namespace tandra
