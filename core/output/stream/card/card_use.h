#pragma once
// What a push attempt does with its card: one "[network] " line, and the card text and note in the
// sink's status. FFmpeg's own connections can't be sent from a chosen card (its SRT has no such
// option and its TCP leaves "local_addr" unused), so a push always goes out on the system's route
// and says so when a card was chosen; binding to a card serves the studio's own sockets only.

#include <optional>
#include <string>
#include <string_view>

#include "output/engine/outputs/sink_status.h"
#include "output/stream/card/stream_card.h"
#include "output/stream/trace/socket_address.h"

namespace tandra::output::stream {

// "{} (backup)" for a backup card, else the card's name.
std::string card_text(const ResolvedCard& card);

// The sentence for a chosen card a push can't be sent on: "{protocol} can't be sent on a chosen
// network card ({card}): it follows the system's default network".
std::string unbound_card_sentence(std::string_view protocol, const ResolvedCard& card);

// Logs the attempt's card and stores the card text and note; the push's connection is never bound,
// so the binding it gives is always none.
std::optional<IpAddress> use_card_for_attempt(SinkStatusCell& status, std::string_view label,
                                              bool srt, const CardResolution& resolution);

// The local end of a connection to `peer`: "{address} on {card} ({kind})", or "{address} ({kind})"
// when no card owns the address; kind "the chosen card" with a binding, else "the system's
// choice"; "the system's default route" when the system can't say.
std::string describe_local_side(const SocketAddress& peer, const std::optional<IpAddress>& binding,
                                const CardLister& lister = {});

}  // namespace tandra::output::stream
