#pragma once
// Sets drawn from the snapshot: the nodes that send NDI and the source names taken (without regard
// to case).

#include <set>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// A camera sending only its sound is not rendered for NDI: its picture is not sent.
std::set<Uuid> ndi_sending_node_ids(const ModelState& state);

// Adds every source name, fully lower-cased, to `taken`.
void lowercase_source_names(const ModelState& state, std::set<std::string>& taken);

}  // namespace tandra
