#pragma once
// The timing every user of a layer's reveal shares: how far the layer has come on at a moment,
// the moment a given presence is reached, how a new show or hide takes over from a running one,
// and the frame of a pack effect. Times are passed in, so the bus, the renderer and the front
// end compute one presence for one millisecond.

#include <cstdint>
#include <optional>

#include "model/records/layers/layer_transition.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// The transition for a flip in this direction, or nullptr when the layer changes at once (none
// set, or one that neither takes nor waits any time).
const LayerTransition* effective_layer_transition(const LayerTransitions& transitions,
                                                  bool showing);

// started_ms + delay_ms + duration_ms, saturated. The reveal runs while now is before it.
int64_t reveal_end_ms(const Reveal& reveal);

// The layer's presence: 0 fully off, 1 fully on; the "back" ease overshoots beyond 0..1. Before
// the delay has passed it is that of the start, after the end that of the end.
double transition_progress_at(const Reveal& reveal, int64_t now_ms);

// The fraction (0..1) of the transition's length at which it first reaches `presence` (clamped
// to 0..1; NaN counts as 0), found by halving. The "back" curve is not monotonic: the search
// settles on one of its crossings.
double transition_time_for_progress(const LayerTransition& transition, bool showing,
                                    double presence);

// A new show or hide. Interrupting a running reveal, it starts at once, without its delay, from
// the point where it shows the layer as much as the interrupted one did.
Reveal start_reveal(bool showing, const LayerTransition& transition,
                    const std::optional<Reveal>& previous, int64_t now_ms);

// The layer's reveal after its visibility flips to `showing`: none when the change is at once.
// A show that follows a hide begun less than 50 ms before starts from its beginning, so a quick
// hide-then-show plays the whole show.
std::optional<Reveal> reveal_for_flip(const LayerTransitions& transitions, bool showing,
                                      const std::optional<Reveal>& current, int64_t now_ms);

// One frame of a "pack" effect: the pack's own progress always runs from 0 to 1.
struct PackFrame {
    PackChoice choice;
    bool leaving = false;  // the pack plays its outgoing direction
    double amount = 0;     // 0..1

    friend bool operator==(const PackFrame&, const PackFrame&) = default;
};

// None unless the effect is "pack" and a choice is set.
std::optional<PackFrame> pack_frame_at(const LayerTransition& transition, bool showing,
                                       double presence);

}  // namespace tandra
