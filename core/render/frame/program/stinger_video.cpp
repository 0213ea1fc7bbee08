#include "render/frame/program/stinger_video.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/open/media_input.h"
#include "media/open/open_failure.h"
#include "media/player/media_player.h"

namespace tandra::clock {
namespace {

constexpr double mixer_rate = 48000;

// The timeline frame at 48000 Hz a time in seconds falls in; a time that is no number, or
// before the start, is the start.
int64_t mixer_frame(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        return 0;
    }
    return static_cast<int64_t>(std::floor(std::min(seconds, 86400.0 * 365) * mixer_rate));
}

// A stinger file played by its media player, which decodes ahead on its own thread: each
// advance takes the picture whose time has come (converted to packed RGBA once) and hands out
// the sound due by then, cut at the very frame, every sample once.
class StingerVideo final : public render::StingerMedia {
  public:
    explicit StingerVideo(std::unique_ptr<MediaPlayer> player) : player_(std::move(player)) {}

    void seek(double seconds) override {
        player_->seek(std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
        current_.reset();
        held_sound_.clear();
        held_from_ = 0;
    }

    bool take_first_frame() override {
        if (!current_) {
            if (const QueuedPicture* first = player_->first_picture()) {
                current_ = converted(*first);
            }
        }
        return current_.has_value();
    }

    // The last picture whose time has come, and the sound due by then that was not given yet.
    std::vector<float> advance(double seconds) override {
        if (const QueuedPicture* due = player_->queue_peek(seconds);
            due != nullptr && (!current_ || current_->presentation_s != due->pts)) {
            current_ = converted(*due);
        }
        return due_sound(seconds);
    }

    std::optional<std::string> error() override {
        if (std::optional<std::string> failed = player_->error()) {
            return failed;
        }
        return conversion_error_;
    }

    std::optional<render::StingerFrame> peek(double) override { return current_; }

    // The decode thread has delivered everything and no picture waits in the queue.
    bool pictures_done() {
        const std::shared_ptr<PlayerShared>& shared = player_->shared();
        return *shared->ended.strict() && shared->pictures.strict()->empty();
    }

  private:
    // The player hands its sound out in whole runs: what runs past the time asked waits here,
    // from the timeline frame `held_from_`, for the next advance.
    std::vector<float> due_sound(double seconds) {
        std::vector<float> taken = player_->pull_audio(seconds);
        if (!taken.empty()) {
            if (held_sound_.empty()) {
                // The run ends where the player's sound stands: its length places its start.
                const std::optional<double> end_s = player_->audio_position();
                const int64_t end = end_s ? std::llround(*end_s * mixer_rate) : 0;
                held_from_ = std::max<int64_t>(end - static_cast<int64_t>(taken.size() / 2), 0);
            }
            held_sound_.insert(held_sound_.end(), taken.begin(), taken.end());
        }
        const int64_t due = std::clamp<int64_t>(mixer_frame(seconds) - held_from_, 0,
                                                static_cast<int64_t>(held_sound_.size() / 2));
        const auto end = held_sound_.begin() + static_cast<ptrdiff_t>(due * 2);
        std::vector<float> given(held_sound_.begin(), end);
        held_sound_.erase(held_sound_.begin(), end);
        held_from_ += due;
        return given;
    }

    // The picture as packed RGBA rows at its own size; none when it can't be converted.
    std::optional<render::StingerFrame> converted(const QueuedPicture& picture) {
        const RgbaBytes rgba = picture_rgba(picture);
        const size_t bytes = size_t{picture.width} * picture.height * 4;
        if (!rgba || rgba->size() < bytes) {
            conversion_error_ = "the video's pictures have a layout that cannot be shown";
            return current_;
        }
        render::StingerFrame frame;
        frame.presentation_s = picture.pts;
        frame.width = picture.width;
        frame.height = picture.height;
        frame.pixels.assign(rgba->begin(), rgba->begin() + static_cast<ptrdiff_t>(bytes));
        return frame;
    }

    std::unique_ptr<MediaPlayer> player_;
    std::optional<render::StingerFrame> current_;
    std::vector<float> held_sound_;
    int64_t held_from_ = 0;
    std::optional<std::string> conversion_error_;
};

}  // namespace

bool stinger_pictures_done(render::StingerMedia& media) {
    auto* video = dynamic_cast<StingerVideo*>(&media);
    return video == nullptr || video->pictures_done();
}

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
    PlayerInput played;
    played.context = &input;
    played.guard = (*media)->shared_guard();
    played.owner = std::shared_ptr<OpenedMedia>(std::move(*media));
    auto player = open_media_player_on(std::move(played), path);
    if (!player) {
        return fail(open_failure_text(player.error()));
    }
    opened.media = std::make_unique<StingerVideo>(std::move(*player));
    return opened;
}

}  // namespace tandra::clock
