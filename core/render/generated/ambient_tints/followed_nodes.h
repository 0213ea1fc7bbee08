#pragma once
// The followed nodes the frame samples, split by what they are: sources (sampled before the
// frame is drawn) and scenes (sampled from the frame's own pictures). Each once, in ascending id
// order, so a node followed by several effects is sampled once.

#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/generated/follow_graph/follow_graph.h"

namespace tandra::render {

std::vector<Uuid> followed_source_ids(const FollowGraph& graph, const ModelState& model);
std::vector<Uuid> followed_scene_ids(const FollowGraph& graph, const ModelState& model);

}  // namespace tandra::render
