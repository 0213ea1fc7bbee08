#pragma once
// The per-frame source pass's view of a model snapshot: its sources as plain records and the
// services that answer from the snapshot alone (the sources the collection uses).

#include "model/state/model_state.h"
#include "render/frame/source_pass/update_sources.h"

namespace tandra::render {

SourcePassInput source_pass_input(const ModelState& state);

// The ids every scene uses, nested scenes and node references followed.
SourceIds used_sources_of(const ModelState& state);

}  // namespace tandra::render
