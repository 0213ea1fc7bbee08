#pragma once
// Sources that follow others: a "follow" property lists node ids (comma-separated) whose
// pictures the follower shows, so those pictures are wanted whenever the follower is.

#include <functional>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::render {

struct FollowList {
    Uuid node;
    std::vector<Uuid> listed;
    friend bool operator==(const FollowList&, const FollowList&) = default;
};

// Every source whose "follow" text lists at least one id, in the model's order; ids that don't
// parse are skipped.
std::vector<FollowList> follow_lists(const ModelState& snapshot);

// The sources a scene shows now on the main canvas.
using SceneSourcesNow = std::function<std::vector<Uuid>(const Uuid& scene)>;

// A listed scene stands for the sources it shows now; any other id for itself.
std::vector<Uuid> expand_follow_list(const ModelState& snapshot, const std::vector<Uuid>& ids,
                                     const SceneSourcesNow& scene_sources_now);

}  // namespace tandra::render
