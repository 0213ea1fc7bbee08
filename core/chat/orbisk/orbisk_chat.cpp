#include "chat/orbisk/orbisk_chat.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/unicode.h"

namespace tandra::chat {

namespace {

constexpr uint64_t longest_timeout_s = 1'209'600;

void queue(const OrbiskChatHandle& handle, OrbiskChatCommand command) {
    (void)handle.sender.try_send(std::move(command));  // the worker may have ended: dropped
}

std::string cleaned_user_name(std::string_view user) {
    std::string kept;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(user, pos)) {
        if (is_alphabetic(*c) || is_number(*c) || *c == U'-' || *c == U'_') {
            append_utf8(kept, *c);
        }
    }
    return kept;
}

}  // namespace

OrbiskChatHandle start_orbisk_chat(std::string base, OrbiskCredentialsSource credentials,
                                   std::shared_ptr<ChatBus> bus, OrbiskConnector connector) {
    auto [sender, receiver] = make_channel<OrbiskChatCommand>(std::numeric_limits<size_t>::max());
    OrbiskChatHandle handle{std::move(sender), base, make_stop_flag(), credentials, std::nullopt,
                            connector.road};
    OrbiskWorkerContext context{std::move(receiver), std::move(base), handle.stop,
                                std::move(credentials), std::move(bus), std::move(connector)};
    auto started = start_worker_thread(orbisk_chat_thread, [context = std::move(context)]() mutable {
        run_orbisk_chat_worker(std::move(context));
    });
    if (started) {
        handle.worker = std::move(*started);
    }
    return handle;
}

void send_orbisk_message(const OrbiskChatHandle& handle, std::string text,
                         std::optional<ChatReplyTo> reply_to) {
    queue(handle, orbisk_commands::Say{std::move(text), std::move(reply_to)});
}

void clear_orbisk_chat(const OrbiskChatHandle& handle) {
    queue(handle, orbisk_commands::Say{"/clear", std::nullopt});
}

void moderate_orbisk_user(const OrbiskChatHandle& handle, std::string_view user, int action,
                          uint64_t duration_s) {
    const std::string name = cleaned_user_name(user);
    if (name.empty()) {
        return;
    }
    std::string text;
    if (action == 0) {
        const uint64_t seconds = std::clamp<uint64_t>(duration_s, 1, longest_timeout_s);
        text = "/timeout " + name + " " + std::to_string(seconds);
    } else if (action == 1) {
        text = "/ban " + name;
    } else {
        text = "/unban " + name;
    }
    queue(handle, orbisk_commands::Say{std::move(text), std::nullopt});
}

void pin_orbisk_message(const OrbiskChatHandle& handle, const ChatEvent& event) {
    if (!event.native_id || !event.author) {
        return;
    }
    const ChatAuthor& author = *event.author;
    json::Object payload{
        {"messageId", *event.native_id},
        {"content", event.text},
        {"senderUserId", author.id},
        {"senderUsername", author.login},
        {"senderDisplayName", author.display.empty() ? author.login : author.display},
        {"senderAvatarUrl", author.avatar ? json::Value(*author.avatar) : json::Value()},
        {"senderAccentColor", author.color ? json::Value(*author.color) : json::Value()},
    };
    queue(handle, orbisk_commands::Emit{"pinMessage", json::Value(std::move(payload))});
}

void unpin_orbisk_message(const OrbiskChatHandle& handle) {
    queue(handle, orbisk_commands::Emit{"unpinMessage", json::Value(json::Object{})});
}

void queue_orbisk_message_delete(const OrbiskChatHandle& handle, std::string native_id) {
    queue(handle, orbisk_commands::Delete{std::move(native_id)});
}

std::optional<std::string> delete_orbisk_message_now(const OrbiskChatHandle& handle,
                                                     const std::string& native_id) {
    if (trim_white_space(native_id).empty()) {
        return std::string("can't delete that");
    }
    std::optional<OrbiskCredentials> credentials =
        handle.credentials && *handle.credentials ? (*handle.credentials)() : std::nullopt;
    if (!credentials) {
        return std::string("Sign in to Orbisk to delete messages");
    }
    return delete_orbisk_message(handle.base, credentials->access_token, credentials->channel,
                                 native_id, handle.road);
}

std::expected<json::Value, std::string> send_chat_command(const Sender<OrbiskChatCommand>& chat,
                                                          std::string text,
                                                          std::chrono::milliseconds wait) {
    if (!text.starts_with('/')) {
        return std::unexpected(std::string(orbisk_not_a_command));
    }
    auto [answer, answered] = make_channel<json::Value>(1);
    if (!chat.try_send(orbisk_commands::SendCommand{std::move(text), std::move(answer)})) {
        return std::unexpected(std::string(orbisk_not_connected));
    }
    auto got = answered.recv_timeout(wait);
    if (!got) {
        return std::unexpected(std::string(orbisk_no_answer));
    }
    return std::move(*got);
}

bool send_raid_control(const Sender<OrbiskChatCommand>& chat, std::string session_id,
                       std::string action) {
    return emit_orbisk_event(
        chat, "raidControl",
        json::Value(json::Object{{"action", std::move(action)}, {"sessionId", std::move(session_id)}}));
}

}  // namespace tandra::chat
