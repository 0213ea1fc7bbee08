#pragma once
// The YouTube client every YouTube operation of the studio goes through: the account's tokens,
// the broadcast the chat follows and the small caches, and the one road of YouTube Data API
// requests (bearer token, 15 s for the whole exchange, one token refresh on a 401, every failure
// turned into a text for the user). No lock is held across a request; only "refreshing" is held
// over the token request, so that simultaneous 401s cause one refresh.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/workers/api_call.h"
#include "chat/youtube/google_tokens.h"
#include "chat/youtube/youtube_actions.h"
#include "json/value.h"

namespace tandra::chat {

// The reader's eight waits and the viewer count's interval.
struct ClientTimings {
    std::chrono::milliseconds search_wait_first{10'000};
    std::chrono::milliseconds search_wait_max{60'000};
    std::chrono::milliseconds poll_wait_min{1'000};
    std::chrono::milliseconds empty_wait_first{2'000};
    std::chrono::milliseconds empty_wait_max{20'000};
    std::chrono::milliseconds retry_wait_first{1'000};
    std::chrono::milliseconds retry_wait_max{30'000};
    std::chrono::milliseconds stream_quiet_limit{300'000};
    std::chrono::milliseconds viewer_interval{60'000};
};

struct BroadcastRef {
    std::string id;
    std::string liveChatId;  // may be empty
    std::string title;
    std::string channelId;
    friend bool operator==(const BroadcastRef&, const BroadcastRef&) = default;
};

struct VideoCategory {
    std::string id;
    std::string title;
    friend bool operator==(const VideoCategory&, const VideoCategory&) = default;
};

enum class YouTubeErrorKind : uint8_t {
    SignedOut,
    ChatEnded,
    ChatOff,
    SlowDown,
    QuotaUsedUp,
    NotOffered,
    NotAllowed,
    Other,
};

struct YouTubeError {
    YouTubeErrorKind kind = YouTubeErrorKind::Other;
    std::string text;    // for SignedOut, NotAllowed and Other
    std::string reason;  // YouTube's reason word, empty when the failure did not come from it
};

inline constexpr std::string_view youtube_signed_out_text =
    "YouTube signed Studio out. Sign in with YouTube again (Destinations).";

std::string youtube_error_text(const YouTubeError& error);

struct YouTubeErrorBody {
    std::string reason;
    std::string message;  // markup removed
};
YouTubeErrorBody read_error_body(const json::Value& body);
// Kind and text; the reason is left empty.
YouTubeError classify_error(uint16_t status, const json::Value& body);

struct ApiReply {
    uint16_t status = 0;
    json::Value body;  // null: no body, or not JSON
};

inline constexpr uint64_t youtube_answer_max_bytes = 10'485'760;

struct TokenPair {
    std::string access;
    std::string refresh;
};

// What the viewer count was when last asked.
struct ViewerCache {
    std::optional<std::chrono::steady_clock::time_point> asked;  // none: never asked
    std::optional<uint64_t> count;
};

// A ban or time-out the studio made itself (YouTube cannot list them).
struct BanRecord {
    std::string ban_id;
    std::string live_chat_id;
    std::optional<std::chrono::steady_clock::time_point> expires;  // a time-out's end
};

using TokensChanged = std::function<void(const TokenGrant&)>;

class YouTubeClient final : public YouTubeClientState {
  public:
    YouTubeClient(YouTubeEndpoints endpoints, OAuthApp app, TokenPair tokens,
                  TokensChanged on_tokens_changed, ClientTimings timings = {});

    const YouTubeEndpoints endpoints;
    const OAuthApp app;
    const ClientTimings timings;
    // Set before the client is shared: once raised, its requests (refreshes too) are abandoned.
    StopFlag stop;

    // The action worker's requests (see youtube_actions.h).
    std::expected<json::Value, std::string> youtube_request(
        std::string_view method, std::string_view path_and_query,
        const std::optional<json::Value>& body) override;
    std::expected<void, std::string> youtube_ban(const std::string& live_chat_id,
                                                 const std::string& user_channel_id, bool timeout,
                                                 uint64_t seconds) override;
    std::expected<void, std::string> youtube_unban(const std::string& user_channel_id) override;
    bool stopping() const override { return stop_requested(stop); }

    std::string current_access_token() const;
    // The access token to use now: the refreshed one, or the one another caller got meanwhile.
    std::expected<std::string, YouTubeError> refresh_access_token(const std::string& failed);

    // "broadcast": the broadcast whose chat is read (its live chat id is the action worker's).
    std::optional<BroadcastRef> followed_broadcast() const;
    void set_followed_broadcast(std::optional<BroadcastRef> broadcast);
    // "pinned": the broadcast the core wants the reader to follow.
    std::optional<BroadcastRef> pinned_broadcast() const;
    void set_pinned_broadcast(std::optional<BroadcastRef> broadcast);

    ViewerCache viewer_cache() const;
    void set_viewer_cache(ViewerCache cache);

    std::optional<std::vector<VideoCategory>> cached_categories(const std::string& region) const;
    void cache_categories(const std::string& region, std::vector<VideoCategory> list);

    std::optional<BanRecord> ban_record(const std::string& channel_id) const;
    void remember_ban(const std::string& channel_id, std::optional<BanRecord> record);
    // Removes the entry only when it still holds `ban_id`.
    void forget_ban(const std::string& channel_id, const std::string& ban_id);

  private:
    TokensChanged on_tokens_changed_;
    mutable std::mutex tokens_lock_;  // "tokens"
    TokenPair tokens_;
    mutable std::mutex pinned_lock_;  // "pinned"
    std::optional<BroadcastRef> pinned_;
    mutable std::mutex bans_lock_;  // "bans"
    std::map<std::string, BanRecord, std::less<>> bans_;
    mutable std::mutex viewers_lock_;  // "viewers"
    ViewerCache viewers_;
    mutable std::mutex categories_lock_;  // "categories"
    std::map<std::string, std::vector<VideoCategory>, std::less<>> categories_;
    std::mutex refreshing_;  // "refreshing": before "tokens"
    mutable std::mutex broadcast_lock_;  // "broadcast"
    std::optional<BroadcastRef> followed_;
};

std::shared_ptr<YouTubeClient> new_shared_youtube_client(YouTubeEndpoints endpoints, OAuthApp app,
                                                         TokenPair tokens,
                                                         TokensChanged on_tokens_changed,
                                                         ClientTimings timings = {});

// One exchange with the given token: a transport failure is "Couldn't reach YouTube: " and why.
std::expected<ApiReply, std::string> api_exchange(const YouTubeClient& client,
                                                  std::string_view method, std::string_view path,
                                                  const std::optional<json::Value>& body,
                                                  const std::string& access_token);

// The JSON body of a 2xx answer (null when empty), after at most one refresh on a 401.
std::expected<json::Value, YouTubeError> send_request(YouTubeClient& client,
                                                      std::string_view method,
                                                      std::string_view path,
                                                      const std::optional<json::Value>& body = {});
// As `send_request`, the failure as its text.
std::expected<json::Value, std::string> request_json(YouTubeClient& client,
                                                     std::string_view method,
                                                     std::string_view path,
                                                     const std::optional<json::Value>& body = {});

}  // namespace tandra::chat
