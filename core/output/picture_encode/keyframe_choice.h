#pragma once
// Which pictures of an encode are keyframes: the first, one every `keyframe_frames` pictures counting from
// the last keyframe, the next one whenever an output asks, and the first at or after the picture
// number an output was added at (so a recording starts on its own keyframe).

#include <cstdint>
#include <optional>

namespace tandra::output {

struct KeyframeChoice {
    std::optional<uint64_t> keyframe_at;    // the first picture at or after it is a keyframe
    std::optional<uint64_t> last_keyframe;  // or the first picture sent
    bool keyframe_wanted = false;

    // `requested`: an output asked for a keyframe since the last picture.
    bool decide(uint64_t index, bool requested, uint64_t keyframe_frames);
};

}  // namespace tandra::output
