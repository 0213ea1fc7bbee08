#pragma once
// What each "/chat" event of the Orbisk service does on the chat bus: new messages and cards,
// deletions, bans and time-outs, edits, pins, clears, the answers to chat commands and the steps
// of a raid session. Event names are matched exactly; any other is ignored, as is a payload that
// lacks what its event needs.

#include <string_view>

#include "chat/orbisk/orbisk_emote_catalog.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;
class RaidSignals;

void dispatch_orbisk_chat_event(ChatBus& bus, RaidSignals& raids, std::string_view channel,
                                std::string_view name, const json::Value& payload,
                                OrbiskEmoteCatalog& catalog = orbisk_emote_catalog());

}  // namespace tandra::chat
