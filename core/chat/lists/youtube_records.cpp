#include "chat/lists/youtube_records.h"

#include "chat/lists/platform_records.h"

namespace tandra::chat {

YouTubeEndpoints youtube_default_endpoints() {
    return {"https://oauth2.googleapis.com/token", "https://www.googleapis.com",
            "https://oauth2.googleapis.com/revoke"};
}

std::optional<BroadcastCandidate> read_bound_broadcast(const json::Value& item) {
    std::optional<YouTubeBroadcast> broadcast = read_youtube_broadcast(item, std::nullopt);
    if (!broadcast) {
        return std::nullopt;
    }
    const json::Value* bound = at_pointer(item, "/contentDetails/boundStreamId");
    return BroadcastCandidate{std::move(*broadcast),
                              bound && bound->if_string() ? *bound->if_string() : std::string()};
}

std::optional<VideoCategory> read_category_entry(const json::Value& item) {
    std::optional<std::string> id = nonempty_text_member(item, "id");
    const json::Value* snippet = item.find("snippet");
    std::optional<std::string> title =
        snippet ? nonempty_text_member(*snippet, "title") : std::nullopt;
    if (!id || !title) {
        return std::nullopt;
    }
    return VideoCategory{std::move(*id), std::move(*title)};
}

std::string stream_title_candidate(uint64_t n) {
    return n == 1 ? std::string("Tandra Studio") : "Tandra Studio " + std::to_string(n);
}

std::optional<std::string> free_stream_title(const json::Array& streams, uint64_t n) {
    std::string candidate = stream_title_candidate(n);
    for (const json::Value& stream : streams) {
        const json::Value* snippet = stream.find("snippet");
        if (snippet && nonempty_text_member(*snippet, "title") == candidate) {
            return std::nullopt;
        }
    }
    return candidate;
}

const json::Value* next_reusable_broadcast(BroadcastCursor& cursor) {
    while (cursor.items && cursor.next < cursor.items->size()) {
        const json::Value& item = (*cursor.items)[cursor.next++];
        if (cursor.bound_to_stream && !cursor.bound_to_stream(item)) {
            continue;
        }
        const json::Value* status = at_pointer(item, "/status/lifeCycleStatus");
        if (status && status->if_string() &&
            (*status->if_string() == "ready" || *status->if_string() == "created")) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace tandra::chat
