#pragma once
// The computer's network cards: name, the system's interface index, whether the card is up and
// has a link, and its IPv4 and IPv6 addresses.

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "output/stream/trace/socket_address.h"

namespace tandra::output::stream {

struct NetworkCard {
    std::string name;    // the system's name ("eth0")
    uint32_t index = 0;  // the system's interface index
    bool up = false;     // switched on
    bool link = false;   // carries a link
    bool loopback = false;
    std::vector<IpAddress> addresses;
    friend bool operator==(const NetworkCard&, const NetworkCard&) = default;
};

using NetworkCards = std::vector<NetworkCard>;
using CardLister = std::function<std::expected<NetworkCards, std::string>()>;

// The system's list, or its error text.
std::expected<NetworkCards, std::string> read_network_cards();

// The list; on failure "[network] couldn't list the network cards: {}" goes to standard error and
// the list is empty. `lister` empty: the system's.
NetworkCards list_network_cards(const CardLister& lister = {});

}  // namespace tandra::output::stream
