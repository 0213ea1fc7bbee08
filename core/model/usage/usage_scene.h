#pragma once
// Scene usage for the sources manager (how each scene is built and where it is used) and the
// placement queries of the chooser that adds one layer to several scenes.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/state/model_state.h"

namespace tandra {

// Types whose pictures or sound run on their own while shown: "tandra.ndi", "tandra.media",
// "tandra.spout", "tandra.camera", "tandra.browser", "tandra.slideshow", "tandra.clip_wall",
// "tandra.game_capture", "tandra.window_capture", "tandra.display_capture" and every
// "tandra.audio_" type.
bool is_live_source_type(std::string_view type_id);

struct SceneUsage {
    Uuid scene{};
    uint64_t layers = 0;            // source and scene layers of all layouts; dividers do not count
    uint64_t sources = 0;           // distinct sources of its own source layers
    std::vector<Uuid> nests{};      // distinct nested scenes, by first appearance
    std::vector<Uuid> nested_in{};  // scenes that place this one
    std::vector<Uuid> rules{};      // rules whose text mentions the scene's own id
    uint64_t live_sources = 0;      // distinct live sources shown here or nested at any depth
    friend bool operator==(const SceneUsage&, const SceneUsage&) = default;
};
template <std::same_as<SceneUsage> Self>
constexpr auto describe(json::As<Self>) {
    using U = Self;
    return json::record(
        "SceneUsage", json::required("scene", &U::scene), json::required("layers", &U::layers),
        json::required("sources", &U::sources), json::required("nests", &U::nests),
        json::required("nested_in", &U::nested_in), json::required("rules", &U::rules),
        json::required("live_sources", &U::live_sources));
}

// Nested scene id -> the scenes whose layouts place it: scenes in id order, layouts in canvas-id
// order, layers in order, each parent once.
using NestedInIndex = std::map<Uuid, std::vector<Uuid>>;
NestedInIndex nested_in_index(const ModelState& state);

// Every rule in rule-id order with the ids its JSON text mentions.
using RuleMentionList = std::vector<std::pair<Uuid, std::set<Uuid>>>;
RuleMentionList rule_mention_list(const ModelState& state);

// One entry per id of the scene list that names a scene, in scene-list order; nesting loops end.
std::vector<SceneUsage> scene_usage_entries(const ModelState& state, const NestedInIndex& nested_in,
                                            const RuleMentionList& rule_mentions);

// scene_usage_entries with the index and mention list built from the same state.
std::vector<SceneUsage> scene_usages(const ModelState& state);

// Why a layer content cannot go into a scene.
namespace candidate_blocks {
struct Itself {  // the content is this very scene
    friend bool operator==(const Itself&, const Itself&) = default;
};
struct Inside {  // this scene is nested, at some depth, inside the content scene
    Uuid scene;
    friend bool operator==(const Inside&, const Inside&) = default;
};
template <std::same_as<Inside> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene));
}
}  // namespace candidate_blocks

using CandidateBlock = std::variant<candidate_blocks::Itself, candidate_blocks::Inside>;

namespace candidate_blocks {
template <std::same_as<CandidateBlock> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("CandidateBlock", "kind",
                                         json::unit_variant<Itself>("itself", "Itself"),
                                         json::struct_variant<Inside>("inside", "Inside"));
}
}  // namespace candidate_blocks

struct SceneCandidate {
    Uuid scene{};
    Name name{};
    uint64_t layers = 0;  // layers of the scene that already show the same content
    std::optional<CandidateBlock> blocked{};
    friend bool operator==(const SceneCandidate&, const SceneCandidate&) = default;
};
template <std::same_as<SceneCandidate> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::record(
        "SceneCandidate", json::required("scene", &C::scene), json::required("name", &C::name),
        json::required("layers", &C::layers),
        json::optional_defaulted("blocked", &C::blocked).omit_when(json::when_none));
}

// Every scene of the scene list as a target for a new layer of `content`. A divider content
// matches no layer and is never blocked.
std::vector<SceneCandidate> scene_candidates(const ModelState& state, const ItemContent& content);

// Whether a scene layer of `scene` leads to `target`: it shows `target` or a scene that nests it
// at some depth. With `target` the scene's own id it tells a scene that contains itself.
bool scene_layer_leads_to(const ModelState& state, const Scene& scene, const Uuid& target);

}  // namespace tandra
