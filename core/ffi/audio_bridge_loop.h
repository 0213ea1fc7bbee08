#pragma once
// The audio bridge's loop: a cycle at the start, after every batch of model notices or wakes, and
// on a 3-second housekeeping tick, until the model's notices end.

#include <chrono>
#include <functional>

#include "base/channel.h"
#include "ffi/core_services.h"
#include "model/edit/event_subscription.h"

namespace tandra {

inline constexpr std::chrono::seconds audio_tick_interval{3};
// How long a wake from the C interface may wait for the bridge to notice it.
inline constexpr std::chrono::milliseconds audio_wake_poll{50};

// `change_due`, when given, says whether the collection changed by itself since the last cycle
// (a timed layer began), which runs a cycle without a notice.
void run_audio_cycles(EventSubscription& notices, Receiver<AudioWake>& wakes,
                      AudioBridgeState& state, const std::function<void()>& cycle,
                      const std::function<bool()>& change_due = {});

}  // namespace tandra
