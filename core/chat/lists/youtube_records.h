#pragma once
// What the YouTube client reads out of single items of the Data API's answers, and its two
// choices before going live: a free title for a new stream and an already scheduled broadcast
// that can be reused.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "chat/lists/stream_choice.h"
#include "json/value.h"

namespace tandra::chat {

struct YouTubeEndpoints {
    std::string token_url;
    std::string api_base;
    std::string revoke_url;
};
// The platform's public sign-in token, Data API and revocation endpoints.
YouTubeEndpoints youtube_default_endpoints();

// A broadcast item with the live stream it is bound to ("/contentDetails/boundStreamId");
// none for an item that is no object, lacks "snippet" or a non-empty text "id".
std::optional<BroadcastCandidate> read_bound_broadcast(const json::Value& item);

struct VideoCategory {
    std::string id;
    std::string title;
    friend bool operator==(const VideoCategory&, const VideoCategory&) = default;
};
std::optional<VideoCategory> read_category_entry(const json::Value& item);

// "Tandra Studio" for 1, "Tandra Studio <n>" otherwise.
std::string stream_title_candidate(uint64_t n);
// The candidate for `n` when no stream already bears it as its title.
std::optional<std::string> free_stream_title(const json::Array& streams, uint64_t n);

// A pass over one answer's broadcast items; only moves forward.
struct BroadcastCursor {
    const json::Array* items = nullptr;
    size_t next = 0;
    std::function<bool(const json::Value&)> bound_to_stream;  // the client's binding test
};
// The next item bound to the stream whose "/status/lifeCycleStatus" is "ready" or "created".
const json::Value* next_reusable_broadcast(BroadcastCursor& cursor);

}  // namespace tandra::chat
