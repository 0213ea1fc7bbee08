#pragma once
// When a text source's reveal starts and ends: on a change of its text, on coming on air, or
// either, as its "reveal_on" setting says; a timed text being typed holds it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tandra::render {

struct TextRevealState {
    std::string text;  // last seen
    bool animating = false;
    int64_t start_ms = 0;
};

enum class RevealTrigger { Show, Change, Either };

// Whether a reveal of `characters` characters is complete `since_ms` after its start.
using RevealComplete = std::function<bool(uint64_t characters, int64_t since_ms)>;

// One main program tick for one text source.
void update_text_reveal(TextRevealState& state, std::string_view current_text,
                        RevealTrigger trigger, bool came_on_air, bool held, int64_t frame_time_ms,
                        const RevealComplete& complete);

}  // namespace tandra::render
