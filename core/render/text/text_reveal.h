#pragma once
// How far a text's progressive reveal has come at the frame's time: driven by a timed text the
// model keeps for the source (text typed in over a set time), or by a reveal the renderer started
// when the text changed or came on air. The timed text wins when both apply.

#include <cstdint>
#include <optional>

#include "model/records/property_bag.h"
#include "model/records/source.h"
#include "model/state/model_state.h"
#include "render/text/text_job.h"

namespace tandra::render {

enum class RevealMode : uint8_t { Typewriter = 0, Handwriting = 1, Words = 2, Fade = 3, Scramble = 4 };

struct RevealSettings {
    double speed = 24;  // characters a second, 1 to 400
    double delay = 0;   // seconds, 0 to 30
    RevealMode mode = RevealMode::Typewriter;
    // Shown or None, or WholeText when the source has no valid "reveal".
    RevealCursor cursor = RevealCursor::WholeText;
};

RevealSettings reveal_settings(const PropertyBag& bag);

// A reveal the renderer runs for a source.
struct RevealInProgress {
    bool animating = false;
    int64_t start_ms = 0;
};

// Characters of a text: its Unicode scalar values (lead bytes of UTF-8).
uint64_t text_characters(std::string_view text);

TextJob apply_text_reveal(const ModelState& snapshot, const Source& source, TextJob job,
                          std::optional<RevealInProgress> reveal, int64_t frame_time_ms);

}  // namespace tandra::render
