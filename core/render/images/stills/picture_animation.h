#pragma once
// An animated picture plays only while it is on air: its clock moves by the time between frames
// on air (at most 250 ms a step), so it stands still while nobody sees it and never jumps ahead.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::render {

inline constexpr int64_t animation_step_limit_ms = 250;

struct PictureAnimation {
    std::vector<std::vector<uint8_t>> frames;  // RGBA, width x height x 4 bytes each
    std::vector<uint32_t> durations;           // ms, one a frame
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t clock = 0;  // ms of animation played so far
    std::optional<int64_t> last_step;
    std::optional<int64_t> last_on_air;
    bool playing = false;
    size_t frame = 0;  // last shown
};

struct AnimationStep {
    bool changed = false;
    size_t frame = 0;
    friend bool operator==(const AnimationStep&, const AnimationStep&) = default;
};

// The renderer's animated pictures by file path.
using PictureAnimations = std::map<std::string, PictureAnimation, std::less<>>;

AnimationStep advance_animation(PictureAnimation& animation, int64_t frame_time_ms, bool on_air);

// Some animated picture is playing, so frames keep coming while nothing else changes.
bool animated_picture_running(const PictureAnimations& animations);

// "picture: \"<path>\" is animated: <n> frames, <s.ss> s a loop, <w>x<h>; it plays while it's on
// air"
std::string animated_picture_line(std::string_view path, const PictureAnimation& animation);
// "picture: \"<path>\" has frames it can't play (<error>); it shows its first"
std::string unplayable_picture_line(std::string_view path, std::string_view error);

}  // namespace tandra::render
