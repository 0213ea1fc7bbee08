#pragma once
// Signing a destination in to Kick: the sign-in through the makers' relay, the tokens kept in the
// destination's slots, then its ingest server and stream key fetched with them.

#include <string_view>

#include "base/error.h"
#include "json/value.h"

namespace tandra::chat {

class ChatControl;

// {"ok": true, "scope", "server" and "stream_key" (or "stream_key_error")}. Nothing is stored
// when the sign-in fails or was cancelled; a failed key fetch keeps the tokens.
Result<json::Value> kick_sign_in(ChatControl& control, std::string_view client_id,
                                 std::string_view destination, const char* connect_override);

}  // namespace tandra::chat
