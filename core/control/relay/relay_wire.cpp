#include "control/relay/relay_wire.h"

#include <algorithm>

namespace tandra::control {

std::string normalise_relay_url(std::string_view url) {
    while (url.ends_with('/')) {
        url.remove_suffix(1);
    }
    if (url.find("://") != std::string_view::npos) {
        return std::string(url);
    }
    return "wss://" + std::string(url);
}

std::string relay_host_endpoint(std::string_view relay_url) {
    return normalise_relay_url(relay_url) + "/remote/v1/host";
}

std::vector<uint8_t> relay_binary(uint32_t channel, std::span<const uint8_t> payload) {
    std::vector<uint8_t> message{static_cast<uint8_t>(channel >> 24),
                                 static_cast<uint8_t>(channel >> 16),
                                 static_cast<uint8_t>(channel >> 8), static_cast<uint8_t>(channel)};
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

std::optional<RelayBinary> split_relay_binary(std::span<const uint8_t> message) {
    if (message.size() < 4) {
        return std::nullopt;
    }
    const uint32_t channel = uint32_t{message[0]} << 24 | uint32_t{message[1]} << 16 |
                             uint32_t{message[2]} << 8 | uint32_t{message[3]};
    return RelayBinary{channel, message.subspan(4)};
}

std::chrono::seconds RelayBackoff::next(std::chrono::nanoseconds attempt_lasted) {
    const std::chrono::seconds wait =
        attempt_lasted > std::chrono::seconds(60) ? std::chrono::seconds(1) : current_;
    current_ = 2 * std::min(wait, std::chrono::seconds(15));
    return wait;
}

std::string relay_ended_line(std::chrono::nanoseconds attempt_lasted,
                             const std::optional<std::string>& reason) {
    return "remote control: the relay link ended after " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(attempt_lasted).count()) +
           " s: " + reason.value_or("the relay closed it");
}

}  // namespace tandra::control
