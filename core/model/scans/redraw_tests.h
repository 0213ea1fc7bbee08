#pragma once
// What keeps a canvas drawing without an edit: running filter fades, layer moves and reveals,
// animated borders and borders that follow sound. `now_ms` is Unix milliseconds; a timed effect
// that started at s and lasts d runs while now < s + d.

#include <cstdint>

#include "model/state/model_state.h"

namespace tandra {

bool any_source_fade_running(const ModelState& state, int64_t now_ms);
bool any_scene_fade_running(const ModelState& state, int64_t now_ms);
bool any_item_motion_running(const ModelState& state, int64_t now_ms);
// The reveal's delay counts: it runs until its start plus delay plus length.
bool any_item_reveal_running(const ModelState& state, int64_t now_ms);
// A shown layer whose border moves, or is a tube that flickers when idle.
bool any_animated_border_shown(const ModelState& state);
// Any layer, shown or not, whose border follows sound.
bool any_audio_border(const ModelState& state);

}  // namespace tandra
