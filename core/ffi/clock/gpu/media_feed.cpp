#include "ffi/clock/gpu/media_feed.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "ffi/clock/gpu/screen_feed.h"
#include "media/camera/camera_sound_open.h"
#include "media/capture/capture_open.h"
#include "media/capture/sound_decoding.h"
#include "media/capture/source_sound_board.h"
#include "media/decoding/video_decoder.h"
#include "media/ffmpeg_text.h"
#include "media/open/media_input.h"
#include "media/pictures/frame_ptr.h"
#include "media/pictures/picture_makers.h"
#include "media/speed_filter.h"
#include "model/audio/camera_audio.h"
#include "render/capture_opening/capture_retries.h"

namespace tandra::clock {
namespace {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

constexpr double mixer_rate = 48000;
// How far ahead of the frames' time the sound of a file without pictures is decoded.
constexpr double sound_ahead_s = 0.5;

// A run of the file's sound (interleaved stereo float at 48000 Hz) and the time on the play
// timeline at which its first frame plays.
struct TimedSound {
    double time = 0;
    std::vector<float> samples;
};

// What the worker shares with the render thread.
struct FeedShared {
    std::mutex lock;  // the fields below
    std::condition_variable_any wake;
    std::optional<double> wanted_s;  // how far the frames have asked to play
    std::shared_ptr<const LatestPicture> latest;
    std::deque<TimedSound> sound;  // decoded and not yet due, oldest first
    std::optional<std::string> problem;

    void fail(std::string text) {
        std::scoped_lock hold(lock);
        problem = std::move(text);
    }
};

// The file's pictures and sound decoded in order, each handed over once the frames' time
// reaches it. Both follow one play timeline: a single file plays again from its start after its
// end, each pass after the ones before it, so pictures and sound stay together across passes.
void play_file(const std::string& path, FeedShared& shared, std::stop_token stop) {
    auto media = open_media_input(path);
    if (!media) {
        shared.fail(open_failure_text(media.error()));
        return;
    }
    AVFormatContext& input = (*media)->input();
    const int stream = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::unique_ptr<SoundDecoding> sound = open_sound_decoding(input);
    if (stream < 0 && !sound) {
        shared.fail("\"" + path + "\" holds no video");
        return;
    }
    CodecContextPtr decoder;
    if (stream >= 0) {
        auto opened = open_cpu_decoder(input, stream, false);
        if (!opened) {
            shared.fail(opened.error());
            return;
        }
        decoder = std::move(*opened);
    }
    // The pictures' stream sets the timeline's origin; a file of sound alone, its sound's.
    const int timed_stream = stream >= 0 ? stream : sound->stream();
    const AVStream& timed = *input.streams[timed_stream];
    const int64_t start = timed.start_time == AV_NOPTS_VALUE ? 0 : timed.start_time;
    const double origin_s = static_cast<double>(start) * av_q2d(timed.time_base);
    const double rate = av_q2d(timed.avg_frame_rate);
    const double frame_s = std::isfinite(rate) && rate > 0 ? 1.0 / rate : 1.0 / 30;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    FramePtr picture = new_frame();
    bool draining = false;
    double pass_start_s = 0;
    std::optional<double> pass_end_s;
    // Where the pass's sound begins, from its first packet; the sound after it follows on.
    std::optional<double> sound_start_s;
    double sound_frames = 0;

    // The end of a pass: the file plays again from its start. False when it cannot.
    const auto next_pass = [&] {
        if (!pass_end_s) {
            return false;  // a pass that played nothing would start again forever
        }
        if (const int sought = av_seek_frame(&input, timed_stream, start, AVSEEK_FLAG_BACKWARD);
            sought < 0) {
            shared.fail(av_error_text(sought));
            return false;  // the last picture stays
        }
        if (decoder) {
            avcodec_flush_buffers(decoder.get());
        }
        if (sound) {
            sound->flush();
        }
        draining = false;
        pass_start_s = *pass_end_s;
        pass_end_s.reset();
        sound_start_s.reset();
        sound_frames = 0;
        return true;
    };
    const auto queue_sound = [&](const AVPacket& packet) {
        const double packet_s = packet.pts == AV_NOPTS_VALUE
                                    ? origin_s
                                    : static_cast<double>(packet.pts) *
                                          av_q2d(input.streams[packet.stream_index]->time_base);
        for (std::vector<float>& samples : sound->decode(packet)) {
            if (!sound_start_s) {
                const double in_pass_s = packet_s - origin_s;
                sound_start_s =
                    pass_start_s + (std::isfinite(in_pass_s) && in_pass_s > 0 ? in_pass_s : 0);
            }
            const double frames = static_cast<double>(samples.size() / 2);
            TimedSound timed_sound{*sound_start_s + sound_frames / mixer_rate, std::move(samples)};
            sound_frames += frames;
            const double end_s = *sound_start_s + sound_frames / mixer_rate;
            pass_end_s = std::max(pass_end_s.value_or(end_s), end_s);
            std::scoped_lock hold(shared.lock);
            shared.sound.push_back(std::move(timed_sound));
        }
        // The sound is read no further ahead than this, with or without pictures (a file's cover
        // picture shows once and would let the whole file's sound be decoded at once).
        std::unique_lock hold(shared.lock);
        shared.wake.wait(hold, stop, [&] {
            return shared.sound.empty() || (shared.wanted_s && !(shared.sound.back().time >
                                                                 *shared.wanted_s + sound_ahead_s));
        });
    };

    while (!stop.stop_requested()) {
        if (decoder) {
            const int received = avcodec_receive_frame(decoder.get(), picture.get());
            if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && draining)) {
                if (!next_pass()) {
                    return;
                }
                continue;
            }
            if (received < 0 && received != AVERROR(EAGAIN)) {
                shared.fail(av_error_text(received));
                return;
            }
            if (received == 0) {
                const int64_t pts = picture->best_effort_timestamp == AV_NOPTS_VALUE
                                        ? start
                                        : picture->best_effort_timestamp;
                const double in_pass_s = static_cast<double>(pts - start) * av_q2d(timed.time_base);
                const double at_s = pass_start_s + (std::isfinite(in_pass_s) ? in_pass_s : 0);
                pass_end_s = std::max(pass_end_s.value_or(at_s + frame_s), at_s + frame_s);
                auto latest = std::make_shared<LatestPicture>();
                latest->time = at_s;
                latest->width = static_cast<uint32_t>(picture->width);
                latest->height = static_cast<uint32_t>(picture->height);
                DecodedPictureRef decoded = make_decoded_picture_copied(*picture);
                av_frame_unref(picture.get());
                if (!decoded) {
                    shared.fail("the video's pictures have a layout that cannot be shown");
                    continue;
                }
                latest->picture = source_pictures::Decoded{std::move(decoded)};
                std::unique_lock hold(shared.lock);
                // A time that is not a number shows at once.
                shared.wake.wait(hold, stop,
                                 [&] { return shared.wanted_s && !(at_s > *shared.wanted_s); });
                if (stop.stop_requested()) {
                    return;
                }
                shared.latest = std::move(latest);
                continue;
            }
        } else if (draining) {
            if (!next_pass()) {
                return;
            }
            continue;
        }
        if (av_read_frame(&input, packet.get()) < 0) {
            draining = true;  // the end of the file, or a read that failed
            if (decoder) {
                avcodec_send_packet(decoder.get(), nullptr);
            }
            continue;
        }
        if (decoder && packet->stream_index == stream) {
            if (const int sent = avcodec_send_packet(decoder.get(), packet.get());
                sent < 0 && sent != AVERROR(EAGAIN)) {
                shared.fail(av_error_text(sent));
            }
        } else if (sound && packet->stream_index == sound->stream()) {
            queue_sound(*packet);
        }
        av_packet_unref(packet.get());
    }
}

class MediaFeed final : public LiveFeed {
  public:
    MediaFeed(std::string path, std::optional<Uuid> sound_of)
        : sound_of_(std::move(sound_of)),
          worker_([this, path = std::move(path)](std::stop_token stop) {
              play_file(path, shared_, stop);
          }) {}
    ~MediaFeed() override {
        worker_.request_stop();
        worker_.join();
    }

    void play_at_speed(double speed, int64_t now_ms) override {
        if (!start_ms_) {
            start_ms_ = now_ms;
        } else if (speed != speed_) {
            // The clock's start moves so that the position does not jump.
            *start_ms_ =
                now_ms - std::llround(speed_ * static_cast<double>(now_ms - *start_ms_) / speed);
        }
        speed_ = speed;
        if (sound_of_) {
            // What the filter held at the old speed is heard first, before the new speed's.
            SpeedFiltered changed = speed_filter_set_speed(at_speed_, speed);
            say(changed.problem);
            pending_.insert(pending_.end(), changed.samples.begin(), changed.samples.end());
        }
    }

    std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
        if (!start_ms_) {
            start_ms_ = now_ms;
        }
        const double position_s = speed_ * static_cast<double>(now_ms - *start_ms_) / 1000.0;
        // The sound played at another speed comes out a little later than it goes in: what the
        // filter still holds is taken in ahead.
        const double sound_s = position_s + (sound_of_ ? speed_filter_lead_s(at_speed_) : 0);
        std::vector<TimedSound> due;
        std::shared_ptr<const LatestPicture> latest;
        {
            std::scoped_lock hold(shared_.lock);
            shared_.wanted_s = position_s;
            // The sound due by the pictures' position goes out with them.
            while (!shared_.sound.empty() && !(shared_.sound.front().time > sound_s)) {
                due.push_back(std::move(shared_.sound.front()));
                shared_.sound.pop_front();
            }
            shared_.wake.notify_all();
            latest = shared_.latest;
        }
        if (sound_of_) {
            std::vector<float> heard = std::exchange(pending_, {});
            for (const TimedSound& run : due) {
                // A filter that fails is left behind: the sound goes on at its own tempo.
                SpeedFiltered played = speed_filter_play(at_speed_, run.samples);
                say(played.problem);
                heard.insert(heard.end(), played.samples.begin(), played.samples.end());
            }
            if (!heard.empty()) {
                push_source_sound(*sound_of_, heard);
            }
        }
        return latest;
    }

    std::optional<std::string> problem() override {
        std::scoped_lock hold(shared_.lock);
        return shared_.problem;
    }

  private:
    static void say(const std::optional<std::string>& problem) {
        if (problem) {
            std::fprintf(stderr, "media: %s\n", problem->c_str());
        }
    }

    std::optional<Uuid> sound_of_;  // the source whose sound the file's is
    std::optional<int64_t> start_ms_;
    double speed_ = 1;            // from 0.25 to 4, as the source's settings give it
    SpeedFilter at_speed_;        // the sound at the speed, its pitch kept
    std::vector<float> pending_;  // what a speed change let out, heard before the next sound
    FeedShared shared_;
    std::jthread worker_;  // last: it uses the fields above
};

// A camera opened on a thread of its own; its capture's feed once open. A failed open is tried
// again on the schedule of its kind of failure, counted from the frame that saw it fail.
class CameraFeed final : public LiveFeed {
  public:
    CameraFeed(std::string device, CaptureOpener open)
        : device_(std::move(device)), open_(std::move(open)) {}
    ~CameraFeed() override {
        stop_->store(true);
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
        take_answer(now_ms);
        if (opened_) {
            std::optional<std::string> ended = opened_->problem();
            if (!ended) {
                return opened_->picture(now_ms);
            }
            // The capture closed by itself: opened again later, the sooner it keeps closing
            // right after opening the longer it waits.
            failure_ = std::move(ended);
            opened_.reset();
            retry_.next_try_ms =
                now_ms + int64_t{render::capture_reopen_wait_s(flapping_.count)} * 1000;
            return nullptr;
        }
        if (!opening_ && now_ms >= retry_.next_try_ms) {
            start_open();
        }
        return nullptr;
    }
    std::optional<std::string> problem() override {
        return opened_ ? opened_->problem() : failure_;
    }

  private:
    void start_open() {
        if (worker_.joinable()) {
            worker_.join();  // the last try, finished
        }
        opening_ = true;
        worker_ = std::jthread([this] {
            CaptureOutcome outcome = open_ ? open_(device_, stop_)
                                           : CaptureOutcome(std::unexpected(OpenFailure(
                                                 open_failures::Failed{device_, "no opener"})));
            std::scoped_lock hold(lock_);
            answer_ = std::move(outcome);
        });
    }

    void take_answer(int64_t now_ms) {
        std::optional<CaptureOutcome> answer;
        {
            std::scoped_lock hold(lock_);
            answer = std::exchange(answer_, std::nullopt);
        }
        if (!answer) {
            return;
        }
        opening_ = false;
        if (*answer) {
            if (retry_.tries > 0) {
                log(render::capture_opened_line(device_, retry_));
            }
            retry_ = {};
            failure_.reset();
            render::note_capture_open(flapping_, now_ms);
            opened_ = capture_feed(std::move(**answer));
            return;
        }
        failure_ = open_failure_text(answer->error());
        const render::CaptureFailure kind =
            std::holds_alternative<open_failures::Busy>(answer->error())
                ? render::CaptureFailure::busy
                : render::CaptureFailure::other;
        if (std::optional<std::string> line =
                render::note_capture_failure(retry_, device_, kind, *failure_, now_ms)) {
            log(*line);
        }
    }

    static void log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

    std::string device_;
    CaptureOpener open_;
    render::CaptureRetry retry_;
    render::CaptureFlapping flapping_;
    std::unique_ptr<LiveFeed> opened_;
    std::optional<std::string> failure_;
    bool opening_ = false;
    std::mutex lock_;  // "camera answer": the answer below
    std::optional<CaptureOutcome> answer_;
    StopFlag stop_ = new_stop_flag();
    std::jthread worker_;  // last: it uses the fields above
};

// Shows nothing and says why.
class StatusFeed final : public LiveFeed {
  public:
    explicit StatusFeed(std::string text) : text_(std::move(text)) {}
    std::shared_ptr<const LatestPicture> picture(int64_t) override { return nullptr; }
    std::optional<std::string> problem() override { return text_; }

  private:
    std::string text_;
};

std::optional<std::string> text_or_path(const Source& source, std::string_view name) {
    if (const auto* path = property_if<ValueKind::path>(source.props, name)) {
        return path->text;
    }
    if (std::optional<std::string_view> text = text_property(source.props, name)) {
        return std::string(*text);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<LiveFeed> open_media_feed(const std::string& path, std::optional<Uuid> sound_of) {
    return std::make_unique<MediaFeed>(path, std::move(sound_of));
}

std::unique_ptr<LiveFeed> open_camera_feed(const std::string& device, CaptureOpener open) {
    return std::make_unique<CameraFeed>(device, std::move(open));
}

std::unique_ptr<LiveFeed> open_camera_feed(const std::string& device) {
    return open_camera_feed(device, [](const std::string& path, const StopFlag& stop) {
        return open_capture(path, CaptureRequest{}, stop);
    });
}

std::optional<std::string> media_file_of(const Source& source) {
    std::optional<std::string> file = text_or_path(source, "file");
    if (file && file->empty()) {
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> camera_device_of(const Source& source) {
    std::optional<std::string> device = text_or_path(source, "device_path");
    if (!device || device->empty()) {
        device = text_or_path(source, "device");
    }
    if (device && device->empty()) {
        return std::nullopt;
    }
    return device;
}

std::unique_ptr<LiveFeed> status_feed(std::string text) {
    return std::make_unique<StatusFeed>(std::move(text));
}

std::unique_ptr<LiveFeed> open_live_feed(const Source& source) {
    if (source.type_id == "tandra.media") {
        if (std::optional<std::string> file = media_file_of(source)) {
            return open_media_feed(*file, source.id);
        }
        return status_feed(std::string(no_media_file));
    }
    if (is_screen_capture(source)) {
        return open_screen_feed(source, screen_desktop_of_environment());
    }
    if (source.type_id == "tandra.camera") {
        if (std::optional<std::string> device = camera_device_of(source)) {
            if (!camera_takes_own_sound(source)) {
                return open_camera_feed(*device);
            }
            // Automatic sound: the camera's own microphone, when it has one, is heard as the
            // source's sound.
            return open_camera_feed(
                *device, [id = source.id, name = std::string(source.name.text())](
                             const std::string& path, const StopFlag& stop) {
                    CaptureOutcome opened = open_capture(path, CaptureRequest{}, stop);
                    if (opened) {
                        open_camera_source_sound(name, **opened, path, id);
                    }
                    return opened;
                });
        }
    }
    return nullptr;
}

}  // namespace tandra::clock
