#include "chat/control/clients/test_hook_roads.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "base/test_hook_road.h"
#include "base/test_hooks.h"

namespace tandra::chat {
namespace {

// The variable's value while the hooks are on and it is set and not empty.
std::optional<std::string_view> hook_value(const char* name) {
    if (!test_hooks_enabled()) {
        return std::nullopt;
    }
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string_view(value);
}

std::optional<uint16_t> hook_port_of(std::string_view digits) {
    uint16_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port == 0) {
        return std::nullopt;
    }
    return port;
}

// The stand-ins' road as the chat clients take it.
std::optional<ApiRoad> loopback_road() {
    std::optional<TestHookRoad> hook = test_hook_road();
    if (!hook) {
        return std::nullopt;
    }
    ApiRoad road;
    road.ca_file = std::move(hook->ca_file);
    road.resolve = std::move(hook->resolve);
    return road;
}

// The origin without its trailing slashes when it has that scheme.
std::optional<std::string> origin_hook(const char* name, std::string_view scheme) {
    const std::optional<std::string_view> value = hook_value(name);
    if (!value || !value->starts_with(scheme)) {
        return std::nullopt;
    }
    std::string origin(*value);
    while (origin.ends_with('/')) {
        origin.pop_back();
    }
    return origin;
}

}  // namespace

void aim_rumble_at_test_stand_in(std::string& address, ApiRoad& road) {
    const std::optional<std::string_view> port_text = hook_value("TANDRA_TEST_RUMBLE_PORT");
    const std::optional<std::string_view> ca_file = hook_value("TANDRA_TEST_CA_FILE");
    constexpr std::string_view origin = "https://rumble.com/";
    if (!port_text || !ca_file || !address.starts_with(origin)) {
        return;
    }
    const std::optional<uint16_t> port = hook_port_of(*port_text);
    if (!port) {
        return;
    }
    const std::string host_and_port = "rumble.com:" + std::to_string(*port);
    address = "https://" + host_and_port + address.substr(origin.size() - 1);
    road.resolve = {host_and_port + ":127.0.0.1"};
    road.ca_file = std::string(*ca_file);
}

ApiRoad test_service_road() {
    return loopback_road().value_or(ApiRoad{});
}

void aim_kick_at_test_stand_ins(KickAccount& account, KickLiveSettings& settings) {
    const std::optional<std::string> api = origin_hook("TANDRA_TEST_KICK_API", "https://");
    const std::optional<std::string> ws = origin_hook("TANDRA_TEST_KICK_WS", "wss://");
    const std::optional<ApiRoad> road = loopback_road();
    if (!api || !ws || !road) {
        return;
    }
    net::WsOptions options;
    options.resolve = road->resolve;
    options.ca_file = road->ca_file;
    account.api_base = *api + "/api";
    account.connect_base = *api + "/connect";
    account.road = *road;
    settings.events.address = *ws + "/kick/events";
    settings.events.options = options;
    settings.chat.web_base = *api + "/web";
    settings.chat.road = *road;
    settings.chat.realtime_base_override = *ws + "/{cluster}";
    settings.chat.options = options;
}

void aim_twitch_at_test_stand_ins(TwitchChatStart& start) {
    const std::optional<std::string> api = origin_hook("TANDRA_TEST_TWITCH_API", "https://");
    const std::optional<std::string> eventsub =
        origin_hook("TANDRA_TEST_TWITCH_EVENTSUB", "wss://");
    const std::optional<ApiRoad> road = loopback_road();
    if (!api || !eventsub || !road) {
        return;
    }
    start.hosts = {*api + "/api", *api + "/id", *road};
    start.eventsub_address = *eventsub;
    start.events_options.resolve = road->resolve;
    start.events_options.ca_file = road->ca_file;
}

std::optional<std::string> test_twitch_client_id() {
    const std::optional<std::string_view> id = hook_value("TANDRA_TEST_TWITCH_CLIENT_ID");
    return id ? std::optional<std::string>(*id) : std::nullopt;
}

void aim_youtube_at_test_stand_in(YouTubeChatStart& start) {
    if (start.app.client_id.empty()) {
        start.app.client_id = test_youtube_client_id().value_or("");
    }
    const std::optional<std::string> api = origin_hook("TANDRA_TEST_YOUTUBE_API", "https://");
    const std::optional<ApiRoad> road = loopback_road();
    if (!api || !road) {
        return;
    }
    start.endpoints = {*api + "/token", *api, *api + "/revoke", *api + "/auth", *road};
}

std::optional<std::string> test_youtube_client_id() {
    const std::optional<std::string_view> id = hook_value("TANDRA_TEST_YOUTUBE_CLIENT_ID");
    return id ? std::optional<std::string>(*id) : std::nullopt;
}

std::optional<ServiceSession> test_service_session() {
    const std::optional<std::string_view> token = hook_value("TANDRA_TEST_SERVICE_TOKEN");
    const std::optional<std::string_view> channel = hook_value("TANDRA_TEST_SERVICE_CHANNEL");
    if (!token || !channel) {
        return std::nullopt;
    }
    return ServiceSession{std::string(*token), std::string(*channel)};
}

}  // namespace tandra::chat
