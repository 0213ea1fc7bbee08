#include "chat/control/clients/test_hook_roads.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "secrets/test_hooks.h"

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

std::optional<uint16_t> port_of(std::string_view digits) {
    uint16_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port == 0) {
        return std::nullopt;
    }
    return port;
}

}  // namespace

void aim_rumble_at_test_stand_in(std::string& address, ApiRoad& road) {
    const std::optional<std::string_view> port_text = hook_value("TANDRA_TEST_RUMBLE_PORT");
    const std::optional<std::string_view> ca_file = hook_value("TANDRA_TEST_CA_FILE");
    constexpr std::string_view origin = "https://rumble.com/";
    if (!port_text || !ca_file || !address.starts_with(origin)) {
        return;
    }
    const std::optional<uint16_t> port = port_of(*port_text);
    if (!port) {
        return;
    }
    const std::string host_and_port = "rumble.com:" + std::to_string(*port);
    address = "https://" + host_and_port + address.substr(origin.size() - 1);
    road.resolve = {host_and_port + ":127.0.0.1"};
    road.ca_file = std::string(*ca_file);
}

ApiRoad test_service_road() {
    const std::optional<std::string_view> resolve = hook_value("TANDRA_TEST_RESOLVE");
    const std::optional<std::string_view> ca_file = hook_value("TANDRA_TEST_CA_FILE");
    ApiRoad road;
    // Only a host on this machine.
    if (!resolve || !ca_file || !resolve->ends_with(":127.0.0.1")) {
        return road;
    }
    road.resolve = {std::string(*resolve)};
    road.ca_file = std::string(*ca_file);
    return road;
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
