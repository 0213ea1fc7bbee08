#include "model/dynamic/switcher_drawing.h"

#include <vector>

#include "base/saturate.h"
#include "model/records/values/property_bag.h"
#include "model/state/switcher_schedule.h"

namespace tandra {
namespace {

constexpr std::string_view source_key = "source";
constexpr std::string_view from_key = "switch_from";
constexpr std::string_view mix_key = "switch_mix";

// The node with its derived properties for t, or nothing when it already carries them.
std::optional<Source> drawn_switcher(const ModelState& state, const Source& node, int64_t t) {
    const auto now = switcher_state_at(state, node, t);
    Value source = PropertyNodeRef{};
    std::optional<std::pair<Value, Value>> fade;
    if (now) {
        const auto& [settings, pos] = *now;
        source = PropertyNodeRef{settings.sources[pos.to]};
        if (pos.fading) {
            fade.emplace(PropertyNodeRef{settings.sources[pos.from]}, static_cast<double>(pos.mix));
        }
    }
    const PropertyBag& bag = node.props;
    const Value* shown = find_property(bag, source_key);
    const Value* from = find_property(bag, from_key);
    const Value* mix = find_property(bag, mix_key);
    const bool same_fade =
        fade ? from != nullptr && mix != nullptr && *from == fade->first && *mix == fade->second
             : from == nullptr;
    if (shown != nullptr && *shown == source && same_fade) {
        return std::nullopt;
    }
    Source drawn = node;
    PropertyMap& values = drawn.props.values;
    values.insert_or_assign(std::string(source_key), std::move(source));
    if (fade) {
        values.insert_or_assign(std::string(from_key), std::move(fade->first));
        values.insert_or_assign(std::string(mix_key), std::move(fade->second));
    } else {
        values.erase(std::string(from_key));
        values.erase(std::string(mix_key));
    }
    return drawn;
}

}  // namespace

Shared<ModelState> apply_switchers(const Shared<ModelState>& snapshot, int64_t t) {
    std::vector<Source> changed;
    for (const auto& [id, node] : snapshot->sources) {
        if (node->type_id != switcher_type_id) {
            continue;
        }
        if (auto drawn = drawn_switcher(*snapshot, *node, t)) {
            changed.push_back(std::move(*drawn));
        }
    }
    if (changed.empty()) {
        return snapshot;
    }
    ModelState copy = *snapshot;
    for (Source& node : changed) {
        const Uuid id = node.id;
        copy.sources = std::move(copy.sources).set(id, share(std::move(node)));
    }
    return share(std::move(copy));
}

bool any_switcher_moving(const ModelState& snapshot, int64_t t, int64_t window_ms) {
    const int64_t before = saturating_sub(t, window_ms);
    const int64_t after = saturating_add(t, window_ms);
    for (const auto& [id, node] : snapshot.sources) {
        if (node->type_id != switcher_type_id) {
            continue;
        }
        const auto early = switcher_state_at(snapshot, *node, before);
        const auto late = switcher_state_at(snapshot, *node, after);
        if (!early || !late) {
            continue;
        }
        const SwitcherPosition& a = early->second;
        const SwitcherPosition& b = late->second;
        if (a.fading || b.fading || a.to != b.to) {
            return true;
        }
    }
    return false;
}

std::optional<std::pair<Uuid, float>> switcher_crossfade(const Source& node) {
    if (node.type_id != switcher_type_id) {
        return std::nullopt;
    }
    const auto* from = property_if<ValueKind::node_ref>(node.props, from_key);
    const double* mix = property_if<ValueKind::float_>(node.props, mix_key);
    if (from == nullptr || !from->node || mix == nullptr || !(*mix < 1.0)) {
        return std::nullopt;
    }
    return std::pair{*from->node, static_cast<float>(*mix)};
}

}  // namespace tandra
