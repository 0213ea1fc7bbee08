#pragma once
// A source the mixer hears, for the tests of what follows the program's sound: compiled once, in
// the test support library tandra_model_state_testing (model/state/testing/heard_source.cpp).

#include <string_view>

#include "model/records/sources/audio_settings.h"
#include "model/state/model_state.h"

namespace tandra::testing {

// A media source with sound as `audio` sets it, shown by a layer on top of the scene's layout on
// the main canvas.
Uuid add_heard_source(ModelState& state, std::string_view name, const Uuid& scene_id,
                      AudioSettings audio = {});

}  // namespace tandra::testing
