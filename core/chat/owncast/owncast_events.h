#pragma once
// What one Owncast chat event record means for the chat bus: a new event (a chat message, a
// system notice, a fediverse follow), the ids of messages the server hid, or nothing; and the
// message HTML turned into the parts the chat draws. No I/O, no locks.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

struct OwncastHidden {
    std::vector<std::string> ids;  // never empty, in the record's order
};
struct OwncastIgnored {};
using OwncastEventOutcome = std::variant<ChatEvent, OwncastHidden, OwncastIgnored>;

OwncastEventOutcome read_owncast_event(std::string_view server, std::string_view channel,
                                       const json::Value& record);

struct OwncastBody {
    std::vector<ChatPart> parts;
    std::string text;
};
OwncastBody owncast_html_to_parts(std::string_view body, std::string_view server);

std::optional<std::string> read_html_attribute(std::string_view tag, std::string_view name);
std::string decode_html_entities(std::string_view text);

}  // namespace tandra::chat
