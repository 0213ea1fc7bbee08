#include "chat/orbisk/orbisk_chat_workers.h"

#include <cstdio>

#include "base/percent_encoding.h"
#include "chat/chat_bus.h"
#include "chat/workers/chat_notice.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

using std::chrono::seconds;

constexpr std::chrono::seconds orbisk_job_join_limit{5};

bool successful(long status) { return status >= 200 && status <= 299; }

std::string message_or_status(const std::optional<json::Value>& body, long status) {
    const std::string* message = body ? filled_text_at(*body, "message") : nullptr;
    return message != nullptr ? *message : "status " + std::to_string(status);
}

}  // namespace

std::optional<std::string> delete_orbisk_message(const std::string& base, const std::string& token,
                                                 const std::string& channel,
                                                 const std::string& message_id,
                                                 const ApiRoad& road, StopFlag stop) {
    ApiRequest request;
    request.method = "POST";
    // The channel comes from the account's data: encoded so that no name can reach another path.
    request.address = api_address(base, "/api/chat/channels/" + percent_encoded(channel) + "/moderate");
    request.headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}};
    request.body = json::to_compact_text(
        json::Value(json::Object{{"action", "delete"}, {"messageId", message_id}}));
    request.stop = std::move(stop);
    auto answer = api_call(request, road);
    if (!answer) {
        return std::move(answer.error());
    }
    if (successful(answer->status)) {
        return std::nullopt;
    }
    auto body = json::parse_json_value(answer->body);
    return message_or_status(body ? std::optional(std::move(*body)) : std::nullopt, answer->status);
}

std::expected<std::string, std::string> learn_orbisk_channel_id(const std::string& base,
                                                                const std::string& token,
                                                                const ApiRoad& road,
                                                                StopFlag stop) {
    ApiRequest request;
    request.address = api_address(base, "/api/users/me");
    request.headers = {{"Authorization", "Bearer " + token}};
    request.stop = std::move(stop);
    auto answer = api_call(request, road);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    auto body = json::parse_json_value(answer->body);
    if (!body) {
        return std::unexpected(body.error().text());
    }
    if (!successful(answer->status)) {
        return std::unexpected(message_or_status(*body, answer->status));
    }
    const std::string* id = filled_text_at(*body, "id");
    if (id == nullptr) {
        return std::unexpected(std::string("no id in the answer"));
    }
    return *id;
}

void run_orbisk_chat_worker(OrbiskWorkerContext context) {
    ChatBus& bus = *context.bus;
    seconds pause{1};
    while (!stop_requested(context.stop)) {
        std::optional<OrbiskCredentials> credentials =
            context.credentials && *context.credentials ? (*context.credentials)() : std::nullopt;
        if (!credentials) {
            bus.set_connection_state(ChatPlatform::orbisk,
                                     connections::Stopped{std::string(orbisk_sign_in_text)});
            bool dropped = false;
            while (context.commands.try_recv()) {
                dropped = true;
            }
            if (dropped) {
                publish_notice(bus, ChatPlatform::orbisk, "", std::string(orbisk_not_sent_text));
            }
            context.pause(context.stop, seconds(3));
            continue;
        }
        bus.set_connection_state(ChatPlatform::orbisk, connections::Connecting{});
        if (context.connector.refresh_emote_index) {
            context.connector.refresh_emote_index(context.base);
        }
        std::optional<std::string> failed =
            context.connector.run_connection
                ? context.connector.run_connection(context.base, credentials->access_token,
                                                   credentials->channel, bus, context)
                : std::optional<std::string>("no connection to the Orbisk chat");
        if (!failed) {
            break;
        }
        bus.set_connection_state(ChatPlatform::orbisk, connections::Retrying{std::move(*failed)});
        context.pause(context.stop, pause);
        pause = grown_delay(pause);
    }
    for (OrbiskJob& job : context.jobs) {
        (void)job.thread.join_for(orbisk_job_join_limit);  // the stop abandoned their requests
    }
}

void channel_id_worker(std::string base, std::string token, StopFlag stop,
                       std::shared_ptr<ChannelIdSlot> slot, ApiRoad road, WorkerPause pause) {
    seconds delay{2};
    while (!stop_requested(stop)) {
        auto id = learn_orbisk_channel_id(base, token, road, stop);
        if (stop_requested(stop)) {
            return;
        }
        if (id) {
            std::lock_guard hold(slot->lock);
            slot->id = std::move(*id);
            return;
        }
        std::fprintf(stderr,
                     "tandra: Orbisk chat: couldn't learn the channel's id yet (%s); asking again "
                     "in %llds\n",
                     id.error().c_str(), static_cast<long long>(delay.count()));
        pause(stop, delay);
        delay = grown_delay(delay);
    }
}

void delete_message_worker(OrbiskDeleteJob job) {
    std::optional<std::string> failed =
        delete_orbisk_message(job.base, job.token, job.channel, job.message_id, job.road, job.stop);
    if (failed && !stop_requested(job.stop)) {
        publish_notice(*job.bus, ChatPlatform::orbisk, job.channel,
                       "Couldn't delete that message: " + *failed);
    }
}

void hold_unsent_message(ChatBus& bus, const std::string& channel,
                         std::vector<WaitingCommand>& waiting, bool& told,
                         OrbiskChatCommand command, std::chrono::steady_clock::time_point at) {
    waiting.push_back({at, std::move(command)});
    if (told) {
        return;
    }
    told = true;
    publish_notice(bus, ChatPlatform::orbisk, channel, std::string(orbisk_waiting_text));
}

bool emit_orbisk_event(const Sender<OrbiskChatCommand>& sender, std::string event,
                       json::Value payload) {
    return sender.try_send(orbisk_commands::Emit{std::move(event), std::move(payload)}).has_value();
}

}  // namespace tandra::chat
