#include "live/core_outputs.h"

#include "live/recording_control.h"
#include "live/replay_control.h"
#include "live/vcam_control.h"

namespace tandra::live {

void tell_recording(const CoreOutputs& outputs, bool started) {
    if (outputs.on_recording) {
        outputs.on_recording(started);
    }
}

void stop_core_outputs(CoreOutputs& outputs) {
    if (outputs.live) {
        (void)close_live_control(*outputs.live, std::chrono::seconds(10));
    }
    if (std::shared_ptr<clock::ClockShared> clock = outputs.recording_clock.strict()->lock()) {
        if (recording_running(*clock)) {
            (void)recording_stop(*clock);
            tell_recording(outputs, false);
        }
    }
    if (std::shared_ptr<clock::ClockShared> clock = outputs.replay_clock.strict()->lock()) {
        if (replay_running(*clock)) {
            (void)replay_stop(*clock);
        }
    }
    if (std::shared_ptr<clock::ClockShared> clock = outputs.vcam_clock.strict()->lock()) {
        if (clock->vcam.strict()->on) {
            (void)vcam_stop(*clock);
        }
    }
}

}  // namespace tandra::live
