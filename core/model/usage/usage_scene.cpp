#include "model/usage/usage_scene.h"

#include <algorithm>
#include <array>

#include "model/state/model_queries.h"
#include "model/usage/rule_ids.h"

namespace tandra {
namespace {

// Every layer of every layout of the scene, layouts in canvas-id order.
template <typename Visit>
void for_each_layer(const Scene& scene, Visit&& visit) {
    for (const auto& [_, layout] : scene.layouts) {
        for (const Item& item : layout.items) {
            visit(item);
        }
    }
}

void push_once(std::vector<Uuid>& ids, const Uuid& id) {
    if (std::ranges::find(ids, id) == ids.end()) {
        ids.push_back(id);
    }
}

// The distinct live sources of the scene and of every scene it nests at any depth; each scene is
// walked once, so nesting loops end.
uint64_t live_source_count(const ModelState& state, const Uuid& start) {
    std::vector<Uuid> stack{start};
    std::set<Uuid> visited;
    std::set<Uuid> live;
    while (!stack.empty()) {
        const Uuid id = stack.back();
        stack.pop_back();
        if (!visited.insert(id).second) {
            continue;
        }
        const Shared<Scene>* scene = state.scenes.find(id);
        if (scene == nullptr) {
            continue;
        }
        for_each_layer(**scene, [&](const Item& item) {
            if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                const Shared<Source>* source = state.sources.find(shown->source);
                if (source != nullptr && is_live_source_type((*source)->type_id)) {
                    live.insert(shown->source);
                }
            } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                stack.push_back(nested->scene);
            }
        });
    }
    return live.size();
}

SceneUsage usage_of(const ModelState& state, const Scene& scene, const NestedInIndex& nested_in,
                    const RuleMentionList& rule_mentions) {
    SceneUsage usage{.scene = scene.id};
    std::set<Uuid> direct;
    for_each_layer(scene, [&](const Item& item) {
        if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
            ++usage.layers;
            direct.insert(shown->source);
        } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
            ++usage.layers;
            push_once(usage.nests, nested->scene);
        }
    });
    usage.sources = direct.size();
    usage.live_sources = live_source_count(state, scene.id);
    if (auto parents = nested_in.find(scene.id); parents != nested_in.end()) {
        usage.nested_in = parents->second;
    }
    for (const auto& [rule_id, mentioned] : rule_mentions) {
        if (mentioned.contains(scene.id)) {
            usage.rules.push_back(rule_id);
        }
    }
    return usage;
}

uint64_t layers_showing(const Scene& scene, const ItemContent& content) {
    if (std::holds_alternative<item_contents::Divider>(content)) {
        return 0;
    }
    uint64_t count = 0;
    for_each_layer(scene, [&](const Item& item) { count += item.content == content ? 1 : 0; });
    return count;
}

std::optional<CandidateBlock> block_for(const ModelState& state, const Scene& scene,
                                        const ItemContent& content) {
    const auto* nested = std::get_if<item_contents::Scene>(&content);
    if (nested == nullptr) {
        return std::nullopt;
    }
    if (nested->scene == scene.id) {
        return candidate_blocks::Itself{};
    }
    if (scene_reaches(state, nested->scene, scene.id)) {
        return candidate_blocks::Inside{.scene = nested->scene};
    }
    return std::nullopt;
}

// The scenes of the scene list that the scene map holds, in list order.
template <typename Visit>
void for_each_listed_scene(const ModelState& state, Visit&& visit) {
    for (const Uuid& id : state.scene_order) {
        if (const Shared<Scene>* scene = state.scenes.find(id)) {
            visit(**scene);
        }
    }
}

}  // namespace

bool is_live_source_type(std::string_view type_id) {
    static constexpr std::array<std::string_view, 10> live = {"tandra.ndi",
                                                              "tandra.media",
                                                              "tandra.spout",
                                                              "tandra.camera",
                                                              "tandra.browser",
                                                              "tandra.slideshow",
                                                              "tandra.clip_wall",
                                                              "tandra.game_capture",
                                                              "tandra.window_capture",
                                                              "tandra.display_capture"};
    return type_id.starts_with("tandra.audio_") || std::ranges::find(live, type_id) != live.end();
}

NestedInIndex nested_in_index(const ModelState& state) {
    NestedInIndex index;
    for (const auto& [scene_id, scene] : state.scenes) {
        for_each_layer(*scene, [&](const Item& item) {
            if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                push_once(index[nested->scene], scene_id);
            }
        });
    }
    return index;
}

RuleMentionList rule_mention_list(const ModelState& state) {
    RuleMentionList mentions;
    mentions.reserve(state.rules.size());
    for (const auto& [rule_id, rule] : state.rules) {
        mentions.emplace_back(rule_id, rule_referenced_ids(*rule));
    }
    return mentions;
}

std::vector<SceneUsage> scene_usage_entries(const ModelState& state, const NestedInIndex& nested_in,
                                            const RuleMentionList& rule_mentions) {
    std::vector<SceneUsage> entries;
    for_each_listed_scene(state, [&](const Scene& scene) {
        entries.push_back(usage_of(state, scene, nested_in, rule_mentions));
    });
    return entries;
}

std::vector<SceneUsage> scene_usages(const ModelState& state) {
    return scene_usage_entries(state, nested_in_index(state), rule_mention_list(state));
}

std::vector<SceneCandidate> scene_candidates(const ModelState& state, const ItemContent& content) {
    std::vector<SceneCandidate> candidates;
    for_each_listed_scene(state, [&](const Scene& scene) {
        candidates.push_back(SceneCandidate{.scene = scene.id,
                                            .name = scene.name,
                                            .layers = layers_showing(scene, content),
                                            .blocked = block_for(state, scene, content)});
    });
    return candidates;
}

bool scene_layer_leads_to(const ModelState& state, const Scene& scene, const Uuid& target) {
    return scene_shows_itself(scene.layouts, state, target);
}

}  // namespace tandra
