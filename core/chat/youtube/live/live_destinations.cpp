// The YouTube destinations while live: which one is live, whose chat follows which broadcast,
// and the start and end of the broadcasts set up for signed-in destinations.
#include <algorithm>

#include "chat/chat_bus.h"
#include "chat/youtube/youtube_stream_info.h"
#include "chat/youtube/youtube_token_slots.h"
#include "chat/youtube/live/youtube_live.h"
#include "secrets/credential_slots.h"

namespace tandra::chat {
namespace {

std::string_view end_word(EndOutcome outcome) {
    switch (outcome) {
        case EndOutcome::Ended:
            return "Completed";
        case EndOutcome::Deleted:
            return "Deleted";
        case EndOutcome::NothingToDo:
            break;
    }
    return "AlreadyOver";
}

bool kept(const std::vector<std::string>& keep, const std::string& destination) {
    return std::ranges::find(keep, destination) != keep.end();
}

}  // namespace

bool YouTubeLive::pin_chat(const std::string& destination, const BroadcastRef& broadcast) {
    return setup_.chats->pin(destination, broadcast);
}

void YouTubeLive::set_live_destination(const std::optional<std::string>& destination) {
    setup_.chats->set_live_destination(destination);
}

void YouTubeLive::clear_pin(const std::string& destination) {
    setup_.chats->clear_pin(destination);
}

void YouTubeLive::stop_own_key_watch(const std::string& destination) {
    {
        std::lock_guard guard(own_keys_lock_);
        if (auto found = own_keys_.find(destination); found != own_keys_.end()) {
            found->second.stop->store(true);
            own_keys_.erase(found);
        }
    }
    clear_pin(destination);
}

void YouTubeLive::release_destinations(const std::vector<std::string>& keep) {
    std::vector<std::pair<std::string, ManagedBroadcast>> released;
    {
        std::lock_guard guard(managed_lock_);
        for (auto entry = managed_.begin(); entry != managed_.end();) {
            if (kept(keep, entry->first)) {
                ++entry;
                continue;
            }
            released.emplace_back(entry->first, std::move(entry->second));
            entry = managed_.erase(entry);
        }
    }
    for (auto& [destination, broadcast] : released) {
        clear_pin(destination);
        end_broadcast_later(destination, std::move(broadcast));
    }
    std::vector<std::string> watched;
    {
        std::lock_guard guard(own_keys_lock_);
        for (const auto& [destination, watch] : own_keys_) {
            if (!kept(keep, destination)) {
                watched.push_back(destination);
            }
        }
    }
    for (const std::string& destination : watched) {
        stop_own_key_watch(destination);
    }
}

void YouTubeLive::end_destination(const std::string& destination) {
    std::optional<ManagedBroadcast> removed;
    {
        std::lock_guard guard(managed_lock_);
        if (auto found = managed_.find(destination); found != managed_.end()) {
            removed = std::move(found->second);
            managed_.erase(found);
        }
    }
    if (removed) {
        end_broadcast_later(destination, std::move(*removed));
    }
    stop_own_key_watch(destination);
}

void YouTubeLive::start_broadcast_later(const std::string& destination, bool follow_chat) {
    std::optional<ManagedBroadcast> broadcast = managed_broadcast(destination);
    if (!broadcast) {
        return;
    }
    work_.start("tandra-youtube-start", [self = shared_from_this(), broadcast = *broadcast,
                                         destination, follow_chat] {
        // Stopped by the broadcast's ending or by closing the core, whichever comes first.
        std::atomic<bool> cancel{false};
        auto stop_watch = [&] {
            return broadcast.ending->load() || self->work_.stopping().load();
        };
        WaitClock clock = self->setup_.clock;
        WaitClock watched{clock.now, [&, sleep = clock.sleep](std::chrono::milliseconds span,
                                                              const std::atomic<bool>&) {
                              // In short steps, so an ending or a close is seen soon.
                              const auto step = std::chrono::milliseconds(100);
                              for (auto left = span; left.count() > 0 && !stop_watch();
                                   left -= step) {
                                  sleep(std::min(left, step), self->work_.stopping());
                              }
                              cancel.store(stop_watch());
                          }};
        const LiveStartTimings& timings = self->setup_.start;
        auto moved = wait_until_live(*broadcast.client, broadcast.broadcast_id, broadcast.stream_id,
                                     cancel, timings.poll, timings.first_delay, timings.give_up,
                                     watched);
        const uint32_t total = broadcast.quota_units->fetch_add(moved.units) + moved.units;
        const std::string named =
            "tandra: YouTube: broadcast " + broadcast.broadcast_id + " for " + destination + ": ";
        const std::string watching_units = std::to_string(moved.units) + " quota units watching)";
        // The stream ended or the core closed while it was watched.
        if (moved.result != GoLiveOutcome::Live && stop_watch()) {
            self->log(named + "Stopped (" + watching_units);
            return;
        }
        if (moved.result == GoLiveOutcome::Gone) {
            self->log(named + "Ended (" + watching_units);
            return;
        }
        if (moved.result != GoLiveOutcome::Live) {
            self->log("tandra: YouTube: broadcast " + broadcast.broadcast_id + " for " + destination +
                      " didn't go live by itself; YouTube starts it when video arrives (" +
                      std::to_string(total) + " quota units)");
            return;
        }
        uint32_t watching = moved.units;
        if (follow_chat && !stop_watch()) {
            auto fetched = fetch_broadcast(*broadcast.client, broadcast.broadcast_id);
            broadcast.quota_units->fetch_add(1);
            watching += 1;
            if (!fetched) {
                self->log(named + "couldn't read it for chat (" + fetched.error() + ")");
            } else if (*fetched && !stop_watch() && self->pin_chat(destination, **fetched)) {
                self->log(named + "chat follows it");
            }
        }
        self->log(named + "Live (" + std::to_string(watching) + " quota units watching)");
    });
}

void YouTubeLive::end_broadcast_later(const std::string& destination, ManagedBroadcast broadcast) {
    broadcast.ending->store(true);
    {
        std::lock_guard guard(ending_lock_);
        ending_.push_back(broadcast.broadcast_id);
    }
    const bool started =
        work_.start("tandra-youtube-end", [self = shared_from_this(), destination, broadcast] {
            self->end_broadcast_now(destination, broadcast);
        });
    if (!started) {
        std::lock_guard guard(ending_lock_);
        std::erase(ending_, broadcast.broadcast_id);
    }
}

void YouTubeLive::end_broadcast_now(const std::string& destination,
                                    const ManagedBroadcast& broadcast) {
    if (broadcast.delay.count() > 0) {
        // Closing the core cuts the wait short: the broadcast is still ended.
        setup_.clock.sleep(broadcast.delay + std::chrono::seconds(2), work_.stopping());
    }
    // The chat the broadcast was set up through may have closed since, abandoning its client's
    // requests: the end then goes through a client of its own from the destination's tokens.
    std::shared_ptr<YouTubeClient> client = broadcast.client;
    if (client->stopping()) {
        if (std::shared_ptr<YouTubeClient> own = client_from_slots(destination)) {
            client = std::move(own);
        }
    }
    auto ended = end_broadcast(*client, broadcast.broadcast_id);
    const uint32_t total = broadcast.quota_units->fetch_add(ended.units) + ended.units;
    if (ended.result) {
        log("tandra: YouTube: broadcast " + broadcast.broadcast_id + " for " + destination + ": " +
            std::string(end_word(*ended.result)) + "; this go-live used " + std::to_string(total) +
            " quota units");
    } else {
        log("tandra: YouTube: couldn't end broadcast " + broadcast.broadcast_id + " for " +
            destination + " (" + ended.result.error() +
            "); YouTube ends it itself when the stream stops");
    }
    std::lock_guard guard(ending_lock_);
    std::erase(ending_, broadcast.broadcast_id);
}

bool YouTubeLive::start_channel_lookup(const std::string& destination,
                                       std::shared_ptr<YouTubeClient> client) {
    return work_.start("tandra-youtube-channel", [self = shared_from_this(), destination,
                                                  client = std::move(client)] {
        auto title = own_channel_title(*client);
        if (!title && title.error() == ChannelTitleFailure::Failed) {
            return;  // the stored title stays
        }
        self->setup_.chats->with_chat(destination, [&](YouTubeChatHandle& chat) {
            if (chat.client != client) {
                return;  // replaced meanwhile
            }
            const std::string value = title ? title->value_or("") : "";
            (void)self->setup_.slots->write(destination, youtube_channel_word, value);
            if (!value.empty() && chat.bus) {
                chat.bus->set_platform_channel(ChatPlatform::youtube, value);
            }
        });
    });
}

}  // namespace tandra::chat
