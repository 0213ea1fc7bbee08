#include "audio/control/audio_source_watch.h"

#include <optional>
#include <utility>

#include "audio/planning/audio_side_lists.h"
#include "model/audio/audio_channels.h"
#include "visualizers/plans/visualizer_plans.h"

namespace tandra {

void AudioSourceWatch::update(const ModelState& state) {
    changes_.update(state);
    const bool kept_moved =
        kept_.update(state, changes_, [](const Uuid&, const Shared<Source>& record) {
            return keeps_application_level(*record) ? std::optional<bool>(true) : std::nullopt;
        });
    if (kept_moved) {
        kept_ids_.clear();
        for (const auto& [id, kept] : kept_.facts()) {
            kept_ids_.insert(uuid_text(id));
        }
    }
    const bool ports_moved = port_facts_.update(
        state, changes_,
        [](const Uuid& id, const Shared<Source>& record) { return split_port_of(id, *record); });
    if (ports_moved) {
        ports_.clear();
        for (const auto& [id, port] : port_facts_.facts()) {
            ports_.push_back(port);
        }
        order_split_ports(ports_);
    }
    candidates_.update(state, changes_, [](const Uuid&, const Shared<Source>& record) {
        return input_candidate(record);
    });
    owners_.update(state, changes_,
                   [](const Uuid&, const Shared<Source>& record) { return record->owner; });
    layers_.update(state, changes_, records_where(is_sound_layer));
    split_rows_.update(state, changes_, records_where(may_be_split_row));
}

}  // namespace tandra
