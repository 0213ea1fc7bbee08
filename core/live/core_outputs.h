#pragma once
// What one core has on air: the frame clock its recording and its replay buffer run on (the
// outputs themselves sit in that clock's output slots) and the live controller. Reached through
// the core's handle; each clock is held weakly, so a renderer that went away with its outputs
// leaves nothing on air here.

#include <functional>
#include <memory>

#include "base/named_lock.h"
#include "clock/clock_shared.h"
#include "live/live_control.h"

namespace tandra::live {

struct CoreOutputs {
    NamedLock<std::weak_ptr<clock::ClockShared>> recording_clock{"recording"};
    NamedLock<std::weak_ptr<clock::ClockShared>> replay_clock{"replay"};
    NamedLock<std::weak_ptr<clock::ClockShared>> vcam_clock{"vcam"};
    // The clock that last took the core's collection as its program (its media players are
    // the ones the automations ask about).
    NamedLock<std::weak_ptr<clock::ClockShared>> program_clock{"program"};
    std::shared_ptr<LiveControl> live = std::make_shared<LiveControl>();
    // Hears the recording start (true) and stop (false) when asked through the core; set once
    // when the core opens, before anything records.
    std::function<void(bool started)> on_recording;
};

// Tells `on_recording`, when one is set.
void tell_recording(const CoreOutputs& outputs, bool started);

// Ends what is on air: the live destinations, the recording, the replay buffer and the
// virtual camera, in that order.
void stop_core_outputs(CoreOutputs& outputs);

}  // namespace tandra::live
