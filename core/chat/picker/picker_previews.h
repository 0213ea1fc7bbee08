#pragma once
// Emote previews: the emotes a viewer of some channel would have, gathered without signing in to
// that channel's platform and stored as the sources the picker's next "load" of that platform
// uses instead of asking the platform.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "json/value.h"

namespace tandra::chat {

struct OwnerLook {
    std::optional<std::string> avatar;
    std::optional<std::string> accent;
};

// Where previews come from; each fetch has its own time limit.
struct PreviewFetchers {
    // The Kick site's emote sets of the channel as Kick sources ("kick-channel", "kick-emoji",
    // "kick-global"), each marked with `own`.
    std::function<std::expected<json::Array, std::string>(const std::string& channel, bool own)> kick;
    // Fetches the emote services' global sets again unless they are fresh.
    std::function<void()> refresh_global_sets;
    // The service's emote index ({"emotes": [...]}).
    std::function<std::expected<json::Value, std::string>()> service_index;
    // One owner's picture and accent colour; none when nothing was found.
    std::function<std::optional<OwnerLook>(const std::string& owner)> owner;
};

// {"platform", "channel", "own", "locked"}: stores the preview or says why not.
std::expected<void, std::string> emote_preview(const json::Value& request,
                                               const PreviewFetchers& fetchers);

// The service index's emotes grouped into sources for the channel (owners not yet looked up).
json::Array service_preview_sources(const json::Value& index, const std::string& channel,
                                    const std::vector<std::string>& locked);

}  // namespace tandra::chat
