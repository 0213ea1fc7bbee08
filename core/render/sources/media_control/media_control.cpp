#include "render/sources/media_control/media_control.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>

namespace tandra::media_control {

struct MediaTables {
    mutable std::mutex status_lock;  // "media status"
    std::map<Uuid, MediaStatus> statuses;
    mutable std::mutex playback_lock;  // "media playback"
    std::map<Uuid, MediaPlayback> playbacks;
    mutable std::mutex listener_lock;  // "media listener"
    std::shared_ptr<const MediaListener> listener;

    std::shared_ptr<const MediaListener> current_listener() const {
        std::lock_guard guard(listener_lock);
        return listener;
    }
};

namespace {

bool same_but_position(const MediaStatus& a, const MediaStatus& b) {
    // Speeds compare as floats: a speed that is not a number is never the same.
    return a.state == b.state && a.on_air == b.on_air && a.item == b.item && a.items == b.items &&
           a.duration_ms == b.duration_ms && a.error == b.error && a.item_name == b.item_name &&
           a.speed == b.speed && a.looping == b.looping && a.pass == b.pass;
}

uint64_t saturating_u64(double value) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 18446744073709551615.0) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

uint64_t saturating_add(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

}  // namespace

const char* run_state_text(MediaRunState state) {
    switch (state) {
        case MediaRunState::opening:
            return "opening";
        case MediaRunState::playing:
            return "playing";
        case MediaRunState::paused:
            return "paused";
        case MediaRunState::stopped:
            return "stopped";
        case MediaRunState::ended:
            return "ended";
    }
    return "opening";
}

std::optional<uint64_t> media_action_kind(std::string_view word) {
    constexpr std::string_view words[] = {"play", "pause", "toggle",  "restart",
                                          "stop", "next",  "previous"};
    for (uint64_t kind = 0; kind < std::size(words); ++kind) {
        if (word == words[kind]) {
            return kind;
        }
    }
    return std::nullopt;
}

MediaControlEnds new_media_control() {
    auto [sender, receiver] = make_channel<QueuedMediaCommand>(media_command_capacity);
    return MediaControlEnds{MediaControl(std::move(sender), std::make_shared<MediaTables>()),
                            std::move(receiver)};
}

bool MediaControl::send_media_command(const Uuid& source, uint64_t kind, uint64_t value) const {
    return sender_.try_send(QueuedMediaCommand{source, kind, value}).has_value();
}

void MediaControl::update_media_status(const Uuid& source, MediaStatus status) const {
    {
        std::lock_guard guard(tables_->status_lock);
        auto found = tables_->statuses.find(source);
        if (found != tables_->statuses.end() && same_but_position(found->second, status)) {
            const uint64_t implied = status_position_at(found->second, status.at_ms);
            const uint64_t drift = implied > status.position_ms ? implied - status.position_ms
                                                                : status.position_ms - implied;
            if (drift <= 250) {
                return;
            }
        }
        tables_->statuses.insert_or_assign(source, std::move(status));
    }
    // Called with no lock held, so the listener may call back in.
    if (auto listener = tables_->current_listener(); listener && *listener) {
        (*listener)(source);
    }
}

void MediaControl::set_media_playback(const Uuid& source, MediaPlayback playback) const {
    std::lock_guard guard(tables_->playback_lock);
    tables_->playbacks.insert_or_assign(source, playback);
}

std::optional<MediaPlayback> MediaControl::media_playback(const Uuid& source) const {
    std::lock_guard guard(tables_->playback_lock);
    auto found = tables_->playbacks.find(source);
    return found == tables_->playbacks.end() ? std::nullopt : std::optional(found->second);
}

std::optional<MediaStatus> MediaControl::media_status(const Uuid& source) const {
    std::lock_guard guard(tables_->status_lock);
    auto found = tables_->statuses.find(source);
    return found == tables_->statuses.end() ? std::nullopt : std::optional(found->second);
}

std::vector<std::pair<Uuid, MediaStatus>> MediaControl::media_statuses() const {
    std::lock_guard guard(tables_->status_lock);
    return {tables_->statuses.begin(), tables_->statuses.end()};
}

void MediaControl::set_media_listener(MediaListener listener) const {
    auto shared = std::make_shared<const MediaListener>(std::move(listener));
    std::lock_guard guard(tables_->listener_lock);
    tables_->listener = std::move(shared);
}

void MediaControl::prune_media(const std::set<Uuid>& live) const {
    {
        std::lock_guard guard(tables_->playback_lock);
        std::erase_if(tables_->playbacks,
                      [&](const auto& entry) { return !live.contains(entry.first); });
    }
    std::vector<Uuid> removed;
    {
        std::lock_guard guard(tables_->status_lock);
        for (const auto& [id, status] : tables_->statuses) {
            if (!live.contains(id)) {
                removed.push_back(id);
            }
        }
        for (const Uuid& id : removed) {
            tables_->statuses.erase(id);
        }
    }
    if (removed.empty()) {
        return;
    }
    if (auto listener = tables_->current_listener(); listener && *listener) {
        for (const Uuid& id : removed) {
            (*listener)(id);
        }
    }
}

std::vector<std::pair<Uuid, std::vector<QueuedMediaCommand>>> drain_media_commands(
    Receiver<QueuedMediaCommand>& commands) {
    std::vector<std::pair<Uuid, std::vector<QueuedMediaCommand>>> grouped;
    while (auto command = commands.try_recv()) {
        auto found = std::ranges::find_if(
            grouped, [&](const auto& g) { return g.first == command->source; });
        if (found == grouped.end()) {
            grouped.emplace_back(command->source, std::vector<QueuedMediaCommand>{});
            found = std::prev(grouped.end());
        }
        found->second.push_back(*command);
    }
    return grouped;
}

uint64_t status_position_at(const MediaStatus& status, int64_t now_ms) {
    uint64_t position = status.position_ms;
    if (status.state == MediaRunState::playing && status.on_air) {
        // In 128 bits: a difference of two far-apart times cannot wrap.
        const __int128 elapsed = static_cast<__int128>(now_ms) - status.at_ms;
        if (elapsed > 0) {
            const double advanced = std::round(static_cast<double>(elapsed) * status.speed);
            position = saturating_add(position, saturating_u64(advanced));
        }
    }
    return status.duration_ms ? std::min(position, *status.duration_ms) : position;
}

json::Value media_status_json(const MediaStatus& status) {
    json::Object object;
    object.emplace("at_ms", json::Value(status.at_ms));
    object.emplace("duration_ms",
                   status.duration_ms ? json::Value(*status.duration_ms) : json::Value());
    object.emplace("error", status.error ? json::Value(*status.error) : json::Value());
    object.emplace("item", json::Value(status.item));
    object.emplace("item_name", json::Value(status.item_name));
    object.emplace("items", json::Value(status.items));
    object.emplace("looping", json::Value(status.looping));
    object.emplace("on_air", json::Value(status.on_air));
    object.emplace("position_ms", json::Value(status.position_ms));
    object.emplace("speed",
                   std::isfinite(status.speed) ? json::Value(status.speed) : json::Value());
    object.emplace("state", json::Value(run_state_text(status.state)));
    return json::Value(std::move(object));
}

}  // namespace tandra::media_control
