#pragma once
// "Smart defaults" for the viewer mix: where each source's sound goes (stream and VOD
// visibility, and with folders its mixer folder) set to what its kind and name suggest, as the
// commands the front end sends as one edit. Reads one snapshot and changes nothing.

#include <span>
#include <vector>

#include "base/uuid.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"

namespace tandra {

// For each listed source with sound (none listed: every source, in id order; missing ids and
// sources without sound are passed over), a "visibility" set_audio where the suggestion differs.
// With `folders`, also a "group" set_audio putting it in the suggested folder, an existing
// folder whose name matches without regard to case, else one created (once per name) right
// before its first use.
std::vector<Command> plan_audio_smart_defaults(const ModelState& state,
                                               std::span<const Uuid> sources, bool folders);

}  // namespace tandra
