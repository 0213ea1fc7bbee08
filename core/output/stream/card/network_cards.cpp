#include "output/stream/card/network_cards.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

namespace tandra::output::stream {

namespace {

NetworkCard& card_named(NetworkCards& cards, const char* name) {
    auto found = std::ranges::find(cards, std::string_view(name), &NetworkCard::name);
    if (found != cards.end()) {
        return *found;
    }
    NetworkCard& card = cards.emplace_back();
    card.name = name;
    card.index = ::if_nametoindex(name);
    return card;
}

}  // namespace

std::expected<NetworkCards, std::string> read_network_cards() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return std::unexpected(std::system_category().message(errno));
    }
    NetworkCards cards;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr) {
            continue;
        }
        NetworkCard& card = card_named(cards, entry->ifa_name);
        card.up = (entry->ifa_flags & IFF_UP) != 0;
        card.link = (entry->ifa_flags & IFF_RUNNING) != 0;
        card.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        IpAddress address;
        if (entry->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            std::memcpy(address.bytes.data(), &in->sin_addr, 4);
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            address.v6 = true;
            std::memcpy(address.bytes.data(), &in6->sin6_addr, 16);
        } else {
            continue;
        }
        if (std::ranges::find(card.addresses, address) == card.addresses.end()) {
            card.addresses.push_back(address);
        }
    }
    ::freeifaddrs(list);
    return cards;
}

NetworkCards list_network_cards(const CardLister& lister) {
    auto cards = lister ? lister() : read_network_cards();
    if (!cards) {
        std::fputs(
            fmt::format("[network] couldn't list the network cards: {}\n", cards.error()).c_str(),
            stderr);
        return {};
    }
    return std::move(*cards);
}

}  // namespace tandra::output::stream
