#include "render/generated/follow_graph/follow_graph.h"

#include <algorithm>
#include <functional>
#include <variant>

#include "model/state/model_queries.h"
#include "render/generated/ambient_match/ambient_match.h"

namespace tandra::render {

namespace {

constexpr std::string_view ambient_type = "tandra.filter.ambient";
constexpr std::string_view aurora_type = "tandra.aurora";

void add_effects(std::vector<AmbientFollower>& out, const Uuid& owner,
                 const std::vector<Filter>& filters) {
    for (const Filter& filter : filters) {
        if (filter.enabled && filter.type_id == ambient_type) {
            out.push_back(
                {ambient_follow_list(filter.props), filter.id, owner, FollowerKind::AmbientMatch});
        }
    }
}

}  // namespace

std::vector<AmbientFollower> collect_ambient_followers(const ModelState& model) {
    std::vector<AmbientFollower> out;
    for (const auto& [id, source] : model.sources) {
        add_effects(out, id, source->filters);
    }
    for (const auto& [id, scene] : model.scenes) {
        add_effects(out, id, scene->filters);
    }
    for (const auto& [id, source] : model.sources) {
        if (source->type_id == aurora_type) {
            out.push_back({ambient_follow_list(source->props), id, id, FollowerKind::Aurora});
        }
    }
    return out;
}

std::set<Uuid> nodes_inside_scene(const ModelState& model, const Uuid& scene) {
    std::set<Uuid> inside;
    std::vector<Uuid> stack = {scene};
    while (!stack.empty()) {
        const Uuid id = stack.back();
        stack.pop_back();
        const Shared<Scene>* found = model.scenes.find(id);
        if (found == nullptr) {
            continue;
        }
        for (const auto& [canvas, layout] : (*found)->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                    inside.insert(shown->source);
                    if (const std::optional<Uuid> target =
                            source_link_target(model, shown->source)) {
                        inside.insert(*target);
                    }
                } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                    if (inside.insert(nested->scene).second) {
                        stack.push_back(nested->scene);
                    }
                }
            }
        }
    }
    return inside;
}

FollowGraph build_follow_graph(const ModelState& model) {
    const std::vector<AmbientFollower> followers = collect_ambient_followers(model);
    FollowGraph graph;
    struct Feeding {
        Uuid follower;
        Uuid node;
        std::vector<Uuid> feeders;
    };
    std::vector<Feeding> feedings;
    std::map<Uuid, std::set<Uuid>> inside_cache;
    for (const AmbientFollower& f : followers) {
        graph.owners[f.follower] = f.owner;
        std::vector<Uuid>& kept = graph.followed[f.follower];
        for (const Uuid& id : f.follow) {
            const bool is_scene = model.scenes.contains(id);
            if (!is_scene && !model.sources.contains(id)) {
                continue;  // a stale id vanishes
            }
            kept.push_back(id);
            std::vector<Uuid> feeders;
            if (is_scene) {
                auto cached = inside_cache.find(id);
                if (cached == inside_cache.end()) {
                    cached = inside_cache.emplace(id, nodes_inside_scene(model, id)).first;
                }
                for (const AmbientFollower& other : followers) {
                    if (cached->second.contains(other.owner)) {
                        feeders.push_back(other.follower);
                    }
                }
            } else {
                const std::optional<Uuid> target = source_link_target(model, id);
                for (const AmbientFollower& other : followers) {
                    if (other.kind == FollowerKind::Aurora &&
                        (other.follower == id || (target && other.follower == *target))) {
                        feeders.push_back(other.follower);
                    }
                }
            }
            if (!feeders.empty()) {
                feedings.push_back({f.follower, id, std::move(feeders)});
            }
        }
    }
    std::map<Uuid, std::set<Uuid>> depends_on;
    for (const Feeding& feeding : feedings) {
        depends_on[feeding.follower].insert(feeding.feeders.begin(), feeding.feeders.end());
    }
    for (const Feeding& feeding : feedings) {
        std::set<Uuid> visited;
        std::vector<Uuid> stack = feeding.feeders;
        bool loops = false;
        while (!stack.empty() && !loops) {
            const Uuid at = stack.back();
            stack.pop_back();
            if (!visited.insert(at).second) {
                continue;
            }
            if (at == feeding.follower) {
                loops = true;
                break;
            }
            if (auto next = depends_on.find(at); next != depends_on.end()) {
                stack.insert(stack.end(), next->second.begin(), next->second.end());
            }
        }
        if (loops) {
            graph.loops[feeding.follower].push_back(feeding.node);
        }
    }
    for (const auto& [follower, dropped] : graph.loops) {
        std::erase_if(graph.followed[follower], [&](const Uuid& id) {
            return std::find(dropped.begin(), dropped.end(), id) != dropped.end();
        });
    }
    return graph;
}

}  // namespace tandra::render
