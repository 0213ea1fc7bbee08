#pragma once
// What the player's tests play: a 10 s clip written with FFmpeg's encoders (MPEG-4 pictures, 25 a
// second, each a flat grey whose level tells its number; a 1 kHz tone in FLAC at 44100 Hz mono),
// and the renderer's part played by the test: positions stepped through, each held until the
// picture and the sound due there have come.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/player/media_player.h"
#include "media/test_tones/test_tones.h"
#include "testing/poll_until.h"

namespace tandra {

inline constexpr double clip_seconds = 10;
inline constexpr double clip_frame_s = 0.04;
inline constexpr double clip_tone_hz = 1000;

inline void write_player_clip(const std::filesystem::path& path) {
    write_test_tone(path, {.encoder = "flac",
                           .rate = 44100,
                           .channels = 1,
                           .seconds = clip_seconds,
                           .frequency = clip_tone_hz,
                           .level = 0.25,
                           .video_seconds = clip_seconds});
}

// The grey level the clip's picture number n is drawn in.
inline int clip_luma(int n) {
    return 16 + n * 4 % 200;
}

inline int picture_luma(const QueuedPicture& picture) {
    if (picture.kind == PictureKind::planes) {
        return picture.planes->frame().data[0][0];
    }
    return -1;
}

struct Played {
    std::vector<double> pictures;  // the time of every picture that became current
    std::vector<int> lumas;
    std::vector<float> sound;
};

// Holds each position until the picture due there is current (or the player has finished).
inline bool hold_for_picture(MediaPlayer& player, double position, Played& played) {
    return poll_until([&] {
        const QueuedPicture* current = player.queue_peek(position);
        if (current != nullptr &&
            (played.pictures.empty() || played.pictures.back() != current->pts)) {
            played.pictures.push_back(current->pts);
            played.lumas.push_back(picture_luma(*current));
        }
        return (current != nullptr && current->pts + clip_frame_s > position) || player.finished();
    });
}

// Holds the position until all the sound due by it has been handed out: the sound queued next
// starts later, or the file's last sound has been handed out.
inline bool hold_for_sound(MediaPlayer& player, double position, Played& played) {
    return poll_until([&] {
        const std::vector<float> taken = player.pull_audio(position);
        played.sound.insert(played.sound.end(), taken.begin(), taken.end());
        {
            auto audio = player.shared()->audio.strict();
            if (!audio->empty()) {
                return audio->front().time > position;
            }
        }
        return player.shared()->at_end_of_file.load() || player.finished();
    });
}

// Steps from `from` to `to` a picture at a time, 1 ms into each picture's time.
inline void play_through(MediaPlayer& player, double from, double to, Played& played) {
    for (double at = from; at < to; at += clip_frame_s) {
        const double position = at + 0.001;
        ASSERT_TRUE(hold_for_picture(player, position, played)) << "no picture at " << position;
        ASSERT_TRUE(hold_for_sound(player, position, played)) << "no sound by " << position;
    }
}

}  // namespace tandra
