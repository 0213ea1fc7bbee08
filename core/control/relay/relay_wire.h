#pragma once
// The parts of the relay link that need no connection: its endpoint, the channel number in front
// of every binary message, the wait between attempts, and the line an ended attempt leaves.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::control {

// The address without trailing slashes, with "wss://" in front when it names no scheme.
std::string normalise_relay_url(std::string_view url);
// Where the studio's end of the relay connects.
std::string relay_host_endpoint(std::string_view relay_url);

// A binary message: the channel as 4 big-endian bytes, then the payload.
std::vector<uint8_t> relay_binary(uint32_t channel, std::span<const uint8_t> payload);
struct RelayBinary {
    uint32_t channel = 0;
    std::span<const uint8_t> payload;
};
// Nothing for a message shorter than the channel number.
std::optional<RelayBinary> split_relay_binary(std::span<const uint8_t> message);

// The waits between attempts: 1 s after an attempt that lasted more than a minute, otherwise
// 1, 2, 4, 8, 16, 30, 30 ... s, each wait doubling the smaller of the last one and 15 s.
class RelayBackoff {
  public:
    std::chrono::seconds next(std::chrono::nanoseconds attempt_lasted);

  private:
    std::chrono::seconds current_{1};
};

// "remote control: the relay link ended after N s: " and the reason.
std::string relay_ended_line(std::chrono::nanoseconds attempt_lasted,
                             const std::optional<std::string>& reason);

}  // namespace tandra::control
