#pragma once
// Loads the emote services' sets into the process's emote store: the three global sets at most
// once per half hour unless forced, and the sets of each followed channel, asked one service
// after the other with no lock held. A background thread refreshes everything every half hour.
// A failed fetch keeps what the store had and is not reported. Beside the refresh, a second
// thread keeps 7TV's live event feed connected (when the loader is given one), reconnecting after
// 2, 4, 8 ... 300 s, and after 2 s again once a connection lasted over a minute.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <string>

#include "base/thread.h"
#include "chat/emote_service_requests.h"
#include "chat/emote_store.h"

namespace tandra::chat {

inline constexpr std::chrono::seconds emote_refresh_period{1800};
inline constexpr const char* emote_load_thread = "tandra-emotes-load";
inline constexpr const char* emote_refresh_thread = "tandra-emotes-refresh";
inline constexpr const char* seventv_events_thread = "tandra-emotes-7tv-events";

// 7TV's live event feed: one connection runs until it ends (none: closed cleanly, else why) or
// the stop is asked; the pause between connections is the loader's unless a test gives its own.
struct SeventvEventFeed {
    std::function<std::optional<std::string>(std::stop_token)> run_connection;
    std::function<void(std::stop_token, std::chrono::seconds)> pause;
};

// The wait before the next 7TV connection after one that took `lasted` with `delay` in force,
// and the delay after that wait: a connection over a minute starts again from 2 s, and the delay
// doubles up to 300 s.
std::pair<std::chrono::seconds, std::chrono::seconds> seventv_reconnect_wait(
    std::chrono::seconds delay, std::chrono::steady_clock::duration lasted);

class EmoteSetLoader {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The store outlives the loader.
    EmoteSetLoader(ServiceEmoteStore& store, EmoteServiceRoad road,
                   Clock clock = std::chrono::steady_clock::now, SeventvEventFeed feed = {});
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
    // Starts the half-hourly refresh and the 7TV feed, once until the next `stop`: callers that
    // come together start each thread once, one that comes while they start waits for them.
    void start_emote_feeds();
    // Returns once no load started by `ensure_channel_emotes` is under way.
    void wait_for_loads();
    // Ends the refresh and the 7TV feed (their waits, the feed's connection and the requests
    // under way end within about a second) and waits for them and for the loads under way;
    // nothing starts while it runs, and a follow after it starts them again. The loader's end
    // does this too.
    void stop();

  private:
    struct Load {
        NamedThread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void load_channel(const FollowedEmoteChannel& channel);
    void refresh_loop(std::stop_token stop);
    void seventv_loop(std::stop_token stop);

    ServiceEmoteStore& store_;
    std::atomic<bool> stopping_{false};  // set while `stop` runs: requests under way give up
    const EmoteServiceRoad road_;  // its fetches watch `stopping_`
    const Clock clock_;
    const SeventvEventFeed feed_;
    std::mutex stop_lock_;  // "emote loads stop": one stop at a time joins the threads
    std::mutex lock_;  // "emote loads"
    std::condition_variable_any changed_;
    std::list<Load> loads_;
    bool closing_ = false;
    bool started_ = false;
    NamedThread refresh_;  // last two: their loops use the members above
    NamedThread seventv_;
};

}  // namespace tandra::chat
