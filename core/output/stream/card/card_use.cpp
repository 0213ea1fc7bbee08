#include "output/stream/card/card_use.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "output/stream/trace/connect_progress.h"

namespace tandra::output::stream {

std::string card_text(const ResolvedCard& card) {
    return card.backup ? fmt::format("{} (backup)", card.name) : card.name;
}

std::string unbound_card_sentence(std::string_view protocol, const ResolvedCard& card) {
    return fmt::format(
        "{} can't be sent on a chosen network card ({}): it follows the system's default network",
        protocol, card_text(card));
}

std::optional<IpAddress> use_card_for_attempt(SinkStatusCell& status, std::string_view label,
                                              bool srt, const CardResolution& resolution) {
    std::optional<std::string> note = resolution.note;
    if (!resolution.card) {
        if (note) {
            std::fputs(fmt::format("[network] {} on the default route: {}\n", label, *note).c_str(),
                       stderr);
        }
    } else {
        std::string sentence = unbound_card_sentence(srt ? "SRT" : "RTMP", *resolution.card);
        std::fputs(fmt::format("[network] {}: {}\n", label, sentence).c_str(), stderr);
        note = note ? fmt::format("{}; {}", *note, sentence) : sentence;
    }
    SinkStatusGuard guard = lock_sink_status(status);
    guard->network = std::nullopt;
    guard->network_note = std::move(note);
    return std::nullopt;
}

std::string describe_local_side(const SocketAddress& peer, const std::optional<IpAddress>& binding,
                                const CardLister& lister) {
    const std::string plain = describe_local_side_plain(peer, binding);
    const size_t mark = plain.find(" (");
    const std::optional<IpAddress> local =
        mark == std::string::npos ? std::nullopt : parse_ip(plain.substr(0, mark));
    if (!local) {
        return plain;
    }
    const std::string kind = binding ? "the chosen card" : "the system's choice";
    for (const NetworkCard& card : list_network_cards(lister)) {
        if (std::ranges::find(card.addresses, *local) != card.addresses.end()) {
            return fmt::format("{} on {} ({})", ip_text(*local), card.name, kind);
        }
    }
    return fmt::format("{} ({})", ip_text(*local), kind);
}

}  // namespace tandra::output::stream
