#pragma once
// Deleting messages and banning, unbanning or timing out users on the platform a message came
// from. Users are named as each platform needs: the service by login, YouTube and Twitch by their
// user id, Kick by its numeric id; a login alone is looked up among the authors of the bus's
// recent messages. The platform's request is handed to its client, which reports nothing back,
// except Owncast's hiding and the service's immediate deletion, whose answers are waited for on a
// copy of the connection (never under the platform's lock).

#include <string>
#include <string_view>

#include "base/error.h"
#include "json/value.h"

namespace tandra::chat {

class ChatControl;

inline constexpr std::string_view owncast_no_token_moderate_text =
    "Add an access token from your Owncast admin (Integrations \u203a Access Tokens) to moderate";

// Arguments: {"native_id", "id", "login", "seconds"}, each optional; a time-out is 600 s unless
// "seconds" is a whole number.
Result<void> moderate_chat(const ChatControl& control, std::string_view platform,
                           std::string_view action, const json::Value& arguments);

// The member's text when the value is an object holding a string there, else "".
std::string json_text_or_empty(const json::Value& value, std::string_view key);

}  // namespace tandra::chat
