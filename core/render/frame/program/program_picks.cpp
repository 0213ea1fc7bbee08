#include "render/frame/program/program_picks.h"

#include "render/frame/program/program_phases.h"
#include "model/state/live_source_kinds.h"
#include "model/state/model_queries.h"

namespace tandra::clock {

std::vector<render::DynamicSourceRow> dynamic_source_rows(const ModelState& state) {
    std::vector<render::DynamicSourceRow> rows;
    for (const auto& [id, source] : state.sources) {
        if (source && source->type_id == "tandra.dynamic") {
            rows.push_back({id, source_link_target(state, id)});
        }
    }
    return rows;
}

render::ReadinessFacts readiness_facts(const ModelState& state, const Uuid& id,
                                       const render::PictureStores* stores) {
    render::ReadinessFacts facts;
    const Shared<Source>* found = state.sources.find(id);
    if (found == nullptr || *found == nullptr) {
        facts.in_snapshot = false;
        return facts;
    }
    const Source& source = **found;
    facts.type_id = source.type_id;
    facts.live_kind = source_kind_is_live(source.type_id);
    facts.image_file = image_file_of(source);
    if (stores != nullptr) {
        if (facts.image_file) {
            const auto still = stores->stills.find(*facts.image_file);
            facts.still_held = still != stores->stills.end() && still->second != nullptr;
        }
        if (const auto live = stores->live.find(id); live != stores->live.end()) {
            facts.has_live_record = true;
            facts.has_picture = live->second.picture.has_value();
        }
    }
    return facts;
}

std::optional<ModelState> picked_snapshot(const ModelState& state,
                                          const render::DynamicPicks& picks) {
    const std::vector<render::PickChange> changes = render::dynamic_pick_changes(
        picks, [&](const Uuid& id) { return state.sources.contains(id); },
        [&](const Uuid& id) -> std::optional<render::PickedProperty> {
            const Shared<Source>* source = state.sources.find(id);
            if (source == nullptr || *source == nullptr) {
                return std::nullopt;
            }
            const PropertyNodeRef* ref =
                property_if<ValueKind::node_ref>((*source)->props, "source");
            if (ref == nullptr) {
                return std::nullopt;
            }
            const bool names_source = ref->node && state.sources.contains(*ref->node);
            return render::PickedProperty{names_source, names_source ? ref->node : std::nullopt};
        });
    if (changes.empty()) {
        return std::nullopt;
    }
    ModelState picked = state;
    for (const render::PickChange& change : changes) {
        Source source = **picked.sources.find(change.dynamic_source);
        source.props.values.insert_or_assign("source", Value{PropertyNodeRef{change.pick}});
        picked.sources =
            std::move(picked.sources).set(change.dynamic_source, share(std::move(source)));
    }
    return picked;
}

}  // namespace tandra::clock
