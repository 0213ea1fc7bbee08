#pragma once
// The WHIP server's address from the endpoint URL: the authority after "://" (up to the first
// "/" or "?"), kept as it is when it ends in a colon and a 16-bit port ("+" allowed), else given
// the scheme's default port (443 for https, otherwise 80); then the system's resolver's first
// address.
//
//   whip_server_authority("https://whip.example/live")   ->  "whip.example:443"
//   whip_server_authority("http://h:8080/a?b")            ->  "h:8080"
//   whip_server_authority("https://[2001:db8::1]/live")   ->  "[2001:db8::1]:443"

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::whip {

// None without "://".
std::optional<std::string> whip_server_authority(std::string_view endpoint);

// "couldn't find the server's address" when there is no authority or the resolver finds none.
Result<webrtc::SocketAddress> resolve_whip_server(std::string_view endpoint);

}  // namespace tandra::whip
