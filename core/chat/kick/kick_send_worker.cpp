#include "chat/kick/kick_send_worker.h"

#include "base/ascii.h"
#include "chat/chat_bus.h"
#include "chat/kick/kick_chat_feed.h"
#include "chat/workers/chat_notice.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

using namespace kick_commands;

std::string_view kick_action_word(const KickCommand& command) {
    struct Words {
        std::string_view operator()(const Send&) const { return "send that"; }
        std::string_view operator()(const DeleteMessage&) const { return "delete that message"; }
        std::string_view operator()(const Ban& ban) const {
            return ban.duration_min ? "time them out" : "ban them";
        }
        std::string_view operator()(const Unban&) const { return "unban them"; }
    };
    return std::visit(Words{}, command);
}

std::expected<void, std::string> carry_out_kick(const KickCommand& command,
                                                const std::string& channel, ChatBus& bus,
                                                KickClient& client) {
    if (const auto* remove = std::get_if<DeleteMessage>(&command)) {
        const std::string id = keep_kick_id_chars(remove->message_id);
        auto answer = client.kick_api_json("DELETE", "/public/v1/chat/" + id, std::nullopt);
        if (!answer) {
            return std::unexpected(std::move(answer.error().text));
        }
        bus.mark_message_deleted(ChatPlatform::kick, id, "a moderator");
        return {};
    }
    auto me = client.kick_me();
    if (!me) {
        return std::unexpected(std::move(me.error()));
    }
    if (const auto* send = std::get_if<Send>(&command)) {
        json::Object body{{"type", "user"}, {"content", send->text}, {"broadcaster_user_id", *me}};
        if (send->reply_to_id) {
            body["reply_to_message_id"] = *send->reply_to_id;
        }
        auto answer = client.kick_api_json("POST", "/public/v1/chat", json::Value(std::move(body)));
        if (!answer) {
            return std::unexpected(std::move(answer.error().text));
        }
        const json::Value* sent = at_json_pointer(*answer, "/data/is_sent");
        if (sent != nullptr && sent->if_bool() != nullptr && !*sent->if_bool()) {
            return std::unexpected(std::string("Kick didn't post it"));
        }
        return {};
    }
    if (const auto* ban = std::get_if<Ban>(&command)) {
        json::Object body{{"broadcaster_user_id", *me}, {"user_id", ban->user_id}};
        if (ban->duration_min) {
            body["duration"] = *ban->duration_min;
        }
        auto answer = client.kick_api_json("POST", "/public/v1/moderation/bans",
                                           json::Value(std::move(body)));
        if (!answer) {
            return std::unexpected(std::move(answer.error().text));
        }
        bus.mark_user_messages_removed(ChatPlatform::kick, channel, std::to_string(ban->user_id),
                                       "a moderator");
        return {};
    }
    const auto& unban = std::get<Unban>(command);
    auto answer = client.kick_api_json(
        "DELETE", "/public/v1/moderation/bans",
        json::Value(json::Object{{"broadcaster_user_id", *me}, {"user_id", unban.user_id}}));
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    return {};
}

}  // namespace

std::string keep_kick_id_chars(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_') {
            kept += c;
        }
    }
    return kept;
}

void run_kick_send_worker(Receiver<KickCommand> commands, std::string channel,
                          std::shared_ptr<ChatBus> bus, std::shared_ptr<KickClient> client) {
    for (;;) {
        auto command = commands.recv();
        if (!command) {
            return;
        }
        if (auto done = carry_out_kick(*command, channel, *bus, *client); !done) {
            post_kick_notice(*bus, channel,
                             could_not_text("Kick", kick_action_word(*command), done.error()));
        }
    }
}

}  // namespace tandra::chat
