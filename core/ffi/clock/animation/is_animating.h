#pragma once
// Whether a snapshot's picture changes by itself at a moment, so that a preview may skip a
// drawing and the outputs repeat their last frame when it does not. Reads the snapshot and the
// signals other threads raise; takes no lock and changes nothing.

#include <atomic>
#include <cstdint>

#include "model/state/model_state.h"

namespace tandra::clock {

// Raised and cleared by their owners, read without a lock: a stale value costs at most one extra
// or one skipped drawing.
struct AnimationSignals {
    std::atomic<bool> transition_running{false};
    std::atomic<bool> transition_media_playing{false};
    std::atomic<bool> sound_moves_picture{false};     // a sound-reactive layer hears its level
    std::atomic<bool> visualizer_hears_sound{false};  // a visualizer saw a level above 0.001
    std::atomic<bool> fresh_input{false};  // input the input overlay has not shown yet
    // The timer and text fingerprint of what the renderer drew last.
    std::atomic<uint64_t> drawn_texts_fingerprint{0};
};

// The process's signals.
AnimationSignals& animation_signals();

// The first test that answers yes ends it: the signals, an input overlay on air with fresh
// input, new timer or text content, a switcher about to switch, a visualizer hearing sound, a
// typing text, a moving source on air, a filter's fade or own motion, a layer's move, show or
// hide, an animated border.
bool is_animating(const ModelState& state, int64_t now_ms, const AnimationSignals& signals);

}  // namespace tandra::clock
