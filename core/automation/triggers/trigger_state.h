#pragma once
// The trigger-events thread's own bookkeeping of the event-driven triggers (chat, outputs,
// recording, output health, audio levels), brought up to date with the rules before every event,
// and the dispatch of one event to the matcher of its kind.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "automation/triggers/trigger_event.h"
#include "base/uuid.h"
#include "model/automation/trigger.h"

namespace re2 {
class RE2;
}

namespace tandra {

class RuleFiring;
class SampledState;
struct ModelState;
struct Rule;

inline constexpr size_t seen_chat_limit = 4096;
inline constexpr size_t user_cooldown_limit = 4096;

struct ChatKey {
    std::string platform;
    std::string channel;
    std::string id;
    auto operator<=>(const ChatKey&) const = default;
};

// The condition state of one output_health (rule, destination) or audio_level (rule, "") pair.
struct EdgeState {
    uint64_t started_ms = 0;  // when the condition began to hold
    uint64_t seen_ms = 0;     // when it was last evaluated
    bool initialized = false;
    bool holding = false;
    bool fired = false;    // fired during this stretch of holding
    bool latched = false;  // held when first evaluated: must stop holding once before firing
};

struct UserCooldownKey {
    std::string platform;
    Uuid rule;
    std::string user;
    auto operator<=>(const UserCooldownKey&) const = default;
};

// Owned by the trigger-events thread alone, so it needs no lock.
struct TriggerState {
    TriggerState();
    ~TriggerState();
    TriggerState(TriggerState&&) noexcept;
    TriggerState& operator=(TriggerState&&) noexcept;

    std::deque<ChatKey> seen_chat;  // oldest first
    std::set<ChatKey> seen_chat_keys;  // the same keys, for lookup
    std::map<Uuid, Trigger> triggers;  // the trigger each enabled rule had when last synced
    // The rule records last synced: an unchanged record is passed over without comparing its
    // trigger, so a trigger holding a NaN is not taken for an edited one at every event.
    std::map<Uuid, std::shared_ptr<const Rule>> synced_rules;
    std::map<std::pair<Uuid, std::string>, EdgeState> edges;
    std::set<Uuid> known_health_rules;
    std::map<Uuid, uint64_t> rule_cooldowns;
    std::map<UserCooldownKey, uint64_t> user_cooldowns;
    std::map<std::string, std::pair<OutputReading, uint64_t>> previous_outputs;
    std::map<std::string, OutputEvent> destination_states;
    std::map<Uuid, std::unique_ptr<re2::RE2>> chat_patterns;  // compiled once per trigger edit
    bool outputs_read = false;
    std::optional<bool> last_recording;
};

// What the matchers reach of the engine.
struct TriggerServices {
    RuleFiring& firing;
    SampledState& sampled;
};

// Drops the bookkeeping of rules that went away, were disabled or had their trigger edited
// (cancelling their runs), and compiles the chat patterns of new or edited regex triggers.
void sync_trigger_state(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                        uint64_t now_ms);

// Syncs, then hands the event to its matcher.
void handle_trigger_event(TriggerState& state, TriggerServices services,
                          const ModelState& snapshot, TriggerEvent event, uint64_t now_ms);

// `now` minus `then`, 0 for a time in the future.
inline uint64_t elapsed_ms(uint64_t now, uint64_t then) { return now > then ? now - then : 0; }

}  // namespace tandra
