#pragma once
// What one YouTube live chat item means for the chat: a chat event to show or to put in place of
// an earlier one, a deletion, a ban, the chat's end, or nothing. Lenient: a member of the wrong
// type counts as missing, and an item that cannot become an event is skipped.

#include <optional>
#include <string>
#include <variant>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

namespace youtube_items {
struct Publish {
    ChatEvent event;
};
struct Upsert {
    ChatEvent event;  // replaces the YouTube event with the same native id
};
struct Delete {
    std::string message_id;
};
struct Ban {
    std::string channel_id;
    std::optional<std::string> by;
};
struct Ended {};
struct Skip {};
}  // namespace youtube_items

using ItemOutcome =
    std::variant<youtube_items::Publish, youtube_items::Upsert, youtube_items::Delete,
                 youtube_items::Ban, youtube_items::Ended, youtube_items::Skip>;

ItemOutcome youtube_item_to_event(const std::string& channel, const json::Value& item);

// Text and one text part, or no parts for an empty text.
void set_event_text(ChatEvent& event, std::string text);

// A Super Chat's or Super Sticker's amount, when the details carry one.
std::optional<ChatAmount> support_amount(const json::Value& details);

// Puts one outcome on the bus.
void apply_item_outcome(ChatBus& bus, const std::string& channel, const ItemOutcome& outcome);

}  // namespace tandra::chat
