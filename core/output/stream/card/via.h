#pragma once
// The network card a connection is pinned to, as the card choice resolved it: whether it is the
// preferred card or the backup, the card's identifying text (the system's name), its display
// name for messages, its interface index and its addresses.

#include <cstdint>
#include <optional>
#include <string>

#include "output/stream/card/network_cards.h"
#include "output/stream/trace/socket_address.h"

namespace tandra::output::stream {

enum class ViaRole : uint8_t { Preferred = 0, Backup = 1 };

struct Via {
    ViaRole role = ViaRole::Preferred;
    std::string key;
    std::string name;
    uint32_t index = 0;
    std::optional<IpAddress> v4;
    std::optional<IpAddress> v6;
    friend bool operator==(const Via&, const Via&) = default;
};

// `Via { role: Backup, key: "eth1", name: "Wi-Fi", index: 3, v4: Some(192.0.2.7), v6: None }`.
std::string via_debug_text(const Via& via);

// Whether the card still serves a connection from `local_address`: none when it does, else the
// card's display name with " disconnected" (no card has the key, nor the name), " lost its link"
// or " lost its address".
std::optional<std::string> card_change(const Via& via, const IpAddress& local_address,
                                       const NetworkCards& cards);

}  // namespace tandra::output::stream
