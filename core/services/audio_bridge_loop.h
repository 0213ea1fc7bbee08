#pragma once
// The audio bridge's loop: a cycle at the start, then one cycle per wait. A wait ends with one
// model notice, one wake from the C interface, the collection's next timed change or the
// 3-second housekeeping tick, whichever comes first; the loop ends when the model's notices end.

#include <chrono>
#include <functional>
#include <optional>

#include "base/channel.h"
#include "model/edit/transactions/event_subscription.h"
#include "services/core_services.h"

namespace tandra {

inline constexpr std::chrono::seconds audio_tick_interval{3};
// How often the cycle follows the sound of a transition while it runs.
inline constexpr std::chrono::milliseconds audio_transition_step{50};

// How long the collection has until it changes by itself (a timed layer begins, a transition
// moves on): zero or less when that is due already, none when nothing is timed.
using AudioTimedChange = std::function<std::optional<std::chrono::milliseconds>()>;

// The wait before the next cycle: the time left until the tick, shortened to the next timed
// change but never below 1 ms for it, so a change that is due now does not make the loop spin;
// zero only when the tick is due.
std::chrono::milliseconds audio_wait_timeout(std::chrono::steady_clock::duration until_tick,
                                             std::optional<std::chrono::milliseconds> change);

void run_audio_cycles(EventSubscription& notices, Receiver<AudioWake>& wakes,
                      AudioBridgeState& state, const std::function<void()>& cycle,
                      const AudioTimedChange& timed_change = {});

}  // namespace tandra
