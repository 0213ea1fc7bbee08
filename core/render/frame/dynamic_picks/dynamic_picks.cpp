#include "render/frame/dynamic_picks/dynamic_picks.h"

namespace tandra::render {

void compute_dynamic_picks(DynamicPicks& state, std::span<const DynamicSourceRow> sources,
                           const DynamicPickPorts& ports) {
    state.waiting.clear();
    std::map<Uuid, std::optional<Uuid>> picks;
    for (const DynamicSourceRow& row : sources) {
        std::optional<Uuid> previous;
        if (auto found = state.picks.find(row.id);
            found != state.picks.end() && found->second &&
            (!ports.exists || ports.exists(*found->second))) {
            previous = found->second;
        }
        std::optional<Uuid> pick;
        if (row.target) {
            const Uuid& target = *row.target;
            if (ports.ensure_image_picture) {
                ports.ensure_image_picture(target);
            }
            // A target that is not a source of the snapshot is never ready.
            const bool ready = (!ports.exists || ports.exists(target)) &&
                               (!ports.ready_to_show || ports.ready_to_show(target));
            if (previous == target || ready) {
                pick = target;
            } else {
                state.waiting.insert(target);
                pick = previous;
            }
        }
        picks.emplace(row.id, pick);
    }
    state.picks = std::move(picks);
}

std::vector<PickChange> dynamic_pick_changes(
    const DynamicPicks& state, const std::function<bool(const Uuid&)>& present,
    const std::function<std::optional<PickedProperty>(const Uuid&)>& property) {
    std::vector<PickChange> changes;
    for (const auto& [id, pick] : state.picks) {
        if (present && !present(id)) {
            continue;
        }
        const std::optional<PickedProperty> held = property ? property(id) : std::nullopt;
        if (held && held->is_source_reference && held->source) {
            if (held->source != pick) {
                changes.push_back({id, pick});
            }
        } else if (pick) {
            changes.push_back({id, pick});
        }
    }
    return changes;
}

bool source_ready_to_show(const ReadinessFacts& f) {
    if (!f.in_snapshot) {
        return true;
    }
    if (f.type_id == "tandra.image") {
        return !f.image_file || f.still_held;
    }
    if (f.type_id == "tandra.media") {
        if (!f.has_live_record) {
            return false;
        }
        if (!f.has_picture) {
            if (f.player_unloaded) {
                return false;
            }
            if (f.played_out && (f.play_count < 2 || f.repeat_mark) && !f.end_mark) {
                const std::optional<bool> policy =
                    f.clear_when_done ? f.clear_when_done : f.obs_clear_on_media_end;
                if (!policy || *policy) {
                    return true;  // it will show nothing, as wanted
                }
            }
            return false;
        }
        if (f.restart_when_shown == false) {
            return true;
        }
        if (f.player_unloaded) {
            return false;
        }
        return f.show_anyway_mark || !f.hold_mark;
    }
    if (f.live_kind) {
        return f.has_live_record && f.has_picture;
    }
    return true;
}

}  // namespace tandra::render
