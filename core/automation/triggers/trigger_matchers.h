#pragma once
// The matchers of the event-driven trigger kinds, each called by handle_trigger_event for the
// events of its kind with the state already synced to the snapshot's rules.

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/triggers/trigger_state.h"
#include "model/automation/condition.h"

namespace tandra {

void match_chat_event(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                      const ChatTriggerEvent& event, uint64_t now_ms);

void match_recording_event(TriggerState& state, TriggerServices services,
                           const ModelState& snapshot, bool started);
void match_output_state(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                        const std::string& destination, OutputEvent output_state);
// The sample's recording, outputs and output health; the sampled state is already stored.
void match_sampled_outputs(TriggerState& state, TriggerServices services,
                           const ModelState& snapshot, const Sample& sample, uint64_t now_ms);
void match_audio_levels(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                        const std::vector<AudioReading>& audio, uint64_t now_ms);

// Fires every enabled output_state rule for the event on that destination (or any).
void fire_output_state_rules(RuleFiring& firing, const ModelState& snapshot,
                             const std::string& destination, OutputEvent event);
void fire_recording_rules(RuleFiring& firing, const ModelState& snapshot, bool started,
                          std::string_view because);

// The word a chat command matches: equal once the command is trimmed, only ASCII letters folded.
bool command_word_matches(std::string_view command, std::string_view word);

// Whether an audio_level test stands in the test, through all, any and not.
bool test_needs_audio(const Test& test);

// The number as trigger fields write it: shortest digits that read back, no exponent; "NaN",
// "inf", "-inf". The float form reads back as the same 32-bit float.
std::string field_number(double number);
std::string field_number(float number);

}  // namespace tandra
