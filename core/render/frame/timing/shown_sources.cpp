#include "render/frame/timing/shown_sources.h"

namespace tandra::render {

void track_shown_sources(ShownSources& shown, const RenderKey& key, const IdSet& visible_now,
                         const ReplayPairs& replays_now, int64_t frame_time_ms,
                         const std::function<bool(const Uuid&)>& in_collection,
                         const RandomPickHooks& hooks) {
    const auto previous = shown.visible.find(key);
    const auto previous_replays = shown.replays.find(key);
    for (const Uuid& source : visible_now) {
        bool fresh = previous == shown.visible.end() || !previous->second.contains(source);
        const auto now_pair = replays_now.find(source);
        if (!fresh && now_pair != replays_now.end() && previous_replays != shown.replays.end()) {
            const auto before = previous_replays->second.find(source);
            fresh = before == previous_replays->second.end() ||
                    before->second.first < now_pair->second.first ||
                    before->second.second < now_pair->second.second;
        }
        if (!fresh) {
            continue;
        }
        shown.shown_at[source] = frame_time_ms;
        if (key.main_program) {
            shown.shown_on_program_at[source] = frame_time_ms;
            if (in_collection(source) && hooks.shown) {
                hooks.shown(source, frame_time_ms);
            }
        }
    }
    if (key.main_program && previous != shown.visible.end()) {
        for (const Uuid& source : previous->second) {
            if (!visible_now.contains(source) && in_collection(source) && hooks.hidden) {
                hooks.hidden(source);
            }
        }
    }
    shown.visible[key] = visible_now;
    shown.replays[key] = replays_now;
    std::erase_if(shown.shown_at, [&](const auto& e) { return !in_collection(e.first); });
    std::erase_if(shown.shown_on_program_at, [&](const auto& e) { return !in_collection(e.first); });
}

}  // namespace tandra::render
