#pragma once
// Loads the emote services' sets into the process's emote store: the three global sets at most
// once per half hour unless forced, and the sets of each followed channel, asked one service
// after the other with no lock held. A background thread refreshes everything every half hour.
// A failed fetch keeps what the store had and is not reported.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "base/thread.h"
#include "chat/emote_service_requests.h"
#include "chat/emote_store.h"

namespace tandra::chat {

inline constexpr std::chrono::seconds emote_refresh_period{1800};
inline constexpr const char* emote_load_thread = "tandra-emotes-load";
inline constexpr const char* emote_refresh_thread = "tandra-emotes-refresh";

class EmoteSetLoader {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The store outlives the loader.
    EmoteSetLoader(ServiceEmoteStore& store, EmoteServiceRoad road,
                   Clock clock = std::chrono::steady_clock::now);
    // Waits for the loads under way and stops the refresh thread.
    ~EmoteSetLoader();
    EmoteSetLoader(const EmoteSetLoader&) = delete;
    EmoteSetLoader& operator=(const EmoteSetLoader&) = delete;

    // Unless `force`, nothing is asked when the globals were loaded less than half an hour ago
    // (or the clock now reads earlier than then).
    void refresh_global_emote_sets(bool force);
    void refresh_channel_emote_sets(const FollowedEmoteChannel& channel);
    // Follows the channel anew (its earlier sets dropped) and loads it before returning.
    void follow_channel_emotes(ChatPlatform platform, const std::string& channel,
                               const std::string& user_id);
    // For chat clients that learnt the channel's owner: a channel of Twitch, Kick or YouTube not
    // yet followed with this owner is followed and loaded on a thread of its own. Whether a
    // load started.
    bool ensure_channel_emotes(ChatPlatform platform, const std::string& channel,
                               const std::string& user_id);
    // Starts the half-hourly refresh, once.
    void start_emote_threads();
    // Returns once no load started by `ensure_channel_emotes` is under way.
    void wait_for_loads();

  private:
    struct Load {
        NamedThread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void load_channel(const FollowedEmoteChannel& channel);
    void refresh_loop(std::stop_token stop);

    ServiceEmoteStore& store_;
    const EmoteServiceRoad road_;
    const Clock clock_;
    std::mutex lock_;  // "emote loads"
    std::condition_variable_any changed_;
    std::list<Load> loads_;
    bool closing_ = false;
    NamedThread refresh_;  // last: its loop uses the members above
};

}  // namespace tandra::chat
