#pragma once
// Undoing an application's own volume in its capture. The system applies an application's
// volume before its sound is captured, so a program the user turned down for themselves would
// be quieter for viewers too; a source can ask to ignore that volume, and its capture then
// multiplies each captured application's sound by the inverse of its level, within +30 dB and
// with smooth changes. Muting is never undone.

#include <cstdint>
#include <optional>
#include <vector>

namespace tandra::audio {

// The most a compensation raises a capture: 10^(30/20), +30 dB.
inline constexpr float max_compensation_gain = 31.622776f;
// A raised gain waits until it was asked for this many consecutive frames (50 ms).
inline constexpr uint32_t compensation_raise_frames = 2400;
// Every change of gain is a ramp of this many frames (10 ms).
inline constexpr uint32_t compensation_ramp_frames = 480;

// One playback stream of an application as the system reports it; a value it could not read is
// none.
struct AppStreamLevel {
    std::optional<bool> muted;
    std::optional<float> volume;  // 0 to 1
    std::optional<bool> active;
};

// The application's level: the loudest unmuted active stream, else the loudest unmuted one;
// -1 when no unmuted stream is left.
float target_app_level(const std::vector<AppStreamLevel>& streams);

// The gain that undoes `level`: 1 when not asked, for a level that is not 0 or more, and for a
// full level; +30 dB at most.
float compensation_gain(bool ignore_app_volume, float level);

// The gain of one captured application, moving towards what was asked: lower at once, higher
// only once asked for 2400 frames running, each change a 480-frame ramp.
struct GainSmoother {
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    uint32_t steps_left = 0;
    float requested = 1.0f;
    uint32_t raise_count = 0;

    void request(float gain);
    void ramp_to(float gain);
    // The gain of this frame, then one step on.
    float next();
};

}  // namespace tandra::audio
