#include "render/generated/chat_overlay/layer/history_sync.h"

#include <algorithm>
#include <variant>

#include "base/saturate.h"

namespace tandra::chat_overlay {

namespace {

void forget(ChatOverlayState& state, uint64_t id) {
    state.arrivals.erase(id);
    state.schedule.erase(id);
    state.pictures.erase(id);
}

bool slot_waiting(const ChatOverlayState& state, int64_t v, int64_t now) {
    return v != never_shown && now < saturating_add(v, state.slot_length);
}

void add_row(ChatOverlayState& state, ChatEvent event, int64_t now) {
    state.arrivals[event.eid] = now;
    if (is_event_kind(event.kind)) {
        state.new_event_ids.push_back(event.eid);
    }
    auto after = std::upper_bound(state.rows.begin(), state.rows.end(), event.ts,
                                  [](int64_t ts, const ChatEvent& row) { return ts < row.ts; });
    state.rows.insert(after, std::move(event));
    while (state.rows.size() > overlay_rows_kept) {
        forget(state, state.rows.front().eid);
        state.rows.pop_front();
    }
}

void delete_rows(ChatOverlayState& state, const std::vector<uint64_t>& ids) {
    std::erase_if(state.rows, [&](const ChatEvent& row) {
        return std::find(ids.begin(), ids.end(), row.eid) != ids.end();
    });
}

void apply(ChatOverlayState& state, const ChatChange& change, const chat::ChatEmotes& emotes,
           int64_t now) {
    if (const auto* added = std::get_if<chat_changes::Row>(&change)) {
        add_row(state, added->row, now);
    } else if (const auto* deleted = std::get_if<chat_changes::Deleted>(&change)) {
        delete_rows(state, deleted->eids);
        if (!state.schedule.empty()) {
            for (uint64_t id : deleted->eids) {
                auto it = state.schedule.find(id);
                if (it != state.schedule.end() && slot_waiting(state, it->second, now)) {
                    // The showing or next row went away: the rows still waiting get new slots
                    // from now when the schedule is filled again.
                    std::erase_if(state.schedule, [&](const auto& entry) {
                        return entry.second == never_shown ||
                               slot_waiting(state, entry.second, now);
                    });
                    state.queue_free_at = now;
                    break;
                }
            }
        }
        for (uint64_t id : deleted->eids) {
            state.pictures.erase(id);
            state.schedule.erase(id);
        }
    } else if (const auto* edited = std::get_if<chat_changes::Edited>(&change)) {
        auto row = std::find_if(state.rows.begin(), state.rows.end(),
                                [&](const ChatEvent& r) { return r.eid == edited->eid; });
        if (row != state.rows.end()) {
            row->text = edited->text;
            row->parts = !edited->parts.empty()
                             ? edited->parts
                             : emotes.parts_from_text(row->platform, row->channel, edited->text);
            row->flags.edited = true;
        }
        state.pictures.erase(edited->eid);
    } else if (const auto* cleared = std::get_if<chat_changes::Cleared>(&change)) {
        std::erase_if(state.rows, [&](const ChatEvent& row) {
            bool covered = row.platform == cleared->platform && row.channel == cleared->channel &&
                           (cleared->through == 0 || row.eid <= cleared->through);
            if (!covered) {
                return false;
            }
            if (!is_event_kind(row.kind)) {
                return true;
            }
            if (std::find(state.new_event_ids.begin(), state.new_event_ids.end(), row.eid) !=
                state.new_event_ids.end()) {
                return false;  // its alert is still due
            }
            auto slot = state.schedule.find(row.eid);
            return slot == state.schedule.end() || !slot_waiting(state, slot->second, now);
        });
    } else if (const auto* replaced = std::get_if<chat_changes::Replaced>(&change)) {
        auto row = std::find_if(state.rows.begin(), state.rows.end(),
                                [&](const ChatEvent& r) { return r.eid == replaced->row.eid; });
        if (row != state.rows.end()) {
            *row = replaced->row;
            state.pictures.erase(replaced->row.eid);
        }
    } else if (const auto* featured = std::get_if<chat_changes::Featured>(&change)) {
        state.pinned = featured->row;
        state.pinned_since = now;
        state.featured_picture.reset();
    }
}

void trim_maps(ChatOverlayState& state) {
    size_t n = state.rows.size();
    if (n >= state.arrivals.size() && n >= state.schedule.size() && n >= state.pictures.size()) {
        return;
    }
    std::unordered_map<uint64_t, bool> present;
    for (const ChatEvent& row : state.rows) {
        present[row.eid] = true;
    }
    auto keep = [&](auto& map) {
        std::erase_if(map, [&](const auto& entry) { return !present.contains(entry.first); });
    };
    keep(state.arrivals);
    keep(state.schedule);
    keep(state.pictures);
}

void reload(ChatOverlayState& state, const chat::ChatBusReader& bus, int64_t now) {
    chat::HistorySnapshot snapshot = bus.history_snapshot();
    std::vector<ClearPoint> clears = bus.clear_points();
    std::erase_if(snapshot.events, [&](const ChatEvent& e) {
        return std::any_of(clears.begin(), clears.end(), [&](const ClearPoint& p) {
            return p.platform == e.platform && p.channel == e.channel && p.through >= e.eid;
        });
    });
    size_t first =
        snapshot.events.size() > overlay_rows_kept ? snapshot.events.size() - overlay_rows_kept : 0;
    state.rows.assign(std::make_move_iterator(snapshot.events.begin() + first),
                      std::make_move_iterator(snapshot.events.end()));
    state.arrivals.clear();
    int64_t settled = saturating_sub(now, entrance_ms);
    std::unordered_map<uint64_t, bool> present;
    for (const ChatEvent& row : state.rows) {
        state.arrivals[row.eid] = std::min(settled, row.ts);
        present[row.eid] = true;
    }
    std::erase_if(state.schedule,
                  [&](const auto& entry) { return !present.contains(entry.first); });
    state.synced = true;
    state.bus_seq = snapshot.seq;
    state.last_alert_check = std::max(state.last_alert_check, now);
    state.pinned = bus.pinned_message();
    state.pinned_since = settled;
    state.featured_picture.reset();
}

}  // namespace

bool is_event_kind(ChatEventKind kind) {
    return kind >= ChatEventKind::follow;
}

void sync_overlay_history(ChatOverlayState& state, const chat::ChatBusReader& bus,
                          const chat::ChatEmotes& emotes, int64_t now) {
    if (state.synced) {
        std::optional<chat::ChangesSince> since =
            bus.changes_since(state.bus_seq, overlay_changes_per_frame);
        if (!since) {
            state.synced = false;
            state.pictures.clear();
        } else if (!since->changes.empty()) {
            state.bus_seq = since->last_seq;
            for (const ChatChange& change : since->changes) {
                apply(state, change, emotes, now);
            }
            trim_maps(state);
        }
    }
    if (!state.synced) {
        reload(state, bus, now);
    }
}

}  // namespace tandra::chat_overlay
