#pragma once
// The pictures luma wipes draw with: every wipe the collection may run has its picture read in
// the background, and the wipes of transitions running now have theirs wanted on the frame.

#include <vector>

#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"
#include "render/images/picture_wants/picture_wants.h"

namespace tandra::render {

// Adds the picture of a luma wipe that follows a picture with a path; any other kind adds none.
void add_wipe_picture(const TransitionKind& kind, PathSet& into);

// The wipe pictures of the collection's transitions: the collection-wide ones (its list and its
// default), each scene's own transition and each entry of the from-to table, in that order,
// each once.
std::vector<std::string> collection_wipe_pictures(const ModelState& snapshot);

// A running transition and the earlier ones it interrupted, newest first: each one's picture.
PathSet collect_transition_pictures(const std::vector<const TransitionKind*>& running);

}  // namespace tandra::render
