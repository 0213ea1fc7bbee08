#pragma once
// A strip of frames of a pack transition drawn between two pictures the front end hands in (the
// transitions bar and its pack picker), written one after another into a buffer it owns.

#include <cstdint>
#include <optional>

#include "ffi/clock/program_source.h"

struct TandraRenderer;

namespace tandra {

// {"id": a pack transition's id, "params": its setting values (optional)}, other members
// ignored, as an ask with its pack and settings filled in. None for a null text, text that is not
// UTF-8 or JSON, or JSON that is not such an object.
std::optional<clock::TransitionFramesAsk> read_transition_request(const char* text);

inline constexpr int32_t strip_written = 0;
inline constexpr int32_t strip_refused = -1;
inline constexpr int32_t strip_not_drawn = -2;  // no renderer in the slot, or the drawing failed

// Draws the asked frames on the renderer's clock thread and copies them into `out` (which the
// caller checked holds them all) only when every one was drawn. A failed drawing leaves its text
// as the handle's last error.
int32_t transition_frames_answer(TandraRenderer& renderer, clock::TransitionFramesAsk ask,
                                 uint8_t* out);

}  // namespace tandra
