#include "chat/control/chat_sending.h"

#include <string>
#include <utility>

#include "base/unicode.h"
#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "json/record_io.h"

namespace tandra::chat {
namespace {

constexpr size_t changes_per_answer = 500;

// Notes the text and hands it to the connection, under the platform's lock so that the note and
// the send keep their order against other senders.
Result<void> send_through(ChatControl& control, ChatPlatform platform, std::string text,
                          std::optional<ChatReplyTo> reply, bool needs_token,
                          std::string_view not_connected) {
    bool sent = false;
    control.with_connections(platform, [&](const std::vector<ChatControl::Entry>& open) {
        for (const auto& [destination, connection] : open) {
            if (needs_token && !connection->can_post()) {
                continue;
            }
            control.bus().note_sent_message(platform, text);
            connection->send(std::move(text), std::move(reply));
            sent = true;
            return;
        }
    });
    if (!sent) {
        return fail(std::string(not_connected));
    }
    return {};
}

}  // namespace

Result<void> send_chat_to_platform(ChatControl& control, std::string_view platform,
                                   std::string_view typed, std::optional<ChatReplyTo> reply) {
    std::string text(trim_white_space(typed));
    if (text.empty()) {
        return fail("Type something to send");
    }
    if (platform == "kick") {
        return send_through(control, ChatPlatform::kick, std::move(text), std::move(reply), false,
                            "Kick chat isn't connected");
    }
    if (platform == "twitch") {
        return send_through(control, ChatPlatform::twitch, std::move(text), std::move(reply),
                            false, "Twitch chat isn't connected");
    }
    if (platform == "owncast") {
        return send_through(control, ChatPlatform::owncast, std::move(text), std::nullopt, true,
                            owncast_no_token_send_text);
    }
    if (platform == "youtube") {
        return send_through(control, ChatPlatform::youtube, std::move(text), std::nullopt, false,
                            "YouTube chat isn't connected");
    }
    if (platform == "orbisk") {
        std::shared_ptr<ServiceChat> service = control.service_chat();
        if (!service) {
            return fail("Orbisk chat isn't connected");
        }
        control.bus().note_sent_message(ChatPlatform::orbisk, text);
        service->send(std::move(text), std::move(reply));
        return {};
    }
    return fail(std::string(platform) + " chat isn't connected");
}

Result<void> pin_service_chat_message(ChatControl& control, std::string_view platform,
                                      const std::optional<ChatEvent>& message) {
    if (platform != "orbisk") {
        return fail(std::string(platform) + " isn't connected yet");
    }
    std::shared_ptr<ServiceChat> service = control.service_chat();
    if (!service) {
        return fail("Orbisk chat isn't connected");
    }
    if (message) {
        service->pin(*message);
    } else {
        service->unpin();
    }
    return {};
}

json::Value chat_changes_reply(const ChatBus& bus, uint64_t after) {
    std::optional<ChangesSince> changes = bus.changes_since(after, changes_per_answer);
    json::Object answer;
    if (!changes) {
        answer.emplace("reset", true);
        return json::Value(std::move(answer));
    }
    json::Array deltas;
    deltas.reserve(changes->changes.size());
    for (const ChatChange& change : changes->changes) {
        if (auto written = json::to_document(change)) {
            deltas.push_back(std::move(*written));
        }
    }
    answer.emplace("seq", changes->changes.empty() ? after : changes->last_seq);
    answer.emplace("deltas", json::Value(std::move(deltas)));
    return json::Value(std::move(answer));
}

}  // namespace tandra::chat
