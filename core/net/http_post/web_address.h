#pragma once
// The one rule for where the studio's own web clients may go (the updates, the publishing
// service): an https address, or plain http to this machine. An address that carries a user
// part ("name@" or "name:password@" before the host) is refused either way: nothing the studio
// sends needs one, and it makes an address look like another host's.

#include <array>
#include <string_view>

namespace tandra {

// The hosts plain http may name, exactly as written (lower case, IPv6 in brackets).
inline constexpr std::array<std::string_view, 3> this_machine_hosts = {"127.0.0.1", "localhost",
                                                                       "[::1]"};

// "https://" (in lower case) and any authority without a user part; or "http://", one of
// `this_machine_hosts`, an optional ":" and decimal port, then the end or a "/", "?" or "#".
bool is_https_or_this_machine(std::string_view address);

// Whether a redirect from an allowed address may be followed: to an allowed address, and never
// from https down to plain http.
bool may_follow_web_redirect(std::string_view from, std::string_view to);

}  // namespace tandra
