#pragma once
// The simulated chat: the sample script played onto the bus row after row at a given rate for a
// given time, its message rows carrying emote names, on the control's worker
// "tandra-chat-simulate". A new start or a stop ends the running worker and waits for it.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tandra::chat {

class ChatControl;

// The emote text of the n-th simulated row: empty, one name or two, chosen by n alone.
std::string simulation_emote_text(uint64_t n, const std::vector<std::string>& names);

struct SimulationPlan {
    std::chrono::nanoseconds pause;  // between two messages: the rate held to 0.1 .. 30 a second
    std::chrono::seconds length;     // at most 120 s
};
SimulationPlan simulation_plan(uint32_t seconds, float rate);

// Ends any running simulation; with seconds and a rate above 0 starts a new one.
void set_chat_simulation(ChatControl& control, uint32_t seconds, float rate);

}  // namespace tandra::chat
