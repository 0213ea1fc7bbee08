#include "render/generated/ambient_tints/followed_nodes.h"

#include <set>

namespace tandra::render {
namespace {

template <typename Keep>
std::vector<Uuid> followed_where(const FollowGraph& graph, Keep keep) {
    std::set<Uuid> nodes;
    for (const auto& [follower, followed] : graph.followed) {
        for (const Uuid& node : followed) {
            if (keep(node)) {
                nodes.insert(node);
            }
        }
    }
    return {nodes.begin(), nodes.end()};
}

}  // namespace

std::vector<Uuid> followed_source_ids(const FollowGraph& graph, const ModelState& model) {
    return followed_where(graph,
                          [&](const Uuid& node) { return model.sources.find(node) != nullptr; });
}

std::vector<Uuid> followed_scene_ids(const FollowGraph& graph, const ModelState& model) {
    return followed_where(graph,
                          [&](const Uuid& node) { return model.scenes.find(node) != nullptr; });
}

}  // namespace tandra::render
