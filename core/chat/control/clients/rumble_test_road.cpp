#include "chat/control/clients/rumble_test_road.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "secrets/test_hooks.h"

namespace tandra::chat {

void aim_rumble_at_test_stand_in(std::string& address, ApiRoad& road) {
    if (!test_hooks_enabled()) {
        return;
    }
    const char* port_text = std::getenv("TANDRA_TEST_RUMBLE_PORT");
    const char* ca_file = std::getenv("TANDRA_TEST_CA_FILE");
    if (port_text == nullptr || ca_file == nullptr || *ca_file == '\0') {
        return;
    }
    const std::string_view digits(port_text);
    uint16_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    constexpr std::string_view origin = "https://rumble.com/";
    if (error != std::errc() || end != digits.data() + digits.size() || port == 0 ||
        !address.starts_with(origin)) {
        return;
    }
    const std::string host_and_port = "rumble.com:" + std::to_string(port);
    address = "https://" + host_and_port + address.substr(origin.size() - 1);
    road.resolve = {host_and_port + ":127.0.0.1"};
    road.ca_file = ca_file;
}

}  // namespace tandra::chat
