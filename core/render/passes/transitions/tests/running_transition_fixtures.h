#pragma once
// Running transitions for the tests of what follows one: a stinger playing its video and a
// layer-by-layer change, each begun at a given moment, as the render thread stores them.

#include <cstdint>

#include "render/passes/transitions/running_transition.h"

namespace tandra::render::testing {

// A stinger into `to` begun at `start_ms`, its video `length_ms` long, known and playing, the
// scenes switching at `point`; with `crossfade_audio` their sound crossfades along the video.
inline RunningTransition playing_stinger(const Uuid& to, int64_t start_ms, uint32_t length_ms,
                                         bool crossfade_audio, SwitchPoint point = {}) {
    RunningTransition t;
    t.kind.name = "stinger";
    t.length_ms = length_ms;
    t.to = to;
    t.start_ms = start_ms;
    t.stinger.state = StingerState::Playing;
    t.stinger.video_start_ms = start_ms;
    t.stinger.length_known = true;
    t.stinger.video_length_ms = length_ms;
    t.stinger.point = point;
    t.stinger.crossfade_audio = crossfade_audio;
    return t;
}

// A layer-by-layer change from `from` to `to` begun at `start_ms`, `length_ms` long.
inline RunningTransition layer_by_layer(const Uuid& from, const Uuid& to, int64_t start_ms,
                                        uint32_t length_ms, LayerPhaseTiming timing) {
    RunningTransition t;
    t.kind.name = "layer_by_layer";
    t.length_ms = length_ms;
    t.from = from;
    t.to = to;
    t.start_ms = start_ms;
    t.layer_timing = timing;
    return t;
}

}  // namespace tandra::render::testing
