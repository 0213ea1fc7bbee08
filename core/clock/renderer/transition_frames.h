#pragma once
// Strips of transition frames written one after another into a buffer the front end owns: a pack
// transition drawn between two pictures it hands in (the transitions bar and its pack picker),
// and a transition's thumbnails played between the built-in pictures (the bar's hover previews).

#include <cstdint>
#include <memory>
#include <optional>

#include "clock/program_source.h"

struct TandraRenderer;

namespace tandra {

// {"id": a pack transition's id, "params": its setting values (optional)}, other members
// ignored, as an ask with its pack and settings filled in. None for a null text, text that is not
// UTF-8 or JSON, or JSON that is not such an object.
std::optional<clock::TransitionFramesAsk> read_transition_request(const char* text);

// A transition as the collection stores it, white space after it allowed. None for a null text,
// text that is not UTF-8, or not such a transition.
std::shared_ptr<const Transition> read_thumbnail_transition(const char* text);

// Whether thumbnails are drawn at width x height and `frames` frames as asked: 8 to 1024 pixels a
// side and 2 to 64 frames.
bool thumbnail_size_drawn(uint32_t width, uint32_t height, uint32_t frames);

inline constexpr int32_t strip_written = 0;
inline constexpr int32_t strip_refused = -1;
inline constexpr int32_t strip_not_drawn = -2;  // no renderer in the slot, or the drawing failed

// Draws the asked frames on the renderer's clock thread and copies them into `out` (which the
// caller checked holds them all) only when every one was drawn. A failed drawing leaves its text
// as the handle's last error.
int32_t transition_frames_answer(TandraRenderer& renderer, clock::TransitionFramesAsk ask,
                                 uint8_t* out);

// The same road for the thumbnails of `ask`.
int32_t transition_thumbnails_answer(TandraRenderer& renderer, clock::TransitionThumbnailsAsk ask,
                                     uint8_t* out);

}  // namespace tandra
