#include "chat/orbisk/orbisk_connection.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "chat/chat_bus.h"
#include "chat/chat_services.h"
#include "chat/orbisk/orbisk_chat_dispatch.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/orbisk/orbisk_stream_events.h"
#include "chat/orbisk/orbisk_text_parts.h"
#include "chat/raid/raid_signals.h"
#include "chat/socketio/sio_client.h"
#include "chat/workers/chat_notice.h"
#include "chat/workers/json_members.h"
#include "chat/workers/worker_thread.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

using namespace orbisk_commands;

constexpr std::string_view chat_space = "/chat";
constexpr std::string_view events_space = "/ws/events";
// A learner stopped mid-request ends within the request's abort; this only guards a hang.
constexpr std::chrono::seconds learner_join_limit{5};

void post_notice(ChatBus& bus, const std::string& channel, std::string text) {
    ChatEvent notice = system_notice(ChatPlatform::orbisk, channel, std::move(text));
    notice.flags.own = true;
    bus.publish_chat_event(std::move(notice));
}

std::string refusal_reason(const json::Value& answer) {
    if (auto error = json_text_member(answer, "error")) {
        return *error;
    }
    return json_text_member(answer, "message").value_or(std::string(orbisk_refused_text));
}

bool refused(const json::Value& answer) {
    const json::Value* success = answer.find("success");
    return success != nullptr && success->if_bool() != nullptr && !*success->if_bool();
}

// One connection's state beside the link; its end stops and waits for the learner.
struct Session {
    explicit Session(SioClient opened) : link(std::move(opened)) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    SioClient link;
    std::shared_ptr<ChannelIdSlot> slot = std::make_shared<ChannelIdSlot>();
    StopFlag learner_stop = make_stop_flag();
    std::optional<WorkerHandle> learner;
    uint64_t next_ack = 1;
    std::unordered_map<uint64_t, Sender<json::Value>> answers;
    RecentKeys seen;
    std::vector<WaitingCommand> waiting;
    bool told = false;

    ~Session() {
        learner_stop->store(true);
        if (learner) {
            (void)learner->join_for(learner_join_limit);
        }
    }
};

std::optional<std::string> known_channel_id(ChannelIdSlot& slot) {
    std::lock_guard hold(slot.lock);
    return slot.id;
}

// Deletion threads end with the chat's stop (their request is abandoned) or by themselves; the
// finished ones are let go here, the rest waited for when the worker ends.
void start_deletion(OrbiskWorkerContext& context, const std::string& base,
                    const std::string& token, const std::string& channel, std::string id) {
    std::erase_if(context.jobs, [](OrbiskJob& job) {
        if (!job.done->load()) {
            return false;
        }
        (void)job.thread.join();  // its body has returned
        return true;
    });
    OrbiskDeleteJob job{base, token, channel, std::move(id), context.bus, context.connector.road,
                        context.stop};
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto started = start_worker_thread(std::nullopt, [job = std::move(job), done]() mutable {
        delete_message_worker(std::move(job));
        done->store(true);
    });
    if (!started) {
        std::fprintf(stderr, "tandra: Orbisk chat: couldn't start a deletion: %s\n",
                     started.error().c_str());
        std::abort();  // no thread can be made: the process cannot go on sensibly
    }
    context.jobs.push_back({std::move(*started), std::move(done)});
}

std::expected<void, SioError> send_event(Session& session, std::string_view name,
                                         json::Value payload) {
    auto sent = sio_send_text(session.link,
                              sio_event_text(chat_space, name, payload, session.next_ack));
    if (sent) {
        ++session.next_ack;
    }
    return sent;
}

std::expected<void, SioError> carry(Session& session, const std::string& id,
                                    OrbiskChatCommand& command) {
    if (auto* say = std::get_if<Say>(&command)) {
        json::Object payload{{"channelId", id}, {"message", say->text}};
        if (say->reply_to) {
            payload["replyTo"] = json::Object{{"messageId", say->reply_to->native_id},
                                              {"snippet", say->reply_to->excerpt},
                                              {"username", say->reply_to->author}};
        }
        return send_event(session, "sendMessage", json::Value(std::move(payload)));
    }
    if (auto* emit = std::get_if<Emit>(&command)) {
        json::Value payload = emit->payload.is_object() ? emit->payload : json::Value(json::Object{});
        (*payload.if_object())["channelId"] = id;
        return send_event(session, emit->event, std::move(payload));
    }
    auto& ask = std::get<SendCommand>(command);
    const uint64_t ack = session.next_ack;
    auto sent = send_event(session, "sendMessage",
                           json::Value(json::Object{{"channelId", id}, {"message", ask.text}}));
    if (sent) {
        session.answers.insert_or_assign(ack, std::move(ask.answer));
    }
    return sent;
}

}  // namespace

bool RecentKeys::remember(const std::string& key) {
    if (!keys_.insert(key).second) {
        return false;
    }
    order_.push_back(key);
    if (order_.size() > limit_) {
        keys_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

net::WsOptions orbisk_socket_options(const ApiRoad& road) {
    net::WsOptions options;
    options.resolve = road.resolve;
    options.ca_file = road.ca_file;
    return options;
}

std::optional<std::string> run_orbisk_chat(const std::string& base, const std::string& token,
                                           const std::string& channel, ChatBus& bus,
                                           OrbiskWorkerContext& context) {
    auto link = sio_connect(base, orbisk_socket_options(context.connector.road));
    if (!link) {
        return link.error().text();
    }
    Session session(std::move(*link));
    const json::Value auth(json::Object{{"token", token}});
    for (std::string_view space : {chat_space, events_space}) {
        if (auto sent = sio_send_text(session.link, sio_connect_text(space, auth)); !sent) {
            return sent.error().text();
        }
    }
    auto learner = start_worker_thread(
        std::nullopt, [base, token, stop = session.learner_stop, slot = session.slot,
                       road = context.connector.road] {
            channel_id_worker(base, token, stop, slot, road);
        });
    if (!learner) {
        std::fprintf(stderr, "tandra: Orbisk chat: couldn't start the channel-id learner: %s\n",
                     learner.error().c_str());
        std::abort();
    }
    session.learner = std::move(*learner);

    while (!stop_requested(context.stop)) {
        const std::optional<std::string> id = known_channel_id(*session.slot);
        std::vector<OrbiskChatCommand> work;
        const auto now = context.clock();
        if (!id) {
            const size_t expired = std::erase_if(session.waiting, [&](const WaitingCommand& w) {
                return now - w.at > orbisk_parked_for;
            });
            if (expired > 0) {
                post_notice(bus, channel, std::string(orbisk_still_unknown_text));
            }
        } else {
            for (WaitingCommand& parked : session.waiting) {
                work.push_back(std::move(parked.command));
            }
            session.waiting.clear();
            session.told = false;
        }
        while (auto next = context.commands.try_recv()) {
            work.push_back(std::move(*next));
        }
        for (OrbiskChatCommand& command : work) {
            if (auto* deletion = std::get_if<Delete>(&command)) {
                start_deletion(context, base, token, channel, std::move(deletion->native_id));
            } else if (!id) {
                // The notice flag is also cleared once the id is known, which never goes away
                // during a connection: the user is told once per connection.
                hold_unsent_message(bus, channel, session.waiting, session.told,
                                    std::move(command), context.clock());
            } else if (auto sent = carry(session, *id, command); !sent) {
                return sent.error().text();  // the link is dropped without a close frame
            }
        }

        auto read = sio_read(session.link);
        if (!read) {
            return read.error().text();
        }
        if (!*read) {
            continue;
        }
        SioPacket& packet = **read;
        if (auto* joined = std::get_if<sio::Connect>(&packet)) {
            if (joined->ns != chat_space) {
                continue;
            }
            auto sent = sio_send_text(
                session.link,
                sio_event_text(chat_space, "joinChannel",
                               json::Value(json::Object{{"channelId", channel}})));
            if (!sent) {
                return sent.error().text();
            }
            bus.set_connection_state(ChatPlatform::orbisk, connections::Live{});
            bus.set_platform_channel(ChatPlatform::orbisk, channel);
        } else if (auto* refusal = std::get_if<sio::ConnectError>(&packet)) {
            return refusal->ns + ": " + refusal->message;
        } else if (auto* gone = std::get_if<sio::Disconnect>(&packet)) {
            return gone->ns + " disconnected";
        } else if (auto* event = std::get_if<sio::Event>(&packet)) {
            if (event->ns == chat_space) {
                if (std::getenv("TANDRA_DEBUG_CHAT_RAW") != nullptr) {
                    std::fprintf(stderr, "orbisk /chat %s: %s\n", event->name.c_str(),
                                 json::to_compact_text(event->data).c_str());
                }
                if (session.seen.remember(event_fingerprint(event->name, event->data))) {
                    dispatch_orbisk_chat_event(bus, raid_signals(), channel, event->name,
                                               event->data);
                }
            } else if (event->ns == events_space) {
                if (auto mapped = map_stream_event(channel, event->name, event->data)) {
                    bus.publish_chat_event(std::move(*mapped));
                }
            }
        } else if (auto* ack = std::get_if<sio::Ack>(&packet)) {
            const auto waiting = session.answers.find(ack->id);
            if (waiting != session.answers.end()) {
                (void)waiting->second.try_send(std::move(ack->data));  // a gone caller is fine
                session.answers.erase(waiting);
            } else if (refused(ack->data)) {
                post_notice(bus, channel, "Not sent: " + refusal_reason(ack->data));
            }
        }
    }
    sio_close(session.link);
    return std::nullopt;
}

OrbiskConnector orbisk_connector(ApiRoad road) {
    // Edited messages of the service get their emotes again from its catalogue.
    process_chat_services().emotes.use_text_parts(
        ChatPlatform::orbisk, [](std::string_view text) { return orbisk_text_parts(text); });
    OrbiskConnector connector;
    connector.run_connection = run_orbisk_chat;
    connector.refresh_emote_index = [](const std::string& base) -> std::optional<std::string> {
        auto loaded = orbisk_emote_catalog().load_index(base);
        return loaded ? std::nullopt : std::optional(std::move(loaded.error()));
    };
    connector.road = std::move(road);
    return connector;
}

}  // namespace tandra::chat
