#pragma once
// The tints ambient match effects show, brought up to date once a frame before anything is
// drawn: whether each sampled picture counts as a colour (a change of mind only after 600 ms, so
// a flicker or a moment of black does not make the tint jump), the tint each effect aims at from
// the pictures it follows, and the shown tint eased towards it over the effect's ease time, per
// effect and, for effects that spread by position, per followed picture. Entries of effects and
// pictures no longer followed are forgotten.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/generated/ambient_light/ambient_light.h"
#include "render/generated/ambient_match/ambient_match.h"
#include "render/generated/ambient_tints/ambient_nodes.h"

namespace tandra::render {

struct NodeColourState {
    bool changing = false;                              // a change of `valid` is being timed
    uint64_t since = 0;                                 // when it was first seen, ms
    std::optional<std::vector<AmbientSample>> samples;  // what the node contributes
    bool valid = false;
};

// One enabled ambient match effect, its settings at the frame's time and whom it follows.
struct AmbientTintFollower {
    Uuid effect;
    AmbientMatchSettings settings;
    std::vector<Uuid> followed;
};

struct AmbientTints {
    std::map<Uuid, NodeColourState> node_colours;
    std::map<Uuid, AmbientEase> tints;                          // by effect
    std::map<std::pair<Uuid, Uuid>, AmbientEase> spread_tints;  // by effect and followed node
};

// A node's samples give a colour: present, with a colour of their own, and not the flat picture
// of a live source (a camera or capture without signal).
bool samples_give_colour(const std::optional<std::vector<AmbientSample>>& samples, bool live);

// The hysteresis over one node's verdict at `now_ms`.
void judge_node_colour(AmbientTints& tints, const Uuid& node,
                       const std::optional<std::vector<AmbientSample>>& samples, bool live,
                       uint64_t now_ms);

// The frame's update over every node with samples and every follower; `is_live` tells a node
// that is, links to or holds a live source. Prunes the tints of followers not given and the
// node entries of nodes nobody follows; gives the nodes still followed, for the caller to keep
// their grids (and drop others once no read-back is in flight). The nodes in `also_followed`
// (those auroras follow) keep their samples and motion too.
std::set<Uuid> update_ambient_tints(AmbientTints& tints, AmbientNodes& nodes,
                                    std::span<const AmbientTintFollower> followers,
                                    const std::function<bool(const Uuid&)>& is_live,
                                    uint64_t now_ms, const std::set<Uuid>& also_followed = {});

// The shown tint has reached its target (or faded out, for a target that is not valid).
bool tint_settled(const AmbientEase& ease);

// Some tint is still moving or a read-back is deferred: frames must go on being drawn.
bool ambient_animating(const AmbientTints& tints, const AmbientNodes& nodes);

}  // namespace tandra::render
