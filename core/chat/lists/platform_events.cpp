#include "chat/lists/platform_events.h"

#include "chat/lists/payload_lists.h"

namespace tandra::chat {

std::vector<EmoteRange> resub_emote_ranges(const json::Array& emotes, uint64_t text_chars) {
    std::vector<EmoteRange> ranges;
    for (const json::Value& emote : emotes) {
        const std::optional<uint64_t> begin = member_unsigned(emote, "begin");
        const std::optional<uint64_t> end = member_unsigned(emote, "end");
        const json::Value* id = emote.find("id");
        if (!begin || !end || !id || !id->if_string() || id->if_string()->empty() ||
            *begin > *end || *end >= text_chars) {
            continue;
        }
        ranges.push_back({*begin, *end, *id->if_string()});
    }
    return ranges;
}

json::Array missing_kick_subscriptions(
    const std::set<std::pair<std::string, int64_t>>& subscribed) {
    json::Array missing;
    for (const KickEvent& event : kick_events) {
        if (!subscribed.contains({std::string(event.name), event.version})) {
            missing.emplace_back(json::Object{{"name", json::Value(event.name)},
                                              {"version", json::Value(event.version)}});
        }
    }
    return missing;
}

}  // namespace tandra::chat
