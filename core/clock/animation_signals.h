#pragma once
// What other threads raise about the program picture moving by itself: a transition running or
// playing its material, a sound-reactive layer or a visualizer hearing sound, input the input
// overlay has not shown, and the timer and text fingerprint the renderer drew last. Read
// without a lock: a stale value costs at most one extra or one skipped drawing.

#include <atomic>
#include <cstdint>

namespace tandra::clock {

struct AnimationSignals {
    std::atomic<bool> transition_running{false};
    std::atomic<bool> transition_media_playing{false};
    std::atomic<bool> sound_moves_picture{false};     // a sound-reactive layer hears its level
    std::atomic<bool> visualizer_hears_sound{false};  // a visualizer saw a level above 0.001
    std::atomic<bool> fresh_input{false};             // input the input overlay has not shown yet
    std::atomic<bool> neon_letters_due{false};        // a neon sign's letters are still being found
    std::atomic<bool> ambient_tints_moving{false};    // an ambient tint eases, or a sample is due
    std::atomic<bool> aurora_fading{false};           // an aurora's glow still eases to its colours
    std::atomic<bool> text_revealing{false};          // a text's reveal is still coming in
    std::atomic<uint64_t> drawn_texts_fingerprint{0};
};

// The process's signals.
AnimationSignals& animation_signals();

// A renderer replaced no longer runs the old one's transitions.
void clear_transition_signals(AnimationSignals& signals);

}  // namespace tandra::clock
