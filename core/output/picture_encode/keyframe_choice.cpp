#include "output/picture_encode/keyframe_choice.h"

namespace tandra::output {

bool KeyframeChoice::decide(uint64_t index, bool requested, uint64_t keyframe_frames) {
    if (requested) keyframe_wanted = true;
    if (last_keyframe && index >= *last_keyframe && index - *last_keyframe >= keyframe_frames)
        keyframe_wanted = true;
    bool keyframe = false;
    if (keyframe_at && index >= *keyframe_at) {
        keyframe_at.reset();
        keyframe = true;
    } else {
        // The first picture sent opens the stream: encoders make it a keyframe by themselves,
        // and saying so keeps every reader of this decision in step with them.
        keyframe = keyframe_wanted || !last_keyframe;
    }
    keyframe_wanted = false;
    if (keyframe || !last_keyframe) last_keyframe = index;
    return keyframe;
}

}  // namespace tandra::output
