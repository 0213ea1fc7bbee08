#pragma once
// Turning a read collection file into a model state the studio may trust: references resolve,
// names are unique and no scene contains itself. Small inconsistencies are mended silently;
// contradictions refuse the whole file with a reason.

#include <expected>
#include <string>
#include <vector>

#include "model/collection/collection_file.h"
#include "model/state/model_state.h"

namespace tandra {

// The state, or the reason the file is refused (shown after "not a valid collection: "). What
// was mended on the way and is worth telling (neon palettes) is appended to `repairs`, one line
// each, when it is given.
std::expected<ModelState, std::string> build_model(CollectionFile file,
                                                   std::vector<std::string>* repairs = nullptr);

// The scenes that stand for groups imported from OBS Studio, for a file that does not list them:
// the scenes after a divider named exactly "Groups from OBS" (up to the next divider) that some
// layer shows.
IdSet derive_obs_groups(const ModelState& state);

// A timer whose "timer_keep_running" is false starts from scratch: its "timer_state" goes.
void timer_state_cleanup(Source& source);

}  // namespace tandra
