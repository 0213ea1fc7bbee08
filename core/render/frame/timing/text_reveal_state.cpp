#include "render/frame/timing/text_reveal_state.h"

#include <algorithm>

namespace tandra::render {

void update_text_reveal(TextRevealState& state, std::string_view current_text,
                        RevealTrigger trigger, bool came_on_air, bool held, int64_t frame_time_ms,
                        const RevealComplete& complete) {
    auto start = [&] {
        if (held) {
            state.animating = false;
            return false;
        }
        state.animating = true;
        state.start_ms = frame_time_ms;
        return true;
    };
    bool running = false;
    if (state.text != current_text) {
        state.text = std::string(current_text);
        if (trigger != RevealTrigger::Show) {
            running = start();
            if (!running) {
                return;
            }
        }
    }
    if (!running) {
        if (came_on_air && trigger != RevealTrigger::Change) {
            running = start();
        } else if (held) {
            state.animating = false;
        } else {
            running = state.animating;
        }
    }
    if (!running) {
        return;
    }
    const auto characters = static_cast<uint64_t>(
        std::count_if(current_text.begin(), current_text.end(),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    if (complete && complete(characters, frame_time_ms - state.start_ms)) {
        state.animating = false;
    }
}

}  // namespace tandra::render
