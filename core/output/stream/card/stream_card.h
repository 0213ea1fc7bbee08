#pragma once
// The card one push attempt goes out on. The preferred card while it serves and its attempts do
// not keep failing; the backup once the preferred card is gone or has failed three attempts in a
// row; else the system's own route, with a note saying why.

#include <cstdint>
#include <optional>
#include <string>

#include "output/stream/card/network_cards.h"
#include "output/stream/card/network_choice.h"
#include "output/stream/trace/socket_address.h"

namespace tandra::output::stream {

enum class CardKind : uint8_t { Primary = 0, Backup = 1, None = 2 };

// Kept by the push across its attempts.
struct CardResolutionState {
    uint32_t primary_failures = 0;  // consecutive failed attempts on the preferred card
    CardKind last = CardKind::None;
};

inline constexpr uint32_t primary_failures_before_backup = 3;

struct ResolvedCard {
    std::string name;
    bool backup = false;
    std::optional<IpAddress> v4;
    std::optional<IpAddress> v6;
    uint32_t index = 0;  // the card's identity: the system's interface index
};

struct CardResolution {
    std::optional<ResolvedCard> card;  // none: the system's route
    std::optional<std::string> note;
};

// `choice` none: the studio-wide choice. Lists the cards each time.
CardResolution resolve_stream_card(CardResolutionState& state,
                                   const std::optional<NetworkChoice>& choice,
                                   const CardLister& lister = {});

// The card that serves as `reference` in the list, if any.
const NetworkCard* find_card(const NetworkCards& cards, const CardReference& reference);

// A card bound by its identity and address.
struct CardBinding {
    std::string name;
    uint32_t index = 0;
    IpAddress address;
};

// None while the card serves; else "{} disconnected", "{} lost its link" or "{} lost its address".
std::optional<std::string> check_bound_card(const CardBinding& binding, const NetworkCards& cards);

}  // namespace tandra::output::stream
