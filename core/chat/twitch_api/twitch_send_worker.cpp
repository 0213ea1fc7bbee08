#include "chat/twitch_api/twitch_send_worker.h"

#include "base/ascii.h"
#include "base/percent_encoding.h"
#include "chat/chat_bus.h"
#include "chat/workers/chat_notice.h"

namespace tandra::chat {

namespace {

using namespace twitch_commands;

inline constexpr const char* a_moderator = "a moderator";

std::string_view action_word(const TwitchCommand& command) {
    struct Words {
        std::string_view operator()(const Send&) const { return "send that"; }
        std::string_view operator()(const DeleteMessage&) const { return "delete that message"; }
        std::string_view operator()(const ClearChat&) const { return "clear the chat"; }
        std::string_view operator()(const Ban& ban) const {
            return ban.duration_s ? "time them out" : "ban them";
        }
        std::string_view operator()(const Unban&) const { return "unban them"; }
    };
    return std::visit(Words{}, command);
}

const json::Value* first_data(const json::Value& answer) {
    const json::Value* data = answer.find("data");
    const json::Array* array = data != nullptr ? data->if_array() : nullptr;
    return array != nullptr && !array->empty() ? &array->front() : nullptr;
}

// Carries the command out; the error is the text after the action word.
std::expected<void, std::string> carry_out(const TwitchCommand& command, const std::string& own,
                                           const std::string& channel, ChatBus& bus,
                                           TwitchClient& client) {
    const std::string pair = "broadcaster_id=" + percent_encoded(own) +
                             "&moderator_id=" + percent_encoded(own);
    auto request = [&](std::string_view method, const std::string& path,
                       std::optional<json::Value> body) -> std::expected<json::Value, std::string> {
        auto answer = twitch_get_json(client, method, path, body);
        if (!answer) {
            return std::unexpected(std::move(answer.error().text));
        }
        return std::move(*answer);
    };
    if (const auto* send = std::get_if<Send>(&command)) {
        json::Object body{{"broadcaster_id", own}, {"sender_id", own}, {"message", send->text}};
        if (send->reply_parent_id) {
            body["reply_parent_message_id"] = *send->reply_parent_id;
        }
        auto answer = request("POST", "/helix/chat/messages", json::Value(std::move(body)));
        if (!answer) {
            return std::unexpected(std::move(answer.error()));
        }
        const json::Value* first = first_data(*answer);
        const json::Value* sent = first != nullptr ? first->find("is_sent") : nullptr;
        if (sent != nullptr && sent->if_bool() != nullptr && !*sent->if_bool()) {
            const json::Value* reason = first->find("drop_reason");
            const json::Value* message = reason != nullptr ? reason->find("message") : nullptr;
            if (message != nullptr && message->if_string() != nullptr) {
                return std::unexpected("Twitch dropped it: " + *message->if_string());
            }
            return std::unexpected(std::string("Twitch didn't post it"));
        }
        return {};
    }
    if (const auto* remove = std::get_if<DeleteMessage>(&command)) {
        const std::string id = keep_twitch_id_chars(remove->message_id);
        auto answer =
            request("DELETE", "/helix/moderation/chat?" + pair + "&message_id=" + id, std::nullopt);
        if (!answer) {
            return std::unexpected(std::move(answer.error()));
        }
        bus.mark_message_deleted(ChatPlatform::twitch, id, a_moderator);
        return {};
    }
    if (std::holds_alternative<ClearChat>(command)) {
        auto answer = request("DELETE", "/helix/moderation/chat?" + pair, std::nullopt);
        if (!answer) {
            return std::unexpected(std::move(answer.error()));
        }
        bus.clear_channel_chat(ChatPlatform::twitch, channel);
        return {};
    }
    if (const auto* ban = std::get_if<Ban>(&command)) {
        json::Object data{{"user_id", ban->user_id}};
        if (ban->duration_s) {
            data["duration"] = *ban->duration_s;
        }
        auto answer = request("POST", "/helix/moderation/bans?" + pair,
                              json::Value(json::Object{{"data", json::Value(std::move(data))}}));
        if (!answer) {
            return std::unexpected(std::move(answer.error()));
        }
        bus.mark_user_messages_removed(ChatPlatform::twitch, channel, ban->user_id, a_moderator);
        return {};
    }
    const auto& unban = std::get<Unban>(command);
    auto answer = request("DELETE",
                          "/helix/moderation/bans?" + pair +
                              "&user_id=" + keep_twitch_id_chars(unban.user_id),
                          std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    return {};
}

}  // namespace

std::string keep_twitch_id_chars(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (is_ascii_letter(c) || is_ascii_digit(c) || c == '-') {
            kept += c;
        }
    }
    return kept;
}

void run_twitch_send_worker(Receiver<TwitchCommand> commands, std::string channel,
                            std::shared_ptr<ChatBus> bus, std::shared_ptr<TwitchClient> client) {
    for (;;) {
        auto command = commands.recv();
        if (!command) {
            return;  // every sending end is gone
        }
        std::expected<void, std::string> done;
        if (auto me = twitch_me(*client); !me) {
            done = std::unexpected(std::move(me.error().text));
        } else {
            done = carry_out(*command, me->user_id, channel, *bus, *client);
        }
        if (!done) {
            publish_notice(*bus, ChatPlatform::twitch, channel,
                           could_not_text("Twitch", action_word(*command), done.error()));
        }
    }
}

}  // namespace tandra::chat
