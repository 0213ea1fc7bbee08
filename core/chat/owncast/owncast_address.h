#pragma once
// Which Owncast web addresses the studio connects to. The chat connection and the server's
// requests carry the destination's tokens, so plain http is taken only where they cannot leave
// the user's own network: a loopback or private address (or "localhost"); any other server
// needs https.

#include <optional>
#include <string>
#include <string_view>

namespace tandra::chat {

inline constexpr std::string_view owncast_needs_web_scheme =
    "Owncast's web address starts with https:// (or http:// on your own network)";
inline constexpr std::string_view owncast_needs_https =
    "Owncast's web address starts with https:// for a server outside your own network; http:// "
    "is only for a loopback or private address such as http://192.168.1.20:8080";

// True for "localhost" and for loopback, private and link-local IPv4 and IPv6 addresses
// ("[...]" around an IPv6 one allowed); a name is never taken for one of them.
bool own_network_host(std::string_view host);

// The host of an "http://" or "https://" address (user info and port left out, in lower case).
std::string web_address_host(std::string_view address);

// Why the studio won't connect to this (already trimmed) web address; none when it will.
std::optional<std::string_view> owncast_address_refusal(std::string_view address);

}  // namespace tandra::chat
