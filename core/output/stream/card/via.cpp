#include "output/stream/card/via.h"

#include <algorithm>

#include <fmt/format.h>

namespace tandra::output::stream {

namespace {

std::string optional_address(const std::optional<IpAddress>& address) {
    return address ? fmt::format("Some({})", ip_text(*address)) : std::string("None");
}

// The text quoted as a debug form: backslashes and quotes escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

std::string via_debug_text(const Via& via) {
    return fmt::format("Via {{ role: {}, key: {}, name: {}, index: {}, v4: {}, v6: {} }}",
                       via.role == ViaRole::Backup ? "Backup" : "Preferred", quoted(via.key),
                       quoted(via.name), via.index, optional_address(via.v4),
                       optional_address(via.v6));
}

std::optional<std::string> card_change(const Via& via, const IpAddress& local_address,
                                       const NetworkCards& cards) {
    auto found = std::ranges::find_if(cards, [&](const NetworkCard& card) {
        return card.name == via.key;
    });
    if (found == cards.end()) {
        found = std::ranges::find_if(cards, [&](const NetworkCard& card) {
            return card.name == via.name;
        });
    }
    if (found == cards.end()) {
        return fmt::format("{} disconnected", via.name);
    }
    if (!found->up || !found->link) {
        return fmt::format("{} lost its link", via.name);
    }
    const bool held = std::ranges::any_of(found->addresses, [&](const IpAddress& address) {
        return address.v6 == local_address.v6 && address == local_address;
    });
    if (!held) {
        return fmt::format("{} lost its address", via.name);
    }
    return std::nullopt;
}

}  // namespace tandra::output::stream
