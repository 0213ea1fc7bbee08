#pragma once
// Whether a border that follows sound is lit by the meters of the moment, so the program clock
// keeps drawing while the sound lasts. A border following the program listens to the whole mix:
// the audio engine meters every source it mixes but not the sum, so the whole mix is as loud as
// the loudest metered source (the same "loudest source heard" the border's own glow follows).

#include "clock/sound_borders/meter_levels.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"

namespace tandra {

// A shown layer whose border follows sound, with the followed level above the border's
// threshold (strictly; a level that is not a number is silence).
bool border_audio_triggered(const Item& item, const SourceMeterDb& levels);

// Any layer of any scene's layouts for which `border_audio_triggered` holds.
bool any_audio_border_triggered(const ModelState& state, const SourceMeterDb& levels);

}  // namespace tandra
