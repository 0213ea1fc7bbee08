#pragma once
// The sound side of one wall from frame to frame: which clip's sound plays, its decode job, the
// decoded samples, and the gain ramp that makes every change a fade.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/sources/clip_walls/one_shot_job.h"

namespace tandra::render::clip_walls {

inline constexpr int64_t max_wall_sound_seconds = 600;

// Decodes at most a clip's first 600 s as interleaved stereo float at 48000 Hz; a failure
// gives no samples.
using DecodeClipSound = std::function<std::vector<float>(const std::string& path)>;

struct WallSoundState {
    std::optional<std::string> clip;
    std::optional<OneShotJob<std::vector<float>>> job;
    // One decode at a time, the latest clip's next; joined when the wall's sound goes.
    LatestJobWorker<std::vector<float>> decoder{"tandra-clip-wall-sound"};
    std::shared_ptr<const std::vector<float>> samples;
    int64_t last_audio_ms = 0;  // 0: never
    float last_gain = 0;
};

// This frame's sound tile: the clip it shows now and the gain it heads for.
struct SoundChoice {
    std::string clip;
    float target_gain = 0;
};

// One frame: follows the choice (a new clip drops the samples and starts a decode job on a
// thread named "tandra-clip-wall-sound"; no choice fades the last gain out over 500 ms), takes a
// finished job's samples, and gives the block for the wall source's audio, empty when nothing is
// heard. `player_start_ms` is the start time of the sound clip's player, none without one.
std::vector<float> step_wall_sound(WallSoundState& state, const std::optional<SoundChoice>& choice,
                                   std::optional<int64_t> player_start_ms, double speed,
                                   int64_t now_ms, const DecodeClipSound& decode);

}  // namespace tandra::render::clip_walls
