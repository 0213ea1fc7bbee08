#pragma once
// A stream key's fingerprint: lets the studio recognise a key again (the key last used, the key a
// server refused) without keeping a second copy of it.

#include <string>
#include <string_view>

namespace tandra {

// 64 lower-case hex digits of SHA-256 over a fixed label, the id as given, a zero byte and the key
// trimmed of white space; the same key gives different fingerprints for two destinations.
std::string stream_key_fingerprint(std::string_view id, std::string_view key);

}  // namespace tandra
