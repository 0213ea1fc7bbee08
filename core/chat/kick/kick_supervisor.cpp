#include "chat/kick/kick_supervisor.h"

#include <utility>

#include "chat/chat_bus.h"
#include "chat/workers/json_members.h"
#include "chat/workers/worker_thread.h"

namespace tandra::chat {

namespace {

constexpr std::chrono::seconds signed_out_wait{60};

}  // namespace

void run_kick_chat_supervisor(std::string channel, std::shared_ptr<ChatBus> bus, StopFlag stop,
                              std::shared_ptr<KickClient> client, KickSupervision how) {
    // The extras thread watches the same stop flag; the supervisor waits for it before it ends,
    // so no thread of the chat outlives its stop.
    std::optional<WorkerHandle> extras;
    if (!how.start_extras) {
        how.start_extras = [&extras](std::string name, std::shared_ptr<ChatBus> b, StopFlag s,
                                     std::shared_ptr<KickClient> c) {
            auto started =
                start_worker_thread(kick_extras_thread, [=, name = std::move(name)]() mutable {
                    run_kick_extras(std::move(name), std::move(b), std::move(s), std::move(c));
                });  // an extras thread that cannot start is left out
            if (started) {
                extras = std::move(*started);
            }
        };
    }
    struct JoinExtras {
        std::optional<WorkerHandle>& extras;
        ~JoinExtras() {
            if (extras) {
                extras->join_for(std::chrono::seconds(20));
            }
        }
    } join_extras{extras};
    std::chrono::seconds delay{1};
    bool first_phase_done = false;
    RecentEventIds seen;
    std::optional<std::string> resume;
    // Shows the state, then waits; the retrying wait grows the delay.
    auto retry = [&](std::string why) {
        bus->set_connection_state(ChatPlatform::kick, connections::Retrying{std::move(why)});
        how.pause(stop, delay);
        delay = grown_delay(delay);
    };
    auto signed_out = [&](std::string why) {
        bus->set_connection_state(ChatPlatform::kick, connections::Stopped{std::move(why)});
        how.pause(stop, signed_out_wait);
    };
    while (!stop_requested(stop)) {
        bus->set_connection_state(ChatPlatform::kick, connections::Connecting{});
        if (!first_phase_done) {
            if (auto me = client->kick_me(); !me) {
                retry(std::move(me.error()));
                continue;
            }
            KickStep subscribed = client->ensure_kick_event_subscriptions();
            if (subscribed.kind == KickStepKind::signed_out) {
                signed_out(std::move(subscribed.text));
                continue;
            }
            if (subscribed.kind == KickStepKind::retry) {
                retry(std::move(subscribed.text));
                continue;
            }
            how.start_extras(channel, bus, stop, client);
        }
        const std::string token = client->kick_access_token();
        KickSessionEnd end =
            client->run_kick_events_session(token, channel, *bus, seen, resume, stop);
        first_phase_done = true;
        if (std::holds_alternative<kick_session_ends::Stop>(end)) {
            return;
        }
        if (std::holds_alternative<kick_session_ends::Unauthorized>(end)) {
            KickStep refreshed = client->refresh_kick_tokens(token);
            if (refreshed.kind == KickStepKind::retry) {
                retry(std::move(refreshed.text));
            } else if (refreshed.kind == KickStepKind::signed_out) {
                signed_out(std::move(refreshed.text));
            }
        } else if (std::holds_alternative<kick_session_ends::ReconnectNow>(end)) {
            delay = std::chrono::seconds(1);
        } else {
            auto& failed = std::get<kick_session_ends::Failed>(end);
            if (failed.restart) {
                delay = std::chrono::seconds(1);
            }
            retry(std::move(failed.text));
        }
    }
}

void run_kick_extras(std::string channel, std::shared_ptr<ChatBus> bus, StopFlag stop,
                     std::shared_ptr<KickClient> client) {
    if (auto me = client->kick_me()) {
        client->ensure_channel_emote_sets(channel, std::to_string(*me));
    }
    auto channels = client->kick_api_json("GET", "/public/v1/channels", std::nullopt);
    if (!channels) {
        return;
    }
    const json::Value* slug = at_json_pointer(*channels, "/data/0/slug");
    if (slug == nullptr || slug->if_string() == nullptr) {
        return;
    }
    const std::optional<uint64_t> room = client->kick_chatroom_for_slug(*slug->if_string());
    if (!room) {
        return;
    }
    client->run_kick_chatroom_feed(*room, channel, *bus, stop);
}

}  // namespace tandra::chat
