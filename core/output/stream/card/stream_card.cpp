#include "output/stream/card/stream_card.h"

#include <algorithm>

#include <fmt/format.h>

namespace tandra::output::stream {

namespace {

std::string reference_text(const CardReference& reference) {
    return reference.name.value_or(reference.key.value_or("the chosen card"));
}

bool serves(const NetworkCard& card) {
    return card.up && card.link && !card.addresses.empty();
}

ResolvedCard resolved(const NetworkCard& card, bool backup) {
    ResolvedCard out;
    out.name = card.name;
    out.backup = backup;
    out.index = card.index;
    for (const IpAddress& address : card.addresses) {
        if (!address.v6 && !out.v4) {
            out.v4 = address;
        }
        if (address.v6 && !out.v6) {
            out.v6 = address;
        }
    }
    return out;
}

}  // namespace

const NetworkCard* find_card(const NetworkCards& cards, const CardReference& reference) {
    for (const NetworkCard& card : cards) {
        if (reference.key && card.name == *reference.key) {
            return &card;
        }
    }
    for (const NetworkCard& card : cards) {
        if (reference.name && card.name == *reference.name) {
            return &card;
        }
    }
    return nullptr;
}

CardResolution resolve_stream_card(CardResolutionState& state,
                                   const std::optional<NetworkChoice>& choice,
                                   const CardLister& lister) {
    const NetworkChoice chosen = choice ? *choice : studio_network_choice();
    CardResolution result;
    if (!chosen.preferred) {
        state.last = CardKind::None;
        return result;
    }
    const NetworkCards cards = list_network_cards(lister);
    const NetworkCard* preferred = find_card(cards, *chosen.preferred);
    const NetworkCard* backup = chosen.backup ? find_card(cards, *chosen.backup) : nullptr;
    const bool preferred_serves = preferred != nullptr && serves(*preferred);
    const bool backup_serves = backup != nullptr && serves(*backup);
    const bool failing = state.primary_failures >= primary_failures_before_backup;
    if (preferred_serves && !(failing && backup_serves)) {
        state.last = CardKind::Primary;
        result.card = resolved(*preferred, false);
        return result;
    }
    const std::string why =
        preferred_serves
            ? fmt::format("{} failed {} attempts in a row", preferred->name, state.primary_failures)
            : fmt::format("{} isn't connected", reference_text(*chosen.preferred));
    if (backup_serves) {
        state.last = CardKind::Backup;
        result.card = resolved(*backup, true);
        result.note = why + ": using the backup card";
        return result;
    }
    state.last = CardKind::None;
    result.note = why;
    return result;
}

std::optional<std::string> check_bound_card(const CardBinding& binding, const NetworkCards& cards) {
    const auto found = std::ranges::find_if(cards, [&](const NetworkCard& card) {
        return binding.index != 0 ? card.index == binding.index : card.name == binding.name;
    });
    if (found == cards.end()) {
        return fmt::format("{} disconnected", binding.name);
    }
    if (!found->up || !found->link) {
        return fmt::format("{} lost its link", binding.name);
    }
    if (std::ranges::find(found->addresses, binding.address) == found->addresses.end()) {
        return fmt::format("{} lost its address", binding.name);
    }
    return std::nullopt;
}

}  // namespace tandra::output::stream
