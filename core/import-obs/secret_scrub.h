#pragma once
// Settings read from another program's file may hold stream keys, passwords and signed
// addresses. Every copy of such settings the studio keeps goes through this scrub first, so the
// secrets never reach a saved collection, a bundle or a support upload.

#include <cstdint>
#include <string_view>

#include "json/value.h"

namespace tandra {

// Whether a member name looks like a secret: key, token, password, passwd, secret, auth or bearer
// as a whole word, "_" being the only word edge, in any letter case ("API_KEY", not "monkey").
bool secret_looking_name(std::string_view member);

// A copy without the members whose names look secret (at any depth, arrays included), with each
// "url" text cut before its first "?" or "#", and any other text that carries a "streamid="
// parameter cut before its query. `removed` grows by one per dropped member or cut text.
json::Value scrub_obs_settings(const json::Value& settings, uint64_t& removed);

}  // namespace tandra
