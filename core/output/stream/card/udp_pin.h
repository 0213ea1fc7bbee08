#pragma once
// A datagram socket of the studio's own sent from one card: pinned to the card's interface
// (SO_BINDTODEVICE) and bound to its address. Only the studio's own sockets can be bound this way;
// FFmpeg's connections follow the system's route.

#include <expected>
#include <string>

#include "output/stream/card/stream_card.h"

namespace tandra::output::stream {

// The socket's descriptor, or the system's error text, or "{} has no address for this server"
// when the card has no address of the family (`v6`). When the system won't pin the socket to the
// card, "[network] couldn't pin a socket to {} itself ({}); sending from its address" goes to
// standard error and the socket is only bound.
std::expected<int, std::string> pin_udp_socket(const ResolvedCard& card, bool v6);

// Pins a socket the caller made (of the family of `address`, one of the card's) to the card's
// interface, with the same note when the system won't, and binds it to `address`; the system's
// error text when the bind fails (the socket is left to the caller).
std::expected<void, std::string> pin_socket_to_card(int fd, const std::string& card_name,
                                                    const IpAddress& address, bool v6);

}  // namespace tandra::output::stream
