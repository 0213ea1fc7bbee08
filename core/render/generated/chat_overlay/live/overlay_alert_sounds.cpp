#include "render/generated/chat_overlay/live/overlay_alert_sounds.h"

#include <algorithm>

namespace tandra::chat_overlay {

std::set<std::string> OverlayAlertSounds::decoded() const {
    std::set<std::string> out;
    if (state_) {
        for (const auto& entry : state_->decoded) {
            out.insert(entry.first);
        }
    }
    return out;
}

std::vector<std::string> OverlayAlertSounds::step(
    const Uuid& source, const std::vector<std::string>& paths, bool on_air,
    const std::optional<std::string>& due, int64_t now_ms, const AlertSoundServices& services) {
    if (paths.empty()) {
        state_.reset();
        return {};
    }
    if (!state_) {
        state_.emplace();
    }
    State& s = *state_;
    if (!on_air) {
        s.pending.reset();
        s.playing.reset();
        return {};
    }
    const auto named = [&](const std::string& path) {
        return std::ranges::find(paths, path) != paths.end();
    };
    std::erase_if(s.decoded, [&](const auto& entry) { return !named(entry.first); });
    std::erase_if(s.failed, [&](const std::string& path) { return !named(path); });
    for (const std::string& path : paths) {
        if (s.decoded.contains(path) || s.decoding.contains(path) || s.failed.contains(path)) {
            continue;
        }
        const auto opener =
            s.openers.try_emplace(path, render::alert_sound_open_worker<AlertSamples>()).first;
        if (render::start_alert_sound_open<AlertSamples>(opener->second, path, services.open,
                                                         s.replies.sender)) {
            s.decoding.insert(path);
        } else {
            s.openers.erase(opener);
        }
    }
    std::vector<std::string> failures;
    while (auto reply = s.replies.receiver.try_recv()) {
        s.decoding.erase(reply->path);
        // Its one job has replied: the join is short.
        s.openers.erase(reply->path);
        if (auto* why = std::get_if<std::string>(&reply->opened)) {
            failures.push_back(std::string(alert_sound_failure) + *why);
            s.failed.insert(reply->path);
        } else if (named(reply->path)) {
            s.decoded[reply->path] = std::get<AlertSamples>(reply->opened);
        }
    }
    if (due) {
        s.pending = due;
    }
    if (s.pending) {
        if (const auto found = s.decoded.find(*s.pending); found != s.decoded.end()) {
            s.playing = Playing{found->second, 0, now_ms};
            s.pending.reset();
        } else if (!s.decoding.contains(*s.pending)) {
            s.pending.reset();  // a sound that will not come is not waited for
        }
    }
    if (s.playing) {
        Playing& p = *s.playing;
        const int64_t elapsed = std::max<int64_t>(now_ms - p.last_ms, 0);
        p.last_ms = now_ms;
        const size_t total = p.samples ? p.samples->size() : 0;
        const size_t want = static_cast<size_t>(elapsed) * alert_sound_rate / 1000 * 2;
        const size_t n = std::min(want, total - std::min(p.position, total));
        if (n > 0 && services.play) {
            services.play(source, std::span<const float>(p.samples->data() + p.position, n));
        }
        p.position += n;
        if (p.position >= total) {
            s.playing.reset();
        }
    }
    return failures;
}

}  // namespace tandra::chat_overlay
