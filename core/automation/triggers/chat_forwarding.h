#pragma once
// Chat reaching the automations: each new chat message or platform event on the chat bus is
// turned into what chat triggers see and offered to the trigger-event queue by the
// "tandra-chat-triggers" worker, which never waits for room (a full queue drops the event and
// counts it).

#include <cstddef>
#include <optional>

#include "automation/triggers/trigger_event.h"
#include "base/channel.h"
#include "base/thread.h"
#include "chat/records/chat_event.h"

namespace tandra {

class RuleFiring;
namespace chat {
class ChatBus;
}

inline constexpr size_t chat_changes_per_read = 4096;

// None for an event that is deleted or of a kind chat triggers do not know (actions, system and
// bot lines, announcements, cards).
std::optional<ChatTriggerEvent> chat_trigger_event_from(const ChatEvent& event);

// Follows the bus's changes after `after` (its sequence when the engine started); changes the
// bus's log no longer holds are counted as dropped. Ends when its owner stops it or the queue is
// closed.
NamedThread start_chat_forwarding(const chat::ChatBus& bus, uint64_t after,
                                  Sender<TriggerEvent> queue, RuleFiring& firing);

}  // namespace tandra
