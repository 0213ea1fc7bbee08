#include "live/youtube_go_live.h"

#include <utility>

namespace tandra::live {

namespace {

const std::string* youtube_text(const json::Value& value, std::string_view name) {
    const json::Value* member = value.is_object() ? value.find(name) : nullptr;
    return member != nullptr ? member->if_string() : nullptr;
}

bool has_text(const json::Value& value, std::string_view name, std::string_view text) {
    const std::string* member = youtube_text(value, name);
    return member != nullptr && *member == text;
}

}  // namespace

bool sends_own_youtube_key(const json::Value& request) {
    return has_text(request, "youtube_mode", "own_key");
}

bool is_youtube_request(const json::Value& request) {
    return has_text(request, "kind", "platform") && has_text(request, "platform", "youtube");
}

YouTubeStart::YouTubeStart(const YouTubeSteps& steps, std::vector<std::string> ids)
    : steps_(steps), ids_(std::move(ids)) {}

std::optional<std::string> YouTubeStart::before(const std::string& id,
                                                const json::Value& request) {
    if (sends_own_youtube_key(request) || !steps_.give_own_stream) {
        return std::nullopt;
    }
    std::vector<std::string> others;
    for (const std::string& other : ids_) {
        if (other != id) {
            others.push_back(other);
        }
    }
    std::expected<bool, std::string> given = steps_.give_own_stream(id, others);
    if (!given) {
        return std::move(given.error());
    }
    return std::nullopt;
}

std::optional<std::string> YouTubeStart::prepared(const std::string& id,
                                                  const json::Value& request,
                                                  const std::string& key) {
    if (sends_own_youtube_key(request)) {
        if (steps_.check_key_shared) {
            if (std::optional<std::string> shared = steps_.check_key_shared(id, key, ids_)) {
                return shared;
            }
        }
        if (steps_.register_own_key_watch) {
            steps_.register_own_key_watch(id, key, has_text(request, "stream_info", "keep"));
            own_keys_[id] = true;
        }
        return std::nullopt;
    }
    if (!steps_.set_up_broadcast) {
        return std::nullopt;
    }
    std::optional<std::expected<json::Value, std::string>> set_up = steps_.set_up_broadcast(id, request);
    if (!set_up) {
        return std::nullopt;
    }
    if (!*set_up) {
        // What it may have made before failing is ended, as after any start that didn't go through.
        if (steps_.end_destination) {
            steps_.end_destination(id);
        }
        return std::move(set_up->error());
    }
    broadcasts_[id] = std::move(**set_up);
    return std::nullopt;
}

void YouTubeStart::started(const std::string& id, json::Value& result, bool follow_chat) {
    if (auto found = broadcasts_.find(id); found != broadcasts_.end()) {
        if (json::Object* members = result.if_object()) {
            (*members)["youtube"] = std::move(found->second);
        }
        broadcasts_.erase(found);
        if (steps_.start_broadcast_later) {
            steps_.start_broadcast_later(id, follow_chat);
        }
        return;
    }
    if (own_keys_.erase(id) > 0 && steps_.start_own_key_watch) {
        (void)steps_.start_own_key_watch(id);
    }
}

void YouTubeStart::failed(const std::string& id) {
    const bool managed = broadcasts_.erase(id) > 0;
    const bool watched = own_keys_.erase(id) > 0;
    if ((managed || watched) && steps_.end_destination) {
        steps_.end_destination(id);
    }
}

void youtube_live_now(const YouTubeSteps& steps, const std::vector<std::string>& live_youtube) {
    if (steps.set_live_destination && !live_youtube.empty()) {
        steps.set_live_destination(live_youtube.front());
    }
}

void youtube_after_stop(const YouTubeSteps& steps, const std::vector<std::string>& live_youtube) {
    if (steps.release_destinations) {
        steps.release_destinations(live_youtube);
    }
    if (steps.set_live_destination) {
        steps.set_live_destination(live_youtube.empty() ? std::nullopt
                                                        : std::optional(live_youtube.front()));
    }
}

}  // namespace tandra::live
