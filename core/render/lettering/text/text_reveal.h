#pragma once
// How far a text's progressive reveal has come at the frame's time: driven by a timed text the
// model keeps for the source (text typed in over a set time), or by a reveal the renderer started
// when the text changed or came on air. The timed text wins when both apply.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/records/values/property_bag.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "render/frame/timing/frame_timing.h"
#include "render/lettering/text/text_job.h"

namespace tandra::render {

enum class RevealMode : uint8_t {
    Typewriter = 0,
    Handwriting = 1,
    Words = 2,
    Fade = 3,
    Scramble = 4
};

struct RevealSettings {
    double speed = 24;  // characters a second, 1 to 400
    double delay = 0;   // seconds, 0 to 30
    RevealMode mode = RevealMode::Typewriter;
    // Shown or None, or WholeText when the source has no valid "reveal".
    RevealCursor cursor = RevealCursor::WholeText;
};

RevealSettings reveal_settings(const PropertyBag& bag);

// Whether a reveal of `characters` characters is over `since_ms` after it started: its length
// is the characters (6 more for the fade) at the settings' speed, plus the delay, rounded up to
// whole milliseconds.
bool reveal_complete(const RevealSettings& settings, uint64_t characters, int64_t since_ms);

// What starts a text's reveal: "reveal_on" "show", "change", or either for any other value.
RevealTrigger reveal_trigger(const PropertyBag& bag);

// How the frame pass restarts and ends a text source's reveal; none when the source has no
// progressive reveal.
std::optional<TextRevealRule> text_reveal_rule(const Source& source);

// A reveal the renderer runs for a source.
struct RevealInProgress {
    bool animating = false;
    int64_t start_ms = 0;
};

// Characters of a text: its Unicode scalar values (lead bytes of UTF-8).
uint64_t text_characters(std::string_view text);

// The renderer's reveal of the source, as the frame pass keeps it; none without one, or when it
// was started for another text than `shown_text`, the source's text as it is laid out now.
std::optional<RevealInProgress> reveal_in_progress(const FrameTiming& timing, const Uuid& source,
                                                   std::string_view shown_text);

TextJob apply_text_reveal(const ModelState& snapshot, const Source& source, TextJob job,
                          std::optional<RevealInProgress> reveal, int64_t frame_time_ms);

}  // namespace tandra::render
