#pragma once
// A media file played for the renderer. Opening starts the decode thread "tandra-media-decode",
// which fills a queue of at most 3 pictures and a queue of sound ahead of time; the renderer
// drives time: on every frame it takes the picture due at its own position and the sound due up
// to it, and none of its calls waits for decoding. Seeking, restarting and the speed (sound kept
// at its pitch) go through the handle too. Times are seconds on the play timeline, which starts
// at 0 and keeps growing across loop passes. Dropping the handle aborts any FFmpeg call the
// thread is blocked in and joins it.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "base/clock.h"
#include "media/open/interrupt_guard.h"
#include "media/open/open_failure.h"
#include "media/player/decode_thread.h"
#include "media/player/media_pictures.h"
#include "media/player/player_shared.h"
#include "media/speed_filter.h"

namespace tandra {

struct MediaPosition {
    double position = 0;  // on the play timeline
    uint64_t pass = 0;    // the loop pass, 0 the first
    double in_pass = 0;   // seconds into the file
};

struct MediaMemory {
    uint64_t pictures = 0;
    uint64_t bytes = 0;
};

struct MediaPlayerOptions {
    bool loop = false;
    bool cpu_only = false;  // never decode video on the graphics card
    // What the player counts elapsed time on (stutter reports, moving pictures).
    const Clock* clock = &system_clock();
};

class MediaPlayer {
  public:
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // The current picture after taking every queued one due at `position`; none before the
    // first. Valid until the next call that replaces it.
    const QueuedPicture* queue_peek(double position);
    // The current picture, the front of the queue taken whatever its time when there is none.
    const QueuedPicture* first_picture();
    // Everything is done and delivered: the decode thread ended without looping, and no
    // picture, sound or filtered sound is left.
    bool finished();
    // Interleaved stereo float at 48000 Hz due up to `position`, at the player's speed, and as
    // much as is decoded of the `ahead` seconds after it. Only sound due by `position` that has
    // not been decoded counts as the sound running dry.
    std::vector<float> pull_audio(double position, double ahead = 0);
    void seek(double position);
    void seek_clamped(double position);  // within [0, duration]
    void restart();
    // 0, negative and not finite mean 1; else held to [0.25, 4].
    void set_speed(double speed);
    std::optional<MediaPosition> position();
    std::optional<std::string> error();
    std::optional<DecoderInUse> decoder_info();
    MediaMemory memory_use();
    PlaybackStats take_stats();

    std::optional<double> duration() const { return duration_; }
    bool has_video() const { return pictures_ == MediaPictures::moving; }
    MediaPictures pictures() const { return pictures_; }
    bool has_audio() const { return has_audio_; }
    double speed() const { return speed_; }
    // The time of the sound last handed out (after the speed filter); none before any.
    std::optional<double> audio_position() const { return audio_position_; }
    const std::shared_ptr<PlayerShared>& shared() const { return shared_; }

  private:
    friend std::expected<std::unique_ptr<MediaPlayer>, MediaOpenError> open_media_player_on(
        PlayerInput input, const std::string& path, const MediaPlayerOptions& options);
    MediaPlayer() = default;

    std::optional<double> duration_;
    std::optional<double> audio_position_;
    std::optional<double> last_chunk_end_;
    Sender<DecodeWake> wake_sender_;
    QueuedPicture current_;
    SpeedFilter speed_filter_;
    std::vector<float> pending_audio_;
    std::shared_ptr<PlayerShared> shared_;
    std::shared_ptr<StopFlag> stop_;
    std::shared_ptr<InterruptGuard> interrupt_guard_;
    std::thread thread_;
    double speed_ = 1.0;
    MediaPictures pictures_ = MediaPictures::none;
    bool has_audio_ = false;
    bool starving_ = false;
};

// "can't open" the path with FFmpeg's reason, "nothing to play in this file" or the system's
// reason the thread did not start.
std::expected<std::unique_ptr<MediaPlayer>, MediaOpenError> open_media_player(
    const std::string& path, const MediaPlayerOptions& options = {});

// Decoding on the graphics card where it can.
std::expected<std::unique_ptr<MediaPlayer>, MediaOpenError> open_media_player_default(
    const std::string& path, bool loop);

// The same on an input opened already (`path` names it in messages).
std::expected<std::unique_ptr<MediaPlayer>, MediaOpenError> open_media_player_on(
    PlayerInput input, const std::string& path, const MediaPlayerOptions& options = {});

// The picture in RGBA at its own size, made once for a decoded one.
RgbaBytes picture_rgba(const QueuedPicture& picture);

}  // namespace tandra
