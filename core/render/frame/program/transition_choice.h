#pragma once
// The collection's transition records in the renderer's terms: the setting a switch plays, the
// one-shot transition waiting on a canvas, and the stinger videos the collection names.

#include <optional>
#include <string>
#include <vector>

#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"
#include "render/passes/transitions/program_changes.h"

namespace tandra::clock {

render::TransitionChoice transition_choice_of(const Transition& transition);

// What a program change reads of the snapshot: its scenes, the transition waiting on each
// canvas for one switch, and the transition of a switch from one scene to another. The stinger
// failures and layer plans are the caller's to add.
render::ProgramChangeInputs program_change_inputs(const ModelState& state);

// Every stinger video and "file" matte of the collection's transitions, each once.
std::vector<std::string> named_stinger_files(const ModelState& state);

// Every luma wipe's own picture among the collection's transitions, each once.
std::vector<std::string> wipe_picture_files(const ModelState& state);

}  // namespace tandra::clock
