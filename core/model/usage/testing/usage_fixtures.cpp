// The helpers of model/usage/tests/usage_fixtures.h, compiled once for the test programs that
// link the usage test support library.
#include "model/usage/tests/usage_fixtures.h"

#include <optional>
#include <utility>
#include <vector>

namespace tandra::testing {

// A rule whose trigger names `mentioned` (any id: the rule's text is what counts).
Uuid add_rule(ModelState& state, std::string_view name, const Uuid& mentioned, bool enabled) {
    Rule rule;
    rule.id = new_id();
    rule.name = std::string(name);
    rule.enabled = enabled;
    rule.trigger = TriggerLayerShown{mentioned};
    const Uuid id = rule.id;
    state.rules = std::move(state.rules).set(id, share(std::move(rule)));
    return id;
}

Uuid add_detect_rule(ModelState& state, std::string_view name, const Uuid& detector) {
    const Uuid id = add_rule(state, name, detector);
    Rule rule = **state.rules.find(id);
    rule.trigger = TriggerDetect{.detector = detector};
    state.rules = std::move(state.rules).set(id, share(std::move(rule)));
    return id;
}

Uuid add_detector(ModelState& state, std::initializer_list<Uuid> watched) {
    Detector detector;
    detector.id = new_id();
    detector.name = "Watcher";
    for (const Uuid& source : watched) {
        detector.watch.push_back(Watch{.source = source, .role = std::nullopt});
    }
    const Uuid id = detector.id;
    state.detectors = std::move(state.detectors).set(id, share(std::move(detector)));
    return id;
}

// A node reference under `key` in the filter's settings, wherever the filter is.
void set_filter_node_ref(ModelState& state, const Uuid& owner, const Uuid& filter_id,
                         const std::string& key, std::optional<Uuid> node) {
    const auto point = [&](std::vector<Filter>& filters) {
        for (Filter& filter : filters) {
            if (filter.id == filter_id) {
                filter.props.values[key] = Value{PropertyNodeRef{node}};
            }
        }
    };
    if (state.sources.contains(owner)) {
        edit_source(state, owner, [&](Source& s) { point(s.filters); });
    } else {
        edit_scene(state, owner, [&](Scene& s) { point(s.filters); });
    }
}

// A layer on the scene's layout for `canvas`, made when the scene has none there yet.
Uuid add_layer_on(ModelState& state, const Uuid& scene_id, const Uuid& canvas,
                  ItemContent content) {
    const Uuid id = new_id();
    edit_scene(state, scene_id, [&](Scene& scene) {
        auto [layout, _] = scene.layouts.try_emplace(canvas, SceneLayout{canvas, FrameSize{}, {}});
        Item item;
        item.id = id;
        item.scene_item_id = scene.next_item_id++;
        item.content = std::move(content);
        layout->second.items.push_back(std::move(item));
    });
    return id;
}

}  // namespace tandra::testing
