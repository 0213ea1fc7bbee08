#include "chat/emote_set_loading.h"

#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

namespace tandra::chat {

namespace {

bool has_emote_services(ChatPlatform platform) {
    return platform == ChatPlatform::twitch || platform == ChatPlatform::kick ||
           platform == ChatPlatform::youtube;
}

EmoteServiceRoad watching(EmoteServiceRoad road, const std::atomic<bool>& stop) {
    road.fetch.stop = &stop;
    return road;
}

}  // namespace

std::pair<std::chrono::seconds, std::chrono::seconds> seventv_reconnect_wait(
    std::chrono::seconds delay, std::chrono::steady_clock::duration lasted) {
    if (lasted > std::chrono::seconds(60)) {
        delay = std::chrono::seconds(2);
    }
    return {delay, 2 * std::min(delay, std::chrono::seconds(150))};
}

EmoteSetLoader::EmoteSetLoader(ServiceEmoteStore& store, EmoteServiceRoad road, Clock clock,
                               SeventvEventFeed feed)
    : store_(store),
      road_(watching(std::move(road), stopping_)),
      clock_(std::move(clock)),
      feed_(std::move(feed)) {}

EmoteSetLoader::~EmoteSetLoader() { stop(); }

void EmoteSetLoader::stop() {
    std::lock_guard one_stop(stop_lock_);
    stopping_ = true;
    std::list<Load> loads;
    {
        std::lock_guard hold(lock_);
        closing_ = true;
        loads = std::move(loads_);
    }
    loads.clear();  // joins them; a load that ends now starts no refresh thread
    refresh_ = NamedThread();
    seventv_ = NamedThread();  // its connection and pause watch the stop
    // Everything has ended: a later follow (a core opened again) loads and starts the feeds anew.
    std::lock_guard hold(lock_);
    closing_ = false;
    started_ = false;
    stopping_ = false;
}

void EmoteSetLoader::refresh_global_emote_sets(bool force) {
    if (!force && store_.globals_fresh(clock_(), emote_refresh_period)) {
        return;
    }
    FetchedEmoteSets fetched;
    if (auto seventv = fetch_seventv_global_set(road_)) {
        fetched.sets[EmoteService::seventv] = std::move(seventv->emotes);
        fetched.seventv_set_id = std::move(seventv->set_id);
    }
    if (auto bttv = fetch_bttv_global_emotes(road_)) {
        fetched.sets[EmoteService::bttv] = std::move(*bttv);
    }
    if (auto ffz = fetch_ffz_global_sets(road_)) {
        fetched.sets[EmoteService::ffz] = std::move(*ffz);
    }
    store_.store_global_sets(std::move(fetched), clock_());
}

void EmoteSetLoader::refresh_channel_emote_sets(const FollowedEmoteChannel& channel) {
    FetchedEmoteSets fetched;
    for (const EmoteService service : platform_emote_services(channel.platform)) {
        switch (service) {
            case EmoteService::seventv:
                if (auto set = fetch_seventv_user_set(road_, channel.platform, channel.user_id)) {
                    fetched.sets[service] = std::move(set->emotes);
                    fetched.seventv_set_id = std::move(set->set_id);
                }
                break;
            case EmoteService::bttv:
                if (auto emotes =
                        fetch_bttv_user_emotes(road_, channel.platform, channel.user_id)) {
                    fetched.sets[service] = std::move(*emotes);
                }
                break;
            case EmoteService::ffz:
                if (auto emotes = fetch_ffz_room_sets(road_, channel.user_id)) {
                    fetched.sets[service] = std::move(*emotes);
                }
                break;
        }
    }
    store_.store_channel_sets(channel, std::move(fetched));
}

void EmoteSetLoader::load_channel(const FollowedEmoteChannel& channel) {
    refresh_global_emote_sets(false);
    refresh_channel_emote_sets(channel);
    start_emote_feeds();
}

void EmoteSetLoader::follow_channel_emotes(ChatPlatform platform, const std::string& channel,
                                           const std::string& user_id) {
    store_.follow_channel(platform, channel, user_id);
    load_channel({platform, channel, user_id});
}

bool EmoteSetLoader::ensure_channel_emotes(ChatPlatform platform, const std::string& channel,
                                           const std::string& user_id) {
    if (!has_emote_services(platform) || user_id.empty() ||
        !store_.follow_channel_once(platform, channel, user_id)) {
        return false;
    }
    std::lock_guard hold(lock_);
    if (closing_) {
        return false;
    }
    loads_.remove_if([](const Load& load) { return load.done->load(); });  // joins them
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        loads_.push_back(Load{
            NamedThread(emote_load_thread,
                        [this, done, followed = FollowedEmoteChannel{platform, channel, user_id}] {
                            load_channel(followed);
                            std::lock_guard finished(lock_);
                            done->store(true);
                            changed_.notify_all();
                        }),
            done});
    } catch (const std::system_error&) {
        return false;  // no thread to load on: the channel stays followed without sets
    }
    return true;
}

void EmoteSetLoader::start_emote_feeds() {
    std::lock_guard hold(lock_);
    if (closing_ || started_) {
        return;
    }
    started_ = true;  // tried once: a thread the system refuses is not asked for again
    try {
        refresh_ = NamedThread(emote_refresh_thread,
                               [this](std::stop_token stop) { refresh_loop(std::move(stop)); });
    } catch (const std::system_error&) {
        // Without the thread the sets are loaded on follows only.
    }
    if (feed_.run_connection) {
        try {
            seventv_ = NamedThread(seventv_events_thread,
                                   [this](std::stop_token stop) { seventv_loop(std::move(stop)); });
        } catch (const std::system_error&) {
            // Without the feed 7TV's changes arrive with the half-hourly refresh.
        }
    }
}

void EmoteSetLoader::wait_for_loads() {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] {
        for (const Load& load : loads_) {
            if (!load.done->load()) {
                return false;
            }
        }
        return true;
    });
}

void EmoteSetLoader::refresh_loop(std::stop_token stop) {
    while (true) {
        {
            std::unique_lock hold(lock_);
            if (changed_.wait_for(hold, stop, emote_refresh_period, [] { return false; }) ||
                stop.stop_requested()) {
                return;
            }
        }
        if (stop.stop_requested()) {
            return;
        }
        refresh_global_emote_sets(true);
        for (const FollowedEmoteChannel& channel : store_.followed_channels()) {
            if (stop.stop_requested()) {
                return;
            }
            refresh_channel_emote_sets(channel);
        }
    }
}

void EmoteSetLoader::seventv_loop(std::stop_token stop) {
    std::chrono::seconds delay{2};
    while (!stop.stop_requested()) {
        const auto began = clock_();
        const std::optional<std::string> failed = feed_.run_connection(stop);
        if (stop.stop_requested()) {
            return;
        }
        if (failed) {
            std::fprintf(stderr, "tandra: 7TV events: %s\n", failed->c_str());
        }
        const auto [wait, next] = seventv_reconnect_wait(delay, clock_() - began);
        delay = next;
        if (feed_.pause) {
            feed_.pause(stop, wait);
        } else {
            std::unique_lock hold(lock_);
            changed_.wait_for(hold, stop, wait, [] { return false; });
        }
    }
}

}  // namespace tandra::chat
