#include "model/collection/switcher_media_end.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/saturate.h"
#include "model/records/values/property_bag.h"
#include "model/state/live_source_kinds.h"
#include "model/state/switcher_settings.h"
#include "model/state/switcher_schedule.h"

namespace tandra {
namespace {

bool forwards(std::string_view type_id) {
    return type_id == "tandra.mirror" || type_id == "tandra.dynamic" || type_id == switcher_type_id;
}

// The source whose media a member shows: a forwarding source's "source" link, else the member.
Uuid media_of(const ModelState& state, const Uuid& member) {
    const Shared<Source>* node = state.sources.find(member);
    if (node == nullptr || !forwards((*node)->type_id)) {
        return member;
    }
    const auto* link = property_if<ValueKind::node_ref>((*node)->props, "source");
    return link != nullptr && link->node ? *link->node : member;
}

SwitchTo step_of(SwitcherOrder order) {
    switch (order) {
        case SwitcherOrder::next:
            return SwitchTo::next;
        case SwitcherOrder::previous:
            return SwitchTo::previous;
        case SwitcherOrder::random:
        case SwitcherOrder::shuffle:
            return SwitchTo::random;
    }
    return SwitchTo::next;
}

bool played_to_its_end(const MediaPlaybackStatus& status, int64_t on_since_ms) {
    const bool known_length =
        status.length_s && std::isfinite(*status.length_s) && *status.length_s > 0;
    const bool came_round =
        status.playing && status.pass >= 1 && status.pass_began_ms >= on_since_ms;
    return known_length && status.shown_on_air && (status.ended || came_round);
}

}  // namespace

IdSet switcher_live_members(const ModelState& snapshot, const IdSet& on_air) {
    IdSet live;
    for (const auto& [id, node] : snapshot.sources) {
        if (node->type_id != switcher_type_id || !on_air.contains(id)) {
            continue;
        }
        const std::optional<SwitcherSettings> settings = read_switcher_settings(snapshot, *node);
        if (!settings) {
            continue;
        }
        for (const Uuid& member : settings->sources) {
            const Uuid shown = media_of(snapshot, member);
            const Shared<Source>* source = snapshot.sources.find(shown);
            if (source == nullptr || (*source)->type_id == "tandra.media" ||
                !source_kind_is_live((*source)->type_id)) {
                continue;
            }
            live = live.set(shown, {});
        }
    }
    return live;
}

std::vector<commands::SwitchSource> media_end_switch_commands(
    const ModelState& snapshot, int64_t now_ms, const MediaPlaybackRegistry& registry,
    const IdSet& on_air) {
    std::vector<commands::SwitchSource> moves;
    for (const auto& [id, node] : snapshot.sources) {
        if (node->type_id != switcher_type_id || !on_air.contains(id)) {
            continue;
        }
        const auto now = switcher_state_at(snapshot, *node, now_ms);
        if (!now || now->first.mode != SwitcherMode::media_end || now->first.sources.size() < 2) {
            continue;
        }
        const auto& [settings, pos] = *now;
        const auto status = registry.playback_status(media_of(snapshot, settings.sources[pos.to]));
        if (status && status->taken_ms >= saturating_add(pos.since_ms, media_end_settle_ms) &&
            played_to_its_end(*status, pos.since_ms)) {
            moves.push_back({.source = id,
                             .step = switch_step_choice({step_of(settings.order), 0}),
                             .at_ms = now_ms});
        }
    }
    return moves;
}

void send_switcher_moves(const ModelClient& client, std::vector<commands::SwitchSource> moves) {
    if (moves.empty()) {
        return;
    }
    Transaction transaction{.label = std::string(switcher_moves_label),
                            .origin = origins::System{},
                            .commands = {},
                            .coalesce = std::nullopt};
    transaction.commands.reserve(moves.size());
    for (auto& move : moves) {
        transaction.commands.emplace_back(std::move(move));
    }
    (void)apply_and_wait(client, std::move(transaction));
}

}  // namespace tandra
