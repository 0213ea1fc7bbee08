#pragma once
// The follow graph, built from the model snapshot every frame: which nodes each follower (an
// enabled ambient match effect, or an aurora source) follows, which node it belongs to, and which
// followed nodes were dropped because their pictures lead back to the follower itself (an effect
// on a source that the followed scene shows; an aurora placed in the scene it follows; longer
// chains of the same).

#include <map>
#include <set>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::render {

enum class FollowerKind : uint8_t { AmbientMatch, Aurora };

struct AmbientFollower {
    std::vector<Uuid> follow;  // as the settings list it, repeats dropped
    Uuid follower;             // the effect's id, or the aurora source's
    Uuid owner;                // the node carrying the effect, or the aurora source
    FollowerKind kind = FollowerKind::AmbientMatch;
    friend bool operator==(const AmbientFollower&, const AmbientFollower&) = default;
};

struct FollowGraph {
    std::map<Uuid, std::vector<Uuid>> followed;  // by follower: existing nodes, loops removed
    std::map<Uuid, Uuid> owners;                 // by follower
    std::map<Uuid, std::vector<Uuid>> loops;     // by follower: the nodes dropped
};

std::vector<AmbientFollower> collect_ambient_followers(const ModelState& model);

// Every node a scene's items reach: the sources shown (and what a linking source points at, not
// expanded further) and nested scenes, walked once each. The scene itself only when it is reached
// again from inside.
std::set<Uuid> nodes_inside_scene(const ModelState& model, const Uuid& scene);

FollowGraph build_follow_graph(const ModelState& model);

}  // namespace tandra::render
