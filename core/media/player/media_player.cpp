#include "media/player/media_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "base/thread.h"
#include "base/unicode.h"
#include "media/open/media_input.h"
#include "media/playback_speed.h"
#include "media/player/wake_word.h"

namespace tandra {
namespace {

void say_speed_problem(const std::string& problem) {
    const std::string line = "media: " + problem + "\n";
    std::fputs(line.c_str(), stderr);
}

// The decode thread's choice: a video stream that is not an attached picture, else a cover.
MediaPictures pictures_of(const AVFormatContext& input) {
    MediaPictures found = MediaPictures::none;
    for (unsigned index = 0; index < input.nb_streams; ++index) {
        const AVStream& stream = *input.streams[index];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
            continue;
        }
        if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            return MediaPictures::moving;
        }
        found = MediaPictures::cover;
    }
    return found;
}

MediaOpenError failed_open(const std::string& path, std::string message) {
    open_failures::Failed failed;
    size_t pos = 0;
    while (auto c = decode_utf8_at(path, pos)) {
        append_utf8(failed.device, *c);
    }
    failed.message = std::move(message);
    return failed;
}

}  // namespace

std::expected<std::unique_ptr<MediaPlayer>, MediaOpenError> open_media_player(
    const std::string& path, const MediaPlayerOptions& options) {
    auto opened = open_media_input(path);
    if (!opened) {
        return std::unexpected(MediaOpenError(std::move(opened.error())));
    }
    PlayerInput input;
    input.context = &(*opened)->input();
    input.guard = (*opened)->shared_guard();
    input.owner = std::shared_ptr<OpenedMedia>(std::move(*opened));
    return open_media_player_on(std::move(input), path, options);
}

std::expected<std::unique_ptr<MediaPlayer>, MediaOpenError> open_media_player_default(
    const std::string& path, bool loop) {
    return open_media_player(path, {.loop = loop});
}

std::expected<std::unique_ptr<MediaPlayer>, MediaOpenError> open_media_player_on(
    PlayerInput opened, const std::string& path, const MediaPlayerOptions& options) {
    AVFormatContext& input = *opened.context;
    const int best_video = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int best_audio = av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (best_video < 0 && best_audio < 0) {
        return std::unexpected(failed_open(path, "nothing to play in this file"));
    }
    std::unique_ptr<MediaPlayer> player(new MediaPlayer());
    if (input.duration != AV_NOPTS_VALUE && input.duration > 0) {
        player->duration_ = static_cast<double>(input.duration) / 1'000'000.0;
    }
    player->pictures_ = pictures_of(input);
    player->has_audio_ = best_audio >= 0;
    player->shared_ = std::make_shared<PlayerShared>(player_file_name(path), *options.clock);
    player->stop_ = std::make_shared<StopFlag>("stop", false);
    player->interrupt_guard_ = opened.guard;
    auto [sender, receiver] = make_channel<DecodeWake>(4);
    player->wake_sender_ = std::move(sender);

    DecodeInputs inputs{
        std::move(opened), player->shared_, std::move(receiver), player->stop_, path,
        options.loop,      options.cpu_only};
    try {
        player->thread_ = std::thread(
            [](DecodeInputs given) {
                set_current_thread_name("tandra-media-decode");
                const std::shared_ptr<PlayerShared> shared = given.shared;
                std::optional<std::string> failure;
                try {
                    failure = run_decode_thread(std::move(given));
                } catch (const std::exception& thrown) {
                    failure = thrown.what();
                }
                if (failure) {
                    *shared->error.strict() = std::move(*failure);
                }
            },
            std::move(inputs));
    } catch (const std::system_error& refused) {
        return std::unexpected(failed_open(path, refused.code().message()));
    }
    return player;
}

MediaPlayer::~MediaPlayer() {
    if (stop_) {
        *stop_->strict() = true;
    }
    if (interrupt_guard_) {
        interrupt_abort(*interrupt_guard_);
    }
    if (shared_) {
        wake_word_raise_all(shared_->wake_word);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

const QueuedPicture* MediaPlayer::queue_peek(double position) {
    PlayerShared& shared = *shared_;
    const double previous = shared.shown_position.load();
    if (std::isfinite(previous) && previous != position) {
        const int64_t now = elapsed_ms(shared);
        const int64_t before = shared.position_moved_ms.exchange(now);
        shared.position_step_ms = before == -1 ? 0 : now - before;
    }
    // Stored after when it moved: the decode thread, which reads the position first, never sees
    // a new position with the old moment and reckons it on past where it is.
    shared.shown_position.store(position);
    bool took = false;
    {
        auto pictures = shared.pictures.strict();
        while (!pictures->empty() && position >= pictures->front().pts) {
            current_ = std::move(pictures->front());
            pictures->pop_front();
            took = true;
        }
        if (took) {
            wake_word_raise_one(shared.wake_word);
        }
    }
    if (took) {
        shared.shown += 1;
    }
    return current_.kind == PictureKind::none ? nullptr : &current_;
}

const QueuedPicture* MediaPlayer::first_picture() {
    if (current_.kind == PictureKind::none) {
        {
            auto pictures = shared_->pictures.strict();
            if (!pictures->empty()) {
                current_ = std::move(pictures->front());
                pictures->pop_front();
            }
        }
        if (current_.kind != PictureKind::none) {
            wake_word_raise_one(shared_->wake_word);
        }
    }
    return current_.kind == PictureKind::none ? nullptr : &current_;
}

bool MediaPlayer::finished() {
    if (!*shared_->ended.strict()) {
        return false;
    }
    if (!shared_->pictures.strict()->empty()) {
        return false;
    }
    if (!shared_->audio.strict()->empty()) {
        return false;
    }
    if (!pending_audio_.empty()) {
        return false;
    }
    if (speed_filter_.state == SpeedFilterState::none || speed_filter_.frames_in == 0) {
        return true;
    }
    return !(speed_filter_lead_s(speed_filter_) > 0);
}

std::vector<float> MediaPlayer::pull_audio(double position, double ahead) {
    PlayerShared& shared = *shared_;
    const bool filtering = speed_filter_.state != SpeedFilterState::none;
    const double lead = filtering ? speed_filter_lead_s(speed_filter_) : 0.0;
    std::vector<float> taken;
    bool drained = true;
    bool took_chunk = false;
    double end = 0;
    {
        auto audio = shared.audio.strict();
        const double target = position + std::max(ahead, 0.0) + lead;
        while (!audio->empty() && audio->front().time <= target) {
            AudioChunk& front = audio->front();
            taken.insert(taken.end(), front.samples.begin(), front.samples.end());
            end = front.time + chunk_seconds(front.samples.size());
            took_chunk = true;
            audio->pop_front();
        }
        drained = audio->empty();
    }
    if (!taken.empty()) {
        wake_word_raise_one(shared.wake_word);
    }
    if (took_chunk) {
        last_chunk_end_ = end;
    }

    if (has_audio_ && drained) {
        const int64_t moved = shared.position_moved_ms.load();
        if (moved == -1) {
            starving_ = false;
        } else if (std::max<int64_t>(elapsed_ms(shared) - moved, 0) <= 99 &&
                   !shared.at_end_of_file.load() && last_chunk_end_) {
            const bool dry = position - 0.1 > *last_chunk_end_;
            if (dry && !starving_) {
                shared.ran_dry += 1;
                record_uneven_event(shared, UnevenKind::sound_ran_dry);
            }
            starving_ = dry;
        } else {
            starving_ = false;
        }
    } else {
        starving_ = false;
    }

    // The sound a change of speed flushed out of the filter comes first.
    std::vector<float> result = std::move(pending_audio_);
    pending_audio_.clear();
    if (!filtering) {
        if (took_chunk) {
            audio_position_ = end;
        }
        if (result.empty()) {
            return taken;
        }
        result.insert(result.end(), taken.begin(), taken.end());
        return result;
    }
    auto filtered = speed_filter_feed(speed_filter_, taken);
    if (!filtered) {
        say_speed_problem(filtered.error());
        speed_filter_ = SpeedFilter{};
        result.insert(result.end(), taken.begin(), taken.end());
        if (took_chunk) {
            audio_position_ = end;
        }
        return result;
    }
    result.insert(result.end(), filtered->begin(), filtered->end());
    if (drained) {
        const bool ended = *shared.ended.strict();
        if (ended && speed_filter_.frames_in > 0 && speed_filter_lead_s(speed_filter_) > 0) {
            std::vector<float> rest = speed_filter_flush(speed_filter_);
            result.insert(result.end(), rest.begin(), rest.end());
        }
    }
    if (took_chunk) {
        const double after =
            speed_filter_.frames_in == 0 ? 0.0 : speed_filter_lead_s(speed_filter_);
        audio_position_ = end - after;
    }
    return result;
}

void MediaPlayer::seek(double position) {
    PlayerShared& shared = *shared_;
    const uint64_t generation = shared.seek_generation.fetch_add(1) + 1;
    {
        auto request = shared.seek.strict();
        request->position = position;
        request->generation = generation;
    }
    shared.shown_position = std::numeric_limits<double>::quiet_NaN();
    shared.position_moved_ms = -1;
    shared.position_step_ms = 0;
    {
        auto passes = shared.passes.strict();
        passes->clear();
        passes->push_back({generation, 0, 0.0});
    }
    current_ = QueuedPicture{};
    audio_position_.reset();
    last_chunk_end_.reset();
    starving_ = false;
    if (speed_filter_.state != SpeedFilterState::none) {
        speed_filter_.graph.reset();
        speed_filter_.state = SpeedFilterState::pending;
        speed_filter_.frames_in = 0;
        speed_filter_.frames_out = 0;
        speed_filter_.next_pts = 0;
    }
    pending_audio_.clear();
    shared.pictures.strict()->clear();
    shared.audio.strict()->clear();
    *shared.ended.strict() = false;
    (void)wake_sender_.try_send(DecodeWake{});
    wake_word_raise_all(shared.wake_word);
}

void MediaPlayer::seek_clamped(double position) {
    const double upper = duration_ ? std::max(*duration_, 0.0) : std::numeric_limits<double>::max();
    seek(std::min(std::max(position, 0.0), upper));
}

void MediaPlayer::restart() {
    seek(0);
}

void MediaPlayer::set_speed(double speed) {
    const double target = player_speed(speed);
    if (target == speed_) {
        return;
    }
    speed_ = target;
    shared_->speed = target;
    SpeedFiltered moved = speed_filter_set_speed(speed_filter_, target);
    pending_audio_.insert(pending_audio_.end(), moved.samples.begin(), moved.samples.end());
    if (moved.problem) {
        say_speed_problem(*moved.problem);
    }
}

std::optional<MediaPosition> MediaPlayer::position() {
    double at = 0;
    if (has_video()) {
        if (current_.kind == PictureKind::none) {
            return std::nullopt;
        }
        at = current_.pts;
    } else {
        if (!audio_position_) {
            return std::nullopt;
        }
        at = *audio_position_;
    }
    const uint64_t generation = shared_->seek_generation.load();
    uint64_t pass = 0;
    double start = 0;
    {
        auto passes = shared_->passes.strict();
        for (auto mark = passes->rbegin(); mark != passes->rend(); ++mark) {
            if (mark->generation == generation && mark->start <= at + 1e-9) {
                pass = mark->pass;
                start = mark->start;
                break;
            }
        }
    }
    return MediaPosition{at, pass, std::max(0.0, at - start)};
}

std::optional<std::string> MediaPlayer::error() {
    return *shared_->error.strict();
}

std::optional<DecoderInUse> MediaPlayer::decoder_info() {
    return *shared_->decoder.strict();
}

namespace {

uint64_t picture_bytes(const QueuedPicture& picture) {
    switch (picture.kind) {
        case PictureKind::rgba:
            return picture.rgba ? picture.rgba->size() : 0;
        case PictureKind::planes:
            return picture.planes ? planes_picture_bytes(*picture.planes) : 0;
        case PictureKind::none:
            break;
    }
    return 0;
}

}  // namespace

MediaMemory MediaPlayer::memory_use() {
    MediaMemory use;
    {
        auto pictures = shared_->pictures.strict();
        for (const QueuedPicture& picture : *pictures) {
            use.bytes += picture_bytes(picture);
        }
        use.pictures = pictures->size();
        if (current_.kind != PictureKind::none) {
            use.bytes += picture_bytes(current_);
            use.pictures += 1;
        }
    }
    {
        auto audio = shared_->audio.strict();
        for (const AudioChunk& chunk : *audio) {
            use.bytes += 4 * chunk.samples.size();
        }
    }
    return use;
}

PlaybackStats MediaPlayer::take_stats() {
    const PlaybackStats now = read_playback_counters(*shared_);
    auto taken = shared_->stats_taken.strict();
    PlaybackStats rise;
    rise.shown = now.shown - taken->shown;
    rise.late = now.late - taken->late;
    rise.dropped = now.dropped > taken->dropped ? now.dropped - taken->dropped : 0;
    rise.ran_dry = now.ran_dry - taken->ran_dry;
    rise.uneven_reports = now.uneven_reports - taken->uneven_reports;
    *taken = now;
    return rise;
}

RgbaBytes picture_rgba(const QueuedPicture& picture) {
    switch (picture.kind) {
        case PictureKind::rgba:
            return picture.rgba;
        case PictureKind::planes:
            return picture.planes ? planes_rgba(*picture.planes) : nullptr;
        case PictureKind::none:
            break;
    }
    return nullptr;
}

}  // namespace tandra
