#pragma once
// Addresses of the WHIP signalling: a redirect's or a resource's Location made absolute against
// the address the response came from, and the origin (scheme, host, port) an address belongs to,
// which decides where the bearer token may go.
//
//   resolve_location("https://h/whip/live?x=1", "/res/42")  ->  "https://h/res/42"
//   same_origin("https://h/whip", "https://h:443/res/1")      ->  true

#include <string>
#include <string_view>

namespace tandra::whip {

// An absolute "http://" or "https://" location is returned unchanged; "//host/..." takes the
// base's scheme; "/path" replaces the base's path; any other text is taken relative to the base's
// last "/" (with a "/" between when the base has no path).
std::string resolve_location(std::string_view base, std::string_view location);

// "scheme://host:port" in lower case with the scheme's default port filled in; empty when the
// address does not parse as an http or https address.
std::string address_origin(std::string_view address);

// Both addresses parse and share scheme, host and port.
bool same_origin(std::string_view a, std::string_view b);

// The scheme in lower case ("https"), empty when the address has none.
std::string address_scheme(std::string_view address);

}  // namespace tandra::whip
