#include "chat/control/platform_chats.h"

#include <mutex>
#include <utility>

#include "base/unicode.h"
#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "chat/control/credential_words.h"
#include "chat/owncast/owncast_address.h"
#include "secrets/credential_slots.h"

namespace tandra::chat {
namespace {

// Makes the client and files its connection; the client's own refusal is the answer.
Result<void> open_and_file(ChatControl& control, ChatPlatform platform, ConnectionRequest request) {
    std::string destination = request.destination;
    OpenedConnection opened = control.clients().open(platform, std::move(request),
                                                     control.bus_handle());
    if (!opened) {
        return fail(opened.error());
    }
    if (!control.insert(platform, std::move(destination), std::move(*opened))) {
        return fail("The studio is closing");
    }
    return {};
}

// A request carrying the destination's two token slots of the platform; none when either is
// missing.
std::optional<ConnectionRequest> signed_in_request(ChatControl& control, ChatPlatform platform,
                                                   std::string_view destination,
                                                   std::string_view settings) {
    const TokenWords words = token_words(platform);
    std::optional<std::string> access = control.slots().read(destination, words.access);
    std::optional<std::string> refresh = control.slots().read(destination, words.refresh);
    if (!access || !refresh) {
        return std::nullopt;
    }
    ConnectionRequest request;
    request.destination = std::string(destination);
    request.settings = std::string(settings);
    request.access_token = std::move(access);
    request.refresh_token = std::move(refresh);
    request.save_tokens = token_saver(control.slots(), platform, request.destination);
    return request;
}

std::string without_trailing_slashes(std::string_view text) {
    while (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

}  // namespace

Result<void> kick_connect(ChatControl& control, std::string_view destination,
                          std::string_view settings) {
    auto request = signed_in_request(control, ChatPlatform::kick, destination, settings);
    if (!request) {
        return fail("Sign in with Kick first");
    }
    return open_and_file(control, ChatPlatform::kick, std::move(*request));
}

Result<void> twitch_connect(ChatControl& control, std::string_view destination,
                            std::string_view settings) {
    auto request = signed_in_request(control, ChatPlatform::twitch, destination, settings);
    if (!request) {
        return fail("Sign in with Twitch first");
    }
    return open_and_file(control, ChatPlatform::twitch, std::move(*request));
}

Result<void> youtube_connect(ChatControl& control, std::string_view destination,
                             std::string_view settings) {
    auto request = signed_in_request(control, ChatPlatform::youtube, destination, settings);
    if (!request) {
        return fail("Sign in with YouTube first");
    }
    request->channel = control.slots().read(destination, youtube_channel_word);
    if (request->channel) {
        control.bus().set_platform_channel(ChatPlatform::youtube, *request->channel);
    }
    {
        const YouTubeLiveState& live = control.youtube_live();
        std::lock_guard guard(live.destination_lock);
        request->live = live.destination == destination;
    }
    // The account's channel, once looked up, is kept and named on the bus while this connection
    // is still the destination's (they hold the slots and the bus, not the control).
    request->save_channel = [&slots = control.slots(), bus = control.bus_handle(),
                             id = request->destination](const std::string& title) {
        (void)slots.write(id, youtube_channel_word, title);
        if (!title.empty()) {
            bus->set_platform_channel(ChatPlatform::youtube, title);
        }
    };
    return open_and_file(control, ChatPlatform::youtube, std::move(*request));
}

Result<void> owncast_connect(ChatControl& control, std::string_view destination,
                             std::string_view web, std::string_view settings) {
    std::string server = without_trailing_slashes(trim_white_space(web));
    if (const std::optional<std::string_view> refusal = owncast_address_refusal(server)) {
        return fail(std::string(*refusal));
    }
    ConnectionRequest request;
    request.destination = std::string(destination);
    request.settings = std::string(settings);
    request.address = std::move(server);
    request.access_token = control.slots().read(destination, owncast_token_word);
    request.reader_token = control.slots().read(destination, owncast_reader_word);
    request.save_reader = owncast_reader_saver(control.slots(), request.destination);
    return open_and_file(control, ChatPlatform::owncast, std::move(request));
}

Result<void> rumble_connect(ChatControl& control, std::string_view destination,
                            std::string_view settings) {
    std::optional<std::string> api = control.slots().read(destination, rumble_api_word);
    if (!api) {
        return fail("No Live Stream API URL kept for this Rumble destination");
    }
    const std::string_view checked = trim_white_space(*api);
    if (!checked.starts_with(rumble_api_prefix) || checked.find("key=") == std::string_view::npos) {
        return fail("That isn't a Rumble Live Stream API URL (it starts with " +
                    std::string(rumble_api_prefix) + ")");
    }
    ConnectionRequest request;
    request.destination = std::string(destination);
    request.settings = std::string(settings);
    request.address = std::move(*api);  // as stored
    return open_and_file(control, ChatPlatform::rumble, std::move(request));
}

void close_platform_chat(ChatControl& control, ChatPlatform platform,
                         std::string_view destination) {
    (void)control.close_connection(platform, destination);
}

bool platform_connected(const ChatControl& control, ChatPlatform platform) {
    return control.has_connection(platform);
}

bool owncast_can_post(const ChatControl& control) {
    for (const auto& [destination, connection] : control.connections(ChatPlatform::owncast)) {
        if (connection->can_post()) {
            return true;
        }
    }
    return false;
}

std::optional<uint64_t> viewer_total(const ChatControl& control, ChatPlatform platform) {
    std::optional<uint64_t> total;
    for (const auto& [destination, connection] : control.connections(platform)) {
        if (std::optional<uint64_t> count = connection->viewer_count()) {
            total = total.value_or(0) + *count;
        }
    }
    return total;
}

KickSignInConfig kick_sign_in_config(const char* connect_override) {
    KickSignInConfig config{std::string(default_connect_base), std::string(default_kick_api_base)};
    if (connect_override == nullptr || !is_valid_utf8(connect_override)) {
        return config;
    }
    const std::string_view value(connect_override);
    if (value.starts_with("https://") || value.starts_with("http://")) {
        config.relay_base = without_trailing_slashes(value);
    }
    return config;
}

}  // namespace tandra::chat
