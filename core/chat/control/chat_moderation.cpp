#include "chat/control/chat_moderation.h"

#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"

namespace tandra::chat {
namespace {

constexpr uint32_t default_timeout_seconds = 600;

std::string refusal(std::string_view action) { return "can't " + std::string(action) + " that"; }

uint32_t timeout_seconds(const json::Value& arguments) {
    const json::Value* seconds = arguments.find("seconds");
    if (seconds != nullptr) {
        if (const auto* whole = std::get_if<uint64_t>(&seconds->data)) {
            return *whole > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(*whole);
        }
    }
    return default_timeout_seconds;
}

// The authors of the platform's messages whose login matches, newest first; `take` says whether
// the search stops at an author (and with which id).
template <typename Take>
auto search_login(const ChatBus& bus, ChatPlatform platform, std::string_view login, Take take)
    -> decltype(take(std::declval<const ChatAuthor&>())) {
    if (login.empty()) {
        return {};
    }
    const HistorySnapshot history = bus.history_snapshot();
    for (auto event = history.events.rbegin(); event != history.events.rend(); ++event) {
        if (event->platform == platform && event->author &&
            equal_ignoring_ascii_case(event->author->login, login)) {
            if (auto found = take(*event->author)) {
                return found;
            }
        }
    }
    return {};
}

// A text user id, else one of the platform's recent authors of that login with an id.
std::optional<std::string> text_user_id(const ChatBus& bus, ChatPlatform platform,
                                        const json::Value& arguments, bool numbers_too) {
    if (const json::Value* id = arguments.find("id")) {
        if (const std::string* text = id->if_string(); text != nullptr && !text->empty()) {
            return *text;
        }
        if (const auto* number = std::get_if<uint64_t>(&id->data); numbers_too && number) {
            return std::to_string(*number);
        }
    }
    return search_login(bus, platform, json_text_or_empty(arguments, "login"),
                        [](const ChatAuthor& author) -> std::optional<std::string> {
                            if (author.id.empty()) {
                                return std::nullopt;
                            }
                            return author.id;
                        });
}

// Digits with one optional leading "+", within 64 bits.
std::optional<uint64_t> read_kick_id(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The newest author of that login decides: an id that does not read ends the search empty.
std::optional<uint64_t> kick_user_id(const ChatBus& bus, const json::Value& arguments) {
    if (const json::Value* id = arguments.find("id")) {
        if (const auto* number = std::get_if<uint64_t>(&id->data)) {
            return *number;
        }
        if (const std::string* text = id->if_string()) {
            if (std::optional<uint64_t> read = read_kick_id(*text)) {
                return read;
            }
        }
    }
    struct Decided {
        std::optional<uint64_t> id;
    };
    std::optional<Decided> decided =
        search_login(bus, ChatPlatform::kick, json_text_or_empty(arguments, "login"),
                     [](const ChatAuthor& author) -> std::optional<Decided> {
                         return Decided{read_kick_id(author.id)};
                     });
    return decided ? decided->id : std::nullopt;
}

std::optional<ModerationRequest> user_request(std::string_view action, std::string user,
                                              const json::Value& arguments) {
    if (action == "ban") {
        return moderation::Ban{std::move(user)};
    }
    if (action == "unban") {
        return moderation::Unban{std::move(user)};
    }
    if (action == "timeout") {
        return moderation::Timeout{std::move(user), timeout_seconds(arguments)};
    }
    return std::nullopt;
}

std::shared_ptr<PlatformConnection> first_connection(const ChatControl& control,
                                                     ChatPlatform platform) {
    std::vector<ChatControl::Entry> open = control.connections(platform);
    return open.empty() ? nullptr : std::move(open.front().second);
}

Result<void> moderate_owncast(const ChatControl& control, std::string_view action,
                              const json::Value& arguments) {
    std::shared_ptr<PlatformConnection> poster;
    for (auto& [destination, connection] : control.connections(ChatPlatform::owncast)) {
        if (connection->can_post()) {
            poster = std::move(connection);
            break;
        }
    }
    if (!poster) {
        return fail(std::string(owncast_no_token_moderate_text));
    }
    const std::string native_id = json_text_or_empty(arguments, "native_id");
    if (action != "delete" || native_id.empty()) {
        return fail("Owncast only hides messages from here (bans are in its admin)");
    }
    // The server's answer is waited for on this copy, not under the Owncast lock.
    if (std::optional<std::string> refused = poster->hide_messages({native_id})) {
        return fail(std::move(*refused));
    }
    return {};
}

Result<void> moderate_service(const ChatControl& control, std::string_view action,
                              const json::Value& arguments) {
    std::shared_ptr<ServiceChat> service = control.service_chat();
    if (!service) {
        return fail("Orbisk chat isn't connected");
    }
    const std::string login = json_text_or_empty(arguments, "login");
    if (action == "ban") {
        service->moderate(login, ServiceModeration::ban, 0);
    } else if (action == "unban") {
        service->moderate(login, ServiceModeration::unban, 0);
    } else if (action == "timeout") {
        service->moderate(login, ServiceModeration::timeout, timeout_seconds(arguments));
    } else if (action == "delete") {
        std::string native_id = json_text_or_empty(arguments, "native_id");
        if (native_id.empty()) {
            return fail(refusal("delete"));
        }
        service->delete_message(std::move(native_id));
    } else if (action == "delete_now") {
        if (std::optional<std::string> refused =
                service->delete_now(json_text_or_empty(arguments, "native_id"))) {
            return fail(std::move(*refused));
        }
    } else {
        return fail(refusal(action));
    }
    return {};
}

// YouTube, Twitch and Kick: a deletion by message id, the rest by the user's id.
Result<void> moderate_platform(const ChatControl& control, ChatPlatform platform,
                               std::string_view name, std::string_view action,
                               const json::Value& arguments) {
    std::shared_ptr<PlatformConnection> connection = first_connection(control, platform);
    if (!connection) {
        return fail(std::string(name) + " isn't connected");
    }
    if (action == "delete") {
        std::string native_id = json_text_or_empty(arguments, "native_id");
        if (native_id.empty()) {
            return fail(refusal("delete"));
        }
        connection->moderate(moderation::Delete{std::move(native_id)});
        return {};
    }
    std::optional<std::string> user;
    if (platform == ChatPlatform::kick) {
        if (std::optional<uint64_t> id = kick_user_id(control.bus(), arguments)) {
            user = std::to_string(*id);
        }
    } else {
        user = text_user_id(control.bus(), platform, arguments, platform == ChatPlatform::twitch);
    }
    if (!user) {
        return fail(std::string(name) + " hasn't said who " + json_text_or_empty(arguments, "login") +
                    " is");
    }
    std::optional<ModerationRequest> request = user_request(action, std::move(*user), arguments);
    if (!request) {
        return fail(refusal(action));
    }
    connection->moderate(std::move(*request));
    return {};
}

}  // namespace

std::string json_text_or_empty(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

Result<void> moderate_chat(const ChatControl& control, std::string_view platform,
                           std::string_view action, const json::Value& arguments) {
    if (platform == "owncast") {
        return moderate_owncast(control, action, arguments);
    }
    if (platform == "orbisk") {
        return moderate_service(control, action, arguments);
    }
    if (platform == "youtube") {
        return moderate_platform(control, ChatPlatform::youtube, "YouTube", action, arguments);
    }
    if (platform == "twitch") {
        return moderate_platform(control, ChatPlatform::twitch, "Twitch", action, arguments);
    }
    if (platform == "kick") {
        return moderate_platform(control, ChatPlatform::kick, "Kick", action, arguments);
    }
    return fail(std::string(platform) + " isn't connected yet");
}

}  // namespace tandra::chat
