#pragma once
// What the core does for its YouTube destinations around going live: signing a destination in
// (tokens and channel title into its credential slots, a YouTube stream of its own), telling apart
// destinations that would send with one key, finding or making the broadcast of a signed-in
// destination and ending it afterwards, watching for the broadcast YouTube starts on a pasted key,
// pinning the live destination's chat to its broadcast, and signing out. Slow YouTube work runs on
// named threads owned by `BackgroundWork`; `close` stops and joins them within a bound.
//
// Locks, each guarding one registry and never two held at once: "own key", "managed", "ending"
// (and the chats' "youtube", "youtube live" and "pins", the watch states' "found"). No network
// call is made under any of them. The destination on air and the chats' pins are kept with the
// chats (`YouTubeChats`), where the chat control reads them too.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chat/youtube/google_tokens.h"
#include "chat/youtube/youtube_broadcasts.h"
#include "chat/youtube/youtube_client.h"
#include "chat/youtube/youtube_sign_in.h"
#include "chat/youtube/live/background_work.h"
#include "chat/youtube/live/youtube_chats.h"
#include "json/value.h"

namespace tandra {
class CredentialSlots;
}

namespace tandra::chat {

class ChatBus;

inline constexpr std::string_view youtube_stream_word = "youtube-stream";
inline constexpr std::string_view youtube_own_key_word = "youtube-own-key";

// What the stream-info automation would put on a broadcast going live.
struct GoLiveStreamInfo {
    std::string title;
    std::vector<std::string> notes;
    std::optional<std::string> category_id;
    std::optional<std::vector<std::string>> tags;
    bool not_sent = false;  // leave the broadcast's own title and description
};

struct OwnKeyTimings {
    std::chrono::milliseconds first{10'000};
    std::chrono::milliseconds largest{30'000};
    std::chrono::milliseconds limit{180'000};
};

// How the start worker waits for a broadcast's video before moving it live.
struct LiveStartTimings {
    std::chrono::milliseconds poll{5'000};
    std::chrono::milliseconds first_delay{5'000};
    std::chrono::milliseconds give_up{120'000};
};

struct YouTubeLiveSetup {
    CredentialSlots* slots = nullptr;  // must outlive the work
    YouTubeEndpoints endpoints;
    OAuthApp app;
    BrowserOpener open_browser;
    std::shared_ptr<YouTubeChats> chats;
    std::function<std::shared_ptr<ChatBus>()> bus;  // may give none: notices are then dropped
    std::function<GoLiveStreamInfo(bool keep)> stream_info;
    WaitClock clock = real_wait_clock();
    std::function<int64_t()> now_ms;  // wall clock since 1970
    std::chrono::milliseconds sign_in_limit = youtube_sign_in_limit;
    OwnKeyTimings own_key;
    LiveStartTimings start;
    // One diagnostic line without its line end; standard error when empty.
    std::function<void(const std::string&)> log;
};

// The broadcast set up for a signed-in destination going live.
struct ManagedBroadcast {
    std::string broadcast_id;
    std::string stream_id;
    std::chrono::seconds delay{0};  // the ending waits this long (plus a little) first
    std::shared_ptr<YouTubeClient> client;
    std::shared_ptr<std::atomic<bool>> ending = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<uint32_t>> quota_units = std::make_shared<std::atomic<uint32_t>>(0);
};

struct OwnKeyWatchState {
    std::mutex lock;  // "found"
    std::optional<std::string> broadcast_id;
};

struct OwnKeyWatch {
    std::string stream_key;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<OwnKeyWatchState> state = std::make_shared<OwnKeyWatchState>();
    bool keep_stream_info = false;
};

// A destination's stream key and YouTube stream id, either absent.
struct StreamIdentity {
    std::optional<std::string> key;
    std::optional<std::string> stream_id;
};

// Whether a present key or stream id of `own` is present and equal in one of `others`.
bool youtube_identity_shared(const StreamIdentity& own, const std::vector<StreamIdentity>& others);

class YouTubeLive : public std::enable_shared_from_this<YouTubeLive> {
  public:
    static std::shared_ptr<YouTubeLive> make(YouTubeLiveSetup setup);

    // Sign-in: {"login", "ok", "scope", "server"?, "stream_key", "stream_key_error"?}.
    std::expected<json::Value, std::string> sign_in(const std::string& destination);
    void cancel_sign_in();
    // Closes the chat, forgets the tokens and keys, and revokes the grant unless another open
    // destination may use the same account.
    void sign_out(const std::string& destination);

    // The open chat's client, else one made from the stored tokens, else none.
    std::shared_ptr<YouTubeClient> client_for(const std::string& destination);
    StreamIdentity stream_identity(const std::string& destination);
    // True: a stream of its own was given; false: nothing to do.
    std::expected<bool, std::string> give_own_stream(const std::string& destination,
                                                     const std::vector<std::string>& others);

    // Going live.
    std::optional<std::string> check_key_shared(const std::string& destination,
                                                const std::string& stream_key,
                                                const std::vector<std::string>& destinations);
    // None: not a signed-in destination with a stream of its own.
    std::optional<std::expected<json::Value, std::string>> set_up_broadcast(
        const std::string& destination, const json::Value& options);
    void register_own_key_watch(const std::string& destination, const std::string& stream_key,
                                bool keep_stream_info);
    // Whether the watch thread started.
    bool start_own_key_watch(const std::string& destination);

    // While live.
    bool pin_chat(const std::string& destination, const BroadcastRef& broadcast);
    void set_live_destination(const std::optional<std::string>& destination);
    void release_destinations(const std::vector<std::string>& keep);
    void end_destination(const std::string& destination);
    void start_broadcast_later(const std::string& destination, bool follow_chat);
    void stop_own_key_watch(const std::string& destination);
    void clear_pin(const std::string& destination);
    void end_broadcast_later(const std::string& destination, ManagedBroadcast broadcast);

    // A chat just opened: its channel's title goes to the slot and the bus on a thread.
    bool start_channel_lookup(const std::string& destination, std::shared_ptr<YouTubeClient> client);

    // Stops every watch and waits for the background threads within `bound`.
    bool close(std::chrono::milliseconds bound);

    // What the registries hold now.
    std::vector<std::string> ending_broadcasts();
    std::optional<std::string> pinned_broadcast_id(const std::string& destination);
    std::optional<std::string> live_destination();
    std::optional<ManagedBroadcast> managed_broadcast(const std::string& destination);
    std::optional<OwnKeyWatch> own_key_watch(const std::string& destination);

    explicit YouTubeLive(YouTubeLiveSetup setup);

  private:
    void log(const std::string& line) const;
    std::shared_ptr<YouTubeClient> client_from_slots(const std::string& destination);
    std::vector<std::string> other_open_stream_ids(const std::string& destination);
    std::vector<std::string> adopted_by_others(const std::string& destination);
    void watch_own_key(const std::string& destination, std::shared_ptr<YouTubeClient> client,
                       OwnKeyWatch watch);
    void end_broadcast_now(const std::string& destination, const ManagedBroadcast& broadcast);
    void post_notice(const std::string& label, const std::string& text);
    GoLiveStreamInfo stream_info(bool keep) const;

    YouTubeLiveSetup setup_;
    BackgroundWork work_;
    std::atomic<bool> sign_in_cancel_{false};
    std::mutex own_keys_lock_;  // "own key"
    std::map<std::string, OwnKeyWatch, std::less<>> own_keys_;
    std::mutex managed_lock_;  // "managed"
    std::map<std::string, ManagedBroadcast, std::less<>> managed_;
    std::mutex ending_lock_;  // "ending"
    std::vector<std::string> ending_;
};

// What the process's YouTube destination work takes from the rest of the core: the open chats
// (none: a map of its own), the stream info going live (none: nothing to send), the chat bus
// for notices (none: notices are dropped) and Google's addresses and the application (none:
// this build's, as the chats use them).
struct ProcessYouTubeParts {
    std::shared_ptr<YouTubeChats> chats;
    std::function<GoLiveStreamInfo(bool keep)> stream_info;
    std::function<std::shared_ptr<ChatBus>()> bus;
    std::optional<YouTubeEndpoints> endpoints;
    std::optional<OAuthApp> app;
};

// The process's YouTube destination work: the keyring's slots, Google's addresses, this build's
// application, the system browser, and the parts given when it is made first.
std::shared_ptr<YouTubeLive> process_youtube_live(ProcessYouTubeParts parts = {});

}  // namespace tandra::chat
