#pragma once
// Where one source is used: the layers that show it, the automation rules and picture detectors
// that depend on it, the sources and scenes whose settings point at it, its audio group and
// whether a transition uses it. The sources manager shows one such record per source; the
// removal and merge planners read it to learn what a source's removal touches.

#include <concepts>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/state/model_state.h"

namespace tandra {

// One layer (scene item) that shows a source.
struct LayerRef {
    Uuid scene;
    Uuid canvas;  // of the layout that holds the item
    Uuid item;
    friend bool operator==(const LayerRef&, const LayerRef&) = default;
};
template <std::same_as<LayerRef> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("LayerRef", json::required("scene", &Self::scene),
                        json::required("canvas", &Self::canvas),
                        json::required("item", &Self::item));
}

struct SourceUsage {
    Uuid source{};                      // always the id asked about
    std::vector<LayerRef> layers{};     // in the order of source_placements
    std::vector<Uuid> scenes{};         // of those layers, each once, by first appearance
    std::vector<Uuid> rules{};          // rule names in byte order
    std::vector<Uuid> detectors{};      // in id order
    std::vector<Uuid> sources{};        // other sources whose (filters') settings point at it
    std::vector<Uuid> scene_filters{};  // scenes with a filter whose settings point at it
    std::optional<Uuid> audio_group{};
    bool transitions = false;  // the default or a saved transition mentions it
    friend bool operator==(const SourceUsage&, const SourceUsage&) = default;
};
template <std::same_as<SourceUsage> Self>
constexpr auto describe(json::As<Self>) {
    using U = Self;
    return json::record(
        "SourceUsage", json::required("source", &U::source), json::required("layers", &U::layers),
        json::required("scenes", &U::scenes), json::required("rules", &U::rules),
        json::required("detectors", &U::detectors), json::required("sources", &U::sources),
        json::required("scene_filters", &U::scene_filters),
        json::optional("audio_group", &U::audio_group),
        json::required("transitions", &U::transitions));
}

// An id that names no source gives the empty usage of that id. Rules count whether enabled or
// not, and whatever part of them (trigger, conditions, steps) mentions the source, one of its
// filters or one of its layers. Transitions of scene pairs, scenes' own entry transitions and
// layers' show and hide transitions are not looked at.
SourceUsage source_usage(const ModelState& state, const Uuid& source_id);

// The collection's rules in the order usage reports list them: rule-id order, stable-sorted by
// name in byte order.
std::vector<const Rule*> rules_in_report_order(const ModelState& state);

// Whether a property of the bag is a node reference holding `node`.
bool bag_refers_to(const PropertyBag& bag, const Uuid& node);

// The same for the source's own settings or any of its filters' settings.
bool source_settings_refer_to(const Source& source, const Uuid& node);

// The same for any filter of the scene.
bool scene_filters_refer_to(const Scene& scene, const Uuid& node);

}  // namespace tandra
