#include "render/generated/ambient_tints/ambient_tints.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {
namespace {

constexpr uint64_t change_hold_ms = 599;  // a verdict that lasts longer than this is taken
constexpr size_t spread_nodes = 8;
constexpr float settled_within = 5e-4f;

float weighted_distance(const AmbientTarget& target, const std::array<float, 4>& shown) {
    return std::max({std::fabs(target.r - shown[0]) * 0.2126f,
                     std::fabs(target.g - shown[1]) * 0.7152f,
                     std::fabs(target.b - shown[2]) * 0.0722f});
}

AmbientTarget target_of(const std::optional<LinearColour>& tint) {
    if (!tint) {
        return {};
    }
    return {true, (*tint)[0], (*tint)[1], (*tint)[2]};
}

// A new tint shows nothing yet, in white.
AmbientEase& tint_entry(std::map<Uuid, AmbientEase>& map, const Uuid& key) {
    return map.try_emplace(key, AmbientEase{false, 0, {}, {1, 1, 1, 0}}).first->second;
}

}  // namespace

bool samples_give_colour(const std::optional<std::vector<AmbientSample>>& samples, bool live) {
    return samples && estimate_sample_color(*samples, false) &&
           !(live && is_uniform_frame(*samples));
}

void judge_node_colour(AmbientTints& tints, const Uuid& node,
                       const std::optional<std::vector<AmbientSample>>& samples, bool live,
                       uint64_t now_ms) {
    const bool verdict = samples_give_colour(samples, live);
    auto found = tints.node_colours.find(node);
    if (found == tints.node_colours.end()) {
        NodeColourState state;
        state.valid = verdict;
        if (verdict) {
            state.samples = samples;
        }
        tints.node_colours.emplace(node, std::move(state));
        return;
    }
    NodeColourState& state = found->second;
    if (!samples && !state.valid) {
        state.changing = false;
    } else if (verdict == state.valid) {
        state.changing = false;
        if (verdict) {
            state.samples = samples;
        }
    } else if (!state.changing || now_ms < state.since) {
        state.changing = true;
        state.since = now_ms;
    } else if (now_ms - state.since > change_hold_ms) {
        state.valid = verdict;
        state.samples = verdict ? samples : std::nullopt;
        state.changing = false;
    }
}

std::set<Uuid> update_ambient_tints(AmbientTints& tints, AmbientNodes& nodes,
                                    std::span<const AmbientTintFollower> followers,
                                    const std::function<bool(const Uuid&)>& is_live,
                                    uint64_t now_ms, const std::set<Uuid>& also_followed) {
    for (const auto& [node, samples] : nodes.last_samples) {
        judge_node_colour(tints, node, samples, is_live && is_live(node), now_ms);
    }
    auto node_colour = [&](const Uuid& node, bool vivid) -> std::optional<LinearColour> {
        const auto found = tints.node_colours.find(node);
        if (found == tints.node_colours.end() || !found->second.samples) {
            return std::nullopt;
        }
        return estimate_sample_color(*found->second.samples, vivid);
    };
    std::set<Uuid> seen_effects;
    std::set<std::pair<Uuid, Uuid>> seen_pairs;
    std::set<Uuid> followed;
    for (const AmbientTintFollower& follower : followers) {
        const AmbientMatchSettings& settings = follower.settings;
        seen_effects.insert(follower.effect);
        followed.insert(follower.followed.begin(), follower.followed.end());
        std::vector<LinearColour> colours;
        for (const Uuid& node : follower.followed) {
            if (std::optional<LinearColour> colour = node_colour(node, settings.vivid)) {
                colours.push_back(*colour);
            }
        }
        if (settings.by_position) {
            const size_t n = std::min(follower.followed.size(), spread_nodes);
            for (size_t i = 0; i < n; ++i) {
                const Uuid& node = follower.followed[i];
                const std::optional<LinearColour> colour = node_colour(node, settings.vivid);
                const AmbientTarget target =
                    colour
                        ? target_of(tint_from_colors(std::span(&*colour, 1), settings.saturation))
                        : AmbientTarget{};
                const std::pair<Uuid, Uuid> pair{follower.effect, node};
                seen_pairs.insert(pair);
                AmbientEase& ease =
                    tints.spread_tints.try_emplace(pair, AmbientEase{false, 0, {}, {1, 1, 1, 0}})
                        .first->second;
                ease_ambient_colour(ease, target, now_ms, settings.ease);
            }
        }
        ease_ambient_colour(tint_entry(tints.tints, follower.effect),
                            target_of(tint_from_colors(colours, settings.saturation)), now_ms,
                            settings.ease);
    }
    std::erase_if(tints.tints,
                  [&](const auto& entry) { return !seen_effects.contains(entry.first); });
    std::erase_if(tints.spread_tints,
                  [&](const auto& entry) { return !seen_pairs.contains(entry.first); });
    const auto kept = [&](const Uuid& node) {
        return followed.contains(node) || also_followed.contains(node);
    };
    auto unfollowed = [&](const auto& entry) { return !kept(entry.first); };
    std::erase_if(tints.node_colours, unfollowed);
    std::erase_if(nodes.sampled_at, unfollowed);
    std::erase_if(nodes.last_samples, unfollowed);
    std::erase_if(nodes.motion, unfollowed);
    std::erase_if(nodes.deferred, [&](const Uuid& node) { return !kept(node); });
    return followed;
}

bool tint_settled(const AmbientEase& ease) {
    if (ease.target.present) {
        return weighted_distance(ease.target, ease.shown) < settled_within &&
               std::fabs(1 - ease.shown[3]) < settled_within;
    }
    return std::fabs(ease.shown[3]) < settled_within;
}

bool ambient_animating(const AmbientTints& tints, const AmbientNodes& nodes) {
    if (!nodes.deferred.empty()) {
        return true;
    }
    for (const auto& [effect, ease] : tints.tints) {
        if (!tint_settled(ease)) {
            return true;
        }
    }
    for (const auto& [pair, ease] : tints.spread_tints) {
        if (!tint_settled(ease)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra::render
