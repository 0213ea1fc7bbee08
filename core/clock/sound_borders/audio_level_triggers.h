#pragma once
// Whether an automation's audio-level trigger hears its sound past the threshold in the meters of
// the moment, so the program clock keeps the meters coming while such a rule waits. A trigger
// without a source listens to the microphone: every audio input source of the collection.

#include <span>

#include "clock/sound_borders/meter_levels.h"
#include "model/automation/trigger_output.h"
#include "model/state/model_state.h"

namespace tandra {

// The trigger's source, else any of `microphones`, past the trigger's threshold in its direction
// (strictly); sources without a meter are passed over.
bool audio_level_trigger_past(const TriggerAudioLevel& trigger, const SourceMeterDb& levels,
                              std::span<const Uuid> microphones);

// Any enabled rule whose trigger is an audio-level trigger past its threshold.
bool any_audio_level_trigger_past(const ModelState& state, const SourceMeterDb& levels);

}  // namespace tandra
